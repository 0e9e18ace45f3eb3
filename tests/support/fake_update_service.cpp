/*
 * Plays the update service's two-layer codec on a web double. A check body of "v=1.1&content="
 * plus Base64 in the deployment's alphabet is mapped back to the standard alphabet, decoded and
 * read as a PHP array, and that array's "content" member is deciphered with the key and read as a
 * second PHP array. Every reply goes the other way: members to compact JSON, enciphered,
 * Base64-encoded, moved to the deployment alphabet and split by the sentinel. Answer and AnswerRaw
 * pick the reply, and the last call wins.
 */
#include "support/fake_update_service.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace testing_support {

namespace {

// The standard Base64 alphabet: position i here pairs with position i of keys.alphabet in
// Translate.
constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

QByteArray B(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
std::string S(const QByteArray& b) {
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Swaps the characters of one alphabet for those of the other, "=" and the rest kept.
std::string Translate(const std::string& text, const std::string& from, const std::string& to) {
  std::string out = text;
  for (char& c : out) {
    const size_t at = from.find(c);
    if (at != std::string::npos) c = to[at];
  }
  return out;
}

// Returns the 32 lowercase hex characters of the MD5, which XorDigest and Encipher cycle through
// by index modulo 32.
std::string Digest(const std::string& bytes) {
  return S(QCryptographicHash::hash(B(bytes), QCryptographicHash::Md5).toHex());
}

std::string XorDigest(std::string data, const std::string& key) {
  const std::string d = Digest(key);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(data[i] ^ d[i % 32]);
  return data;
}

// Each plain byte becomes two: a byte of the MD5 hex of a fixed string, then the plain byte XORed
// with it. For example "ab" gives k0, 'a'^k0, k1, 'b'^k1, which is twice the length before the key
// XOR and Base64.
std::string Encipher(const std::string& text, const std::string& key) {
  const std::string k = Digest("777");
  std::string mixed;
  for (size_t i = 0; i < text.size(); ++i) {
    mixed += k[i % 32];
    mixed += static_cast<char>(text[i] ^ k[i % 32]);
  }
  return S(B(XorDigest(mixed, key)).toBase64());
}

// Undoes Encipher: it XORs with the key's digest, then each pair collapses as k ^ (c ^ k) = c. An
// odd trailing byte is dropped by the i + 1 bound.
std::string Decipher(const std::string& text, const std::string& key) {
  const std::string mixed = XorDigest(S(QByteArray::fromBase64(B(text))), key);
  std::string out;
  for (size_t i = 0; i + 1 < mixed.size(); i += 2)
    out += static_cast<char>(mixed[i] ^ mixed[i + 1]);
  return out;
}

}  // namespace

// Reads only a:N:{s:L:"key";s:L:"value";...} with exactly N string pairs and nothing after the
// brace. For example a:1:{s:1:"k";s:2:"vv";} gives {"k","vv"}.
std::vector<std::pair<std::string, std::string>> ReadPhpArray(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t at = 0;
  auto read_string = [&](std::string& out) {
    if (text.compare(at, 2, "s:") != 0) return false;
    const size_t colon = text.find(':', at + 2);
    if (colon == std::string::npos) return false;
    // L counts bytes, so a value is cut by length and may itself hold quotes or semicolons.
    const size_t length = std::stoul(text.substr(at + 2, colon - at - 2));
    if (text.compare(colon + 1, 1, "\"") != 0 || colon + 2 + length + 2 > text.size()) return false;
    out = text.substr(colon + 2, length);
    if (text.compare(colon + 2 + length, 2, "\";") != 0) return false;
    at = colon + 2 + length + 2;
    return true;
  };
  if (text.compare(0, 2, "a:") != 0) return {};
  const size_t brace = text.find(":{");
  if (brace == std::string::npos) return {};
  const size_t count = std::stoul(text.substr(2, brace - 2));
  at = brace + 2;
  for (size_t i = 0; i < count; ++i) {
    std::string key, value;
    if (!read_string(key) || !read_string(value)) return {};
    pairs.emplace_back(key, value);
  }
  if (text.substr(at) != "}") return {};
  return pairs;
}

FakeUpdateService::FakeUpdateService(FakeWebServer& web, std::string path, UpdateServiceKeys keys)
    : web_(web), path_(std::move(path)), keys_(std::move(keys)) {
  // A Check is recorded even when the prefix is absent, left empty then, so tests can count every
  // check.
  web_.On(path_, [this](const WebRequestRecord& request) {
    Check check;
    const std::string prefix = "v=1.1&content=";
    if (request.body.compare(0, prefix.size(), prefix) == 0) {
      const std::string outer_text = S(QByteArray::fromBase64(
          B(Translate(request.body.substr(prefix.size()), keys_.alphabet, kStandard))));
      for (const auto& [k, v] : ReadPhpArray(outer_text)) check.outer[k] = v;
      check.inner = ReadPhpArray(Decipher(check.outer["content"], keys_.key));
    }
    checks_.push_back(check);
    return WebAnswer{200, {}, use_raw_ ? raw_ : EncipherReply(members_)};
  });
}

void FakeUpdateService::Answer(const Members& members) {
  members_ = members;
  use_raw_ = false;
}

void FakeUpdateService::AnswerRaw(std::string body) {
  raw_ = std::move(body);
  use_raw_ = true;
}

std::string FakeUpdateService::EncipherReply(const Members& members) const {
  QJsonObject object;
  for (const auto& [name, text] : members) {
    object.insert(QString::fromStdString(name), name == "MustUpdate"
                                                    ? QString::fromStdString(text)
                                                    : QString::fromLatin1(B(text).toBase64()));
  }
  const std::string json = S(QJsonDocument(object).toJson(QJsonDocument::Compact));
  const std::string inner = Encipher(json, keys_.key);
  const std::string outer = Translate(S(B(inner).toBase64()), kStandard, keys_.alphabet);
  // The sentinel sits in the middle, as the service is free to put it anywhere.
  return outer.substr(0, outer.size() / 2) + keys_.sentinel + outer.substr(outer.size() / 2);
}

}  // namespace testing_support
