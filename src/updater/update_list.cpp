/*
 * Parses the service's update list and notes and turns version texts into comparable numbers. It
 * refuses file names that could leave the program folder. The listed files are then compared with
 * local ones, keeping only newer entries and building their display rows with size texts.
 * ParseUpdateList fills an UpdateListing, and CompareUpdateFiles then prunes its entries in place.
 */
#include "updater/update_list.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace updater {

namespace {

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  // At least one part always results: empty text gives one empty part, and a trailing separator
  // gives a trailing empty part.
  for (size_t at; (at = text.find(separator, from)) != std::string_view::npos;) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

std::string TrimBlanks(std::string_view text) {
  // Only spaces are trimmed; tabs and line breaks stay.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The leading decimal number (a sign may lead); 0 without digits; clamped to `limit`.
int64_t LeadingNumber(std::string_view text, int64_t limit) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Clamping at each digit keeps the value at or below `limit`. With the limit of 1e9, value *
    // 10 + 9 stays far inside int64, so long digit runs cannot overflow.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), limit);
  }
  return negative ? -value : value;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && Lower(text.substr(text.size() - tail.size())) == tail;
}

// Shortest form with up to 13 significant digits and no trailing zeros.
std::string NumberText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.13g", value);
  return buffer;
}

double RoundOneDecimal(double value) { return std::round(value * 10) / 10; }

}  // namespace

int64_t VersionToNumber(std::string_view text) {
  if (text.empty()) return 0;
  const std::vector<std::string_view> parts = Split(text, ".");
  constexpr int64_t kPartLimit = 1'000'000'000;
  // parts[0] always exists because Split never returns an empty vector.
  const int64_t p1 = LeadingNumber(parts[0], kPartLimit);
  if (parts.size() == 1) return p1;
  const int64_t p2 = LeadingNumber(parts[1], kPartLimit);
  // "1.9.8" gives 1*10000 + 9*100 + 8 = 10908, and "2.1" gives 20100, the same as "2.1.0". Parts
  // above 99 carry into the next place: "1.100" gives 20000, as "2.0" does.
  if (parts.size() == 2) return p1 * 10000 + p2 * 100;
  return p1 * 10000 + p2 * 100 + LeadingNumber(parts[2], kPartLimit);
}

bool IsProgramFileName(std::string_view name) { return EndsWithNoCase(name, "exe"); }

bool IsSafeUpdateFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
  });
}

std::string NewProgramFileName(const UpdateEntry& entry) {
  // A name of four characters or fewer leaves an empty stem: "exe" with "1.0" gives "-1.0".
  const std::string stem = entry.name.size() > 4 ? entry.name.substr(0, entry.name.size() - 4) : "";
  return stem + "-" + entry.version_text;
}

UpdateListing ParseUpdateList(std::string_view list_text, std::string_view notes_text) {
  UpdateListing listing;
  for (std::string_view row : Split(list_text, "\r\n")) {
    const std::vector<std::string_view> fields = Split(row, "$");
    // Exactly two fields make a server row, which never counts toward the file limit. One, three
    // or four fields, including an empty row, are dropped.
    if (fields.size() == 2) {
      if (listing.servers.size() < kMaxUpdateServers) {
        listing.servers.push_back({std::string(fields[0]), std::string(fields[1])});
      }
      continue;
    }
    if (fields.size() < 5 || listing.entries.size() >= kMaxUpdateFiles) continue;
    UpdateEntry entry;
    entry.forced = fields[0] == "1";
    entry.name = TrimBlanks(fields[1]);
    entry.version_text = TrimBlanks(fields[2]);
    entry.version_number = VersionToNumber(entry.version_text);
    // Clamped to INT32_MAX before the narrowing cast. A leading "-" gives a negative size.
    entry.size = static_cast<int32_t>(LeadingNumber(fields[3], INT32_MAX));
    entry.download_path = std::string(fields[4]);
    const bool program = IsProgramFileName(entry.name);
    // Names become paths in the program folder: anything but a plain name is refused.
    if (!IsSafeUpdateFileName(entry.name) ||
        (program && !IsSafeUpdateFileName(NewProgramFileName(entry)))) {
      ++listing.refused_names;
      continue;
    }
    if (program) {
      // A later program entry overwrites this, so the last accepted one wins.
      listing.latest_program_version = "v" + entry.version_text;
    } else if (Lower(entry.name) == "sv.dll") {
      listing.latest_data_version = entry.version_text;
    }
    listing.entries.push_back(std::move(entry));
  }
  // This case-sensitive find decides whether notes is set at all, while the Qt searches below
  // ignore case. A marker with no "UpdateInfo_End" after it gives an empty string rather than no
  // notes.
  if (notes_text.find("UpdateInfo:") != std::string_view::npos) {
    const QString notes =
        QString::fromUtf8(notes_text.data(), static_cast<qsizetype>(notes_text.size()));
    const qsizetype start = notes.indexOf(QStringLiteral("UpdateInfo:"), 0, Qt::CaseInsensitive);
    // 11 is the length of "UpdateInfo:", so `from` points just past the marker.
    const qsizetype from = start + 11;
    const qsizetype end =
        notes.indexOf(QStringLiteral("UpdateInfo_End"), from, Qt::CaseInsensitive);
    listing.notes = end < 0 ? std::string() : notes.mid(from, end - from).toStdString();
  }
  return listing;
}

std::vector<FileRow> CompareUpdateFiles(std::vector<UpdateEntry>& entries,
                                        const std::vector<LocalFile>& local, bool& forced) {
  std::vector<FileRow> rows;
  // Walking backwards lets erasing entry i leave the indices still to visit unchanged; that is
  // also why rows come out last entry first.
  for (size_t i = entries.size(); i-- > 0;) {
    const UpdateEntry& entry = entries[i];
    const bool program = IsProgramFileName(entry.name);
    const LocalFile* match = nullptr;
    for (const LocalFile& file : local) {
      // A local file ending in "exe" or "tmp", or marked is_program, matches every program entry.
      // The first matching local file decides.
      const bool local_program =
          file.is_program || EndsWithNoCase(file.name, "exe") || EndsWithNoCase(file.name, "tmp");
      if ((local_program && program) || Lower(file.name) == Lower(entry.name)) {
        match = &file;
        break;
      }
    }
    if (match == nullptr) continue;
    // An equal version counts as not newer and is erased. Entries with no local match are kept.
    if (match->version_number >= entry.version_number) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    rows.push_back({entry.name, FormatSizeText(entry.size), entry.forced ? "是" : ""});
    if (entry.forced) forced = true;
  }
  return rows;
}

std::string FormatSizeText(int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + "B";
  const double k = RoundOneDecimal(static_cast<double>(bytes) / 1024);
  // The tolerance sends values that round to 1024.0 on to megabytes: 1048575 bytes is 1023.999 K,
  // which rounds to 1024.0 and prints "1M", while 1048000 bytes prints "1023.4K".
  if (k < 1024 - 1e-7) return NumberText(k) + "K";
  const double m = RoundOneDecimal(k / 1024);
  if (m < 1024) return NumberText(m) + "M";
  return NumberText(RoundOneDecimal(m / 1024)) + "G";
}

}  // namespace updater
