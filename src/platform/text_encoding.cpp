#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace platform {
namespace {

// One glibc iconv conversion descriptor, closed when it goes out of scope.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Back to the initial shift state, so that a conversion never depends on the one before.
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Converts as much as it can; returns iconv's result (errno is set on -1).
  size_t Convert(const char** in, size_t* in_left, char** out, size_t* out_left) {
    return iconv(cd_, const_cast<char**>(in), in_left, out, out_left);
  }

 private:
  iconv_t cd_;
};

// Each thread keeps its own descriptors: iconv_t is not safe to share, and opening one per
// call costs more than the conversion of a short text.
IconvHandle& EncoderUtf8ToGbk() {
  thread_local IconvHandle handle("GBK", "UTF-8");
  return handle;
}

IconvHandle& DecoderGb18030ToUtf8() {
  thread_local IconvHandle handle("UTF-8", "GB18030");
  return handle;
}

// Length of the well-formed UTF-8 sequence (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF) at the start of `s`, or 0 when the bytes there are not one.
size_t Utf8SequenceLength(const unsigned char* s, size_t left) {
  if (left == 0) return 0;
  const unsigned char b0 = s[0];
  if (b0 < 0x80) return 1;
  size_t length = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (left < length) return 0;
  if (s[1] < lo || s[1] > hi) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (s[i] < 0x80 || s[i] > 0xBF) return 0;
  }
  return length;
}

constexpr size_t kChunk = 16 * 1024;

// UTF-8 to GBK, handing the output to `sink(const char*, size_t)` piece by piece. A character
// that GBK lacks becomes one '?', and so does each byte that is not part of well-formed UTF-8.
template <typename Sink>
void EncodeToGbk(std::string_view utf8, Sink&& sink) {
  IconvHandle& cd = EncoderUtf8ToGbk();
  const char* in = utf8.data();
  size_t in_left = utf8.size();
  if (!cd.valid()) {
    // No converter on this system: keep ASCII, the rest cannot be expressed.
    while (in_left > 0) {
      const size_t n = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(in), in_left);
      sink(n == 1 ? in : "?", 1);
      const size_t step = n == 0 ? 1 : n;
      in += step;
      in_left -= step;
    }
    return;
  }
  cd.Reset();
  char buffer[kChunk];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    const size_t result = cd.Convert(&in, &in_left, &out, &out_left);
    const int error = errno;
    if (out != buffer) sink(buffer, static_cast<size_t>(out - buffer));
    if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
    // EILSEQ (invalid input or a character GBK lacks), EINVAL (truncated sequence at the end)
    // or anything else: one '?' for the offending character or byte, then go on.
    const size_t n = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(in), in_left);
    const size_t step = n == 0 ? 1 : n;
    sink("?", 1);
    in += step;
    in_left -= step;
    cd.Reset();
  }
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());  // GBK never takes more bytes than UTF-8 for the same text
  EncodeToGbk(utf8, [&out](const char* data, size_t size) { out.append(data, size); });
  return out;
}

std::string GbkToUtf8(std::string_view gbk) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
  static constexpr char kEuro[] = "\xE2\x82\xAC";         // U+20AC
  std::string out;
  IconvHandle& cd = DecoderGb18030ToUtf8();
  const char* in = gbk.data();
  size_t in_left = gbk.size();
  if (!cd.valid()) {
    for (const char c : gbk) {
      if (static_cast<unsigned char>(c) < 0x80) {
        out.push_back(c);
      } else {
        out.append(kReplacement, 3);
      }
    }
    return out;
  }
  cd.Reset();
  out.reserve(gbk.size() + gbk.size() / 2);
  char buffer[kChunk];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    const size_t result = cd.Convert(&in, &in_left, &out_ptr, &out_left);
    const int error = errno;
    if (out_ptr != buffer) out.append(buffer, static_cast<size_t>(out_ptr - buffer));
    if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
    // The single byte 0x80 is the euro sign in GBK as Windows (code page 936) and glibc's GBK
    // have it, but not in GB18030: take it as the euro sign, so that what Utf8ToGbk wrote reads
    // back. Any other malformed or truncated sequence gives U+FFFD for its first byte, then
    // decoding goes on from the next byte, so that an ASCII byte after a bad lead byte is kept.
    if (static_cast<unsigned char>(*in) == 0x80) {
      out.append(kEuro, 3);
    } else {
      out.append(kReplacement, 3);
    }
    ++in;
    --in_left;
    cd.Reset();
  }
  return out;
}

std::size_t GbkByteLength(std::string_view utf8) {
  std::size_t length = 0;
  EncodeToGbk(utf8, [&length](const char*, size_t size) { length += size; });
  return length;
}

}  // namespace platform
