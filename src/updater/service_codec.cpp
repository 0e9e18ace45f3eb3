/*
 * Builds the encrypted request payloads of the update service and turns its replies back into
 * bytes. PhpSerialize turns key/value pairs into a GBK PHP array. ServiceEncrypt interleaves each
 * byte with a random MD5-hex key stream, XORs the result with the key's digest and applies
 * standard Base64. BuildServiceRequest wraps that cipher text with the game id, action and version
 * in an outer serialised array, encoded in the service alphabet. ServiceDecrypt and the Base64
 * decoders undo these steps.
 */
#include "updater/service_codec.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QString>
#include <array>
#include <cmath>

#include "platform/text_encoding.h"
#include "web/percent_codec.h"

namespace updater {

namespace {

// Full-width ASCII and the ideographic space become their half-width forms.
QString ToHalfWidth(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // The range maps one to one onto 0x21 to 0x7E; for example U+FF21 becomes 0x41.
    if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(static_cast<char16_t>(u - 0xFF01 + 0x21));
    if (u == 0x3000) c = QChar(u' ');
  }
  return out;
}

QString ToFullWidth(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 0x21 && u <= 0x7E) c = QChar(static_cast<char16_t>(u - 0x21 + 0xFF01));
    if (u == u' ') c = QChar(char16_t{0x3000});
  }
  return out;
}

std::string SerializedString(const std::string& gbk) {
  // The length is the byte count of the GBK bytes, which is what the s:N: form counts; "ab" gives
  // s:2:"ab";.
  return "s:" + std::to_string(gbk.size()) + ":\"" + gbk + "\";";
}

}  // namespace

std::string PhpSerialize(const PairList& pairs) {
  std::string out = "a:" + std::to_string(pairs.size()) + ":{";
  for (const auto& [key, value] : pairs) {
    out += SerializedString(platform::Utf8ToGbk(key));
    const QString half = ToHalfWidth(QString::fromStdString(value));
    const std::string half_utf8 = half.toStdString();
    const auto length = static_cast<double>(platform::GbkByteLength(half_utf8));
    const auto wide = static_cast<double>(platform::GbkByteLength(ToFullWidth(half).toStdString()));
    // With each full-width character two GBK bytes, "ab" gives length 2 and wide 4, so h = 4 − 2 =
    // 2 and it goes as GBK; "a\t\t" gives length 3 and wide 4, so h = 6 − 2 = 4 and it goes
    // percent-encoded.
    const double h = std::trunc(2 * length - wide / 2);
    if (h != length) {
      // The UTF-8 bytes of the half-width text are percent-encoded, not its GBK bytes.
      out += SerializedString(session::PercentEncode(half_utf8));
    } else {
      out += SerializedString(platform::Utf8ToGbk(half_utf8));
    }
  }
  return out + "}";
}

std::string Base64Encode(std::string_view data, std::string_view alphabet, bool use_alphabet) {
  if (data.empty()) return {};
  // An alphabet of any length other than 64 falls back to the standard one.
  const std::string_view abc = use_alphabet && alphabet.size() == 64 ? alphabet : kStandardAlphabet;
  std::string bytes(data);
  const size_t c = bytes.size() % 3;
  // Zero bytes fill the last group; its surplus output characters become "=" below. For 4 bytes c
  // is 1, two zeros are added, and the last two of eight characters become "==".
  if (c > 0) bytes.append(3 - c, '\0');
  std::string out;
  out.reserve(bytes.size() / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const auto b0 = static_cast<uint8_t>(bytes[i]);
    const auto b1 = static_cast<uint8_t>(bytes[i + 1]);
    const auto b2 = static_cast<uint8_t>(bytes[i + 2]);
    out += abc[b0 >> 2];
    out += abc[((b0 & 3) << 4) + (b1 >> 4)];
    out += abc[((b1 & 15) << 2) + (b2 >> 6)];
    out += abc[b2 & 63];
  }
  if (c == 1) out.replace(out.size() - 2, 2, "==");
  if (c == 2) out.back() = '=';
  return out;
}

