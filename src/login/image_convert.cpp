/*
 * Decodes captcha pictures into QImage and encodes them again. Bytes starting FF D8 FF go through
 * libjpeg, whose errors longjmp back into the decoder; all others go through QImageReader. Both
 * paths refuse sizes outside kMaxImageSide. ConvertImageFormat decodes, then writes JPEG through
 * libjpeg into a malloc'd memory buffer or other kinds through QImageWriter. It replaces the
 * caller's bytes only when output came out.
 */
#include "login/image_convert.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace login {

namespace {

// `manager` must stay the first member: OnJpegError casts the error-manager pointer back to
// JpegError to reach `jump`.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Replaces libjpeg's process-ending error exit with a jump back to the setjmp of the running
// decode or encode.
[[noreturn]] void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Only the printing is silenced; libjpeg still counts warnings, which the decoder checks after
// finishing.
void QuietJpegMessage(j_common_ptr) {}

bool IsJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Both sides must be 1 to 2048; zero or negative header sizes are refused too.
bool SizeAllowed(long width, long height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// Only plain data lives between setjmp and a longjmp back to it.
bool DecodeJpegInto(std::span<const uint8_t> bytes, QImage& image) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = QuietJpegMessage;
  // A nonzero return means OnJpegError jumped here; destroying the struct releases what libjpeg
  // had allocated so far.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  // libjpeg reads straight from the caller's bytes, so they must outlive the decode.
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !SizeAllowed(static_cast<long>(info.image_width), static_cast<long>(info.image_height))) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // Rows are read into RGB888 rows of three bytes per pixel, so any other component count is
  // refused.
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 QImage::Format_RGB888);
  // A null image means the allocation failed.
  if (image.isNull()) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Each scanline is decoded straight into the QImage's own row, one row per call.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  // A truncated or damaged picture decodes with warnings only: refuse it all the same.
  const bool clean = info.err->num_warnings == 0;
  jpeg_destroy_decompress(&info);
  return clean;
}

// jpeg_mem_dest allocates the buffer with malloc. The destructor frees it, even after a longjmp
// out of EncodeJpegInto, since the object lives in the caller.
struct JpegOutput {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  ~JpegOutput() { std::free(data); }
};

// Expects RGB888 input: input_components is fixed at 3.
bool EncodeJpegInto(const QImage& rgb, JpegOutput& output) {
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = QuietJpegMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &output.data, &output.size);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg does not write through the row; its interface is not const.
    JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

std::optional<QImage> DecodeWithQt(std::span<const uint8_t> bytes) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The header's size is checked before any pixel is decoded.
  const QSize size = reader.size();
  if (!size.isValid() || !SizeAllowed(size.width(), size.height())) return std::nullopt;
  // Qt's limit is in megabytes; the largest allowed picture, 2048 × 2048 × 4 bytes, is 16 MB and
  // fits.
  reader.setAllocationLimit(64);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return std::nullopt;
  // Checked again on the decoded picture, in case it differs from the header's size.
  if (!SizeAllowed(image.width(), image.height())) return std::nullopt;
  return image;
}

// JPEG is absent because ConvertImageFormat encodes it with libjpeg; a nullptr format leaves the
// writer without a format.
const char* QtFormat(int kind) {
  switch (kind) {
    case kBmp:
      return "BMP";
    case kGif:
      return "GIF";
    case kTiff:
      return "TIFF";
    case kPng:
      return "PNG";
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<QImage> DecodeImage(std::span<const uint8_t> bytes) {
  // An empty input or one over 2 MiB is refused before any decoder sees it.
  if (bytes.empty() || bytes.size() > kMaxImageBytes) return std::nullopt;
  if (!IsJpeg(bytes)) return DecodeWithQt(bytes);
  QImage image;
  if (!DecodeJpegInto(bytes, image)) return std::nullopt;
  return image;
}

std::vector<uint8_t> EncodeJpeg(const QImage& image) {
  if (image.isNull()) return {};
  // Any source format becomes three bytes per pixel, matching what EncodeJpegInto tells libjpeg.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  JpegOutput output;
  // No data means nothing was written, which counts as failure like a caught error.
  if (!EncodeJpegInto(rgb, output) || output.data == nullptr) return {};
  return std::vector<uint8_t>(output.data, output.data + output.size);
}

bool ConvertImageFormat(std::span<const uint8_t> bytes, int kind, std::vector<uint8_t>& converted) {
  // Kinds outside 1 to 5 are refused before any decoding work.
  if (kind < kBmp || kind > kPng) return false;
  const std::optional<QImage> image = DecodeImage(bytes);
  if (!image) return false;
  std::vector<uint8_t> out;
  if (kind == kJpeg) {
    out = EncodeJpeg(*image);
  } else {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QtFormat(kind));
    // When the writer fails, for example with no plugin for the format, `out` stays empty and the
    // call gives false.
    if (writer.write(*image)) out.assign(data.begin(), data.end());
  }
  if (out.empty()) return false;
  converted = std::move(out);
  return true;
}

}  // namespace login