std::string Base64Decode(std::string_view text, std::string_view alphabet, bool use_alphabet) {
  const std::string_view abc = use_alphabet && alphabet.size() == 64 ? alphabet : kStandardAlphabet;
  std::array<int, 256> position{};
  position.fill(-1);
  // The first place of a character counts, as a search of the alphabet finds it.
  for (int i = 63; i >= 0; --i) position[static_cast<uint8_t>(abc[static_cast<size_t>(i)])] = i;

  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Spaces and CR LF pairs are skipped; a lone CR or LF is kept and read like any other
    // character outside the alphabet.
    if (text[i] == ' ') continue;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    clean += text[i];
  }

  std::string out;
  out.reserve(clean.size() / 4 * 3 + 3);
  // The number of characters read in the last group, 4 when it was whole; "QQ==" stops after 2, so
  // 2 of its 3 bytes are cut, leaving 0x41.
  size_t ended_after = 4;
  for (size_t g = 0; g < clean.size(); g += 4) {
    std::array<int, 4> s{};
    ended_after = 4;
    for (size_t k = 0; k < 4; ++k) {
      // Past the end, or at a character outside the alphabet such as "=", the group stops and its
      // unread sextets stay 0.
      const int p = g + k < clean.size() ? position[static_cast<uint8_t>(clean[g + k])] : -1;
      if (p < 0) {
        ended_after = k;
        break;
      }
      s[k] = p;
    }
    out += static_cast<char>(((s[0] << 2) | (s[1] >> 4)) & 0xFF);
    out += static_cast<char>(((s[1] << 4) | (s[2] >> 2)) & 0xFF);
    out += static_cast<char>(((s[2] << 6) | s[3]) & 0xFF);
  }
  // A last group cut short keeps only the bytes its characters carry.
  if (ended_after < 4) out.resize(out.size() - (ended_after >= 2 ? 4 - ended_after : 3));
  return out;
}

std::string Base64DecodeText(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return {};
  std::string filled(text);
  // 'A' is sextet 0, so the last group decodes whole: "QQ==" becomes "QQAA" and gives 0x41 and two
  // zero bytes. Only the last two characters are checked.
  if (filled.back() == '=') {
    filled.back() = 'A';
    if (filled[filled.size() - 2] == '=') filled[filled.size() - 2] = 'A';
  }
  return Base64Decode(filled, {}, false);
}

std::string Md5Hex(std::string_view bytes) {
  return QCryptographicHash::hash(
             QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
             QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

std::string XorWithKeyDigest(std::string_view data, std::string_view key) {
  const std::string d = Md5Hex(key);
  std::string out(data);
  // The key stream is the 32-character hex digest text, not its 16 raw bytes.
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ d[i % 32]);
  return out;
}

std::string ServiceEncrypt(std::string_view text, std::string_view key) {
  // bounded(32001) draws a value from 0 to 32000.
  return ServiceEncrypt(text, key, static_cast<int>(QRandomGenerator::global()->bounded(32001)));
}

std::string ServiceEncrypt(std::string_view text, std::string_view key, int random) {
  const std::string k = Md5Hex(std::to_string(random));
  std::string mixed;
  mixed.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    // Each text byte follows its key byte: "ab" becomes k0, 'a'^k0, k1, 'b'^k1, twice the input
    // length.
    const char kj = k[i % 32];
    mixed += kj;
    mixed += static_cast<char>(text[i] ^ kj);
  }
  return Base64Encode(XorWithKeyDigest(mixed, key), {}, false);
}

std::string ServiceDecrypt(std::string_view text, std::string_view key) {
  const std::string bytes = XorWithKeyDigest(Base64Decode(text, {}, false), key);
  std::string out;
  out.reserve(bytes.size() / 2);
  // A last byte without its partner carries nothing and is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Each pair is a key byte and a masked byte, so XORing the two restores the text byte.
    out += static_cast<char>(bytes[i + 1] ^ bytes[i]);
  }
  return out;
}

std::string BuildServiceRequest(std::string_view action, const PairList& pairs,
                                std::string_view game_id, std::string_view key,
                                std::string_view alphabet) {
  return BuildServiceRequest(action, pairs, game_id, key, alphabet,
                             static_cast<int>(QRandomGenerator::global()->bounded(32001)));
}

std::string BuildServiceRequest(std::string_view action, const PairList& pairs,
                                std::string_view game_id, std::string_view key,
                                std::string_view alphabet, int random) {
  const std::string content = ServiceEncrypt(PhpSerialize(pairs), key, random);
  const std::string outer = PhpSerialize({{"soft", std::string(game_id)},
                                          {"action", std::string(action)},
                                          {"ver", "1"},
                                          {"content", content}});
  // Only this outer layer uses the service alphabet; the inner cipher text is standard Base64.
  return Base64Encode(outer, alphabet, true);
}

std::string UpToZero(std::string_view bytes) {
  // With no zero byte, find gives npos and substr keeps the whole string.
  return std::string(bytes.substr(0, bytes.find('\0')));
}

}  // namespace updater
