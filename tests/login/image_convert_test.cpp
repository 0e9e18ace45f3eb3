/*
 * Tests ConvertImageFormat and DecodeImage. Readable PNG, GIF, BMP and JPEG input re-encodes to
 * the requested kind, the kind number picks the encoder, and kinds such as 0, 6 and -1 are
 * refused. Empty, foreign, truncated or oversized input is refused by both functions. On every
 * failure the output vector keeps what it held before, which each test checks by seeding the
 * vector first.
 */
#include "login/image_convert.h"

#include <gtest/gtest.h>

#include "login/pictures.h"

namespace login {
namespace {

// The size check comes first so that std::equal never reads past the end of a shorter vector.
bool StartsWith(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

TEST(ConvertImageFormat, EveryReadableFormatBecomesJpeg) {
  struct Case {
    const char* name;
    std::vector<uint8_t> input;
  };
  const Case cases[] = {
      {"PNG", Encoded(Sample(), "PNG")},
      {"GIF", SampleGif()},
      {"BMP", Encoded(Sample(), "BMP")},
      {"JPEG", EncodeJpeg(Sample())},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(ConvertImageFormat(c.input, kJpeg, jpeg)) << c.name;
    // Checking the bytes FF D8 FF proves the output really is JPEG, not merely that the call
    // reported success.
    EXPECT_TRUE(StartsWith(jpeg, {0xFF, 0xD8, 0xFF})) << c.name;
    const std::optional<QImage> back = DecodeImage(jpeg);
    ASSERT_TRUE(back) << c.name;
    // The 60 by 20 size of the sample picture survives the round trip unchanged.
    EXPECT_EQ(back->size(), QSize(60, 20)) << c.name;
    // Channels in their places: a red picture stays red.
    const QColor pixel = back->pixelColor(30, 10);
    // A tolerance of 12 absorbs JPEG loss but still catches swapped channels: exchanging red and
    // blue would give about 40, 30, 200.
    EXPECT_NEAR(pixel.red(), 200, 12) << c.name;
    EXPECT_NEAR(pixel.green(), 30, 12) << c.name;
    EXPECT_NEAR(pixel.blue(), 40, 12) << c.name;
  }
}

TEST(ConvertImageFormat, KindsPickTheEncoder) {
  const std::vector<uint8_t> png = Encoded(Sample(), "PNG");
  std::vector<uint8_t> out;
  ASSERT_TRUE(ConvertImageFormat(png, kBmp, out));
  EXPECT_TRUE(StartsWith(out, {'B', 'M'}));
  ASSERT_TRUE(ConvertImageFormat(EncodeJpeg(Sample()), kPng, out));
  EXPECT_TRUE(StartsWith(out, {0x89, 'P', 'N', 'G'}));
  // Each of these kinds is refused, and the output keeps 1, 2, 3, so a bad kind never clears the
  // caller's buffer.
  for (const int kind : {0, 6, -1}) {
    std::vector<uint8_t> kept{1, 2, 3};
    EXPECT_FALSE(ConvertImageFormat(png, kind, kept)) << kind;
    EXPECT_EQ(kept, (std::vector<uint8_t>{1, 2, 3})) << kind;
  }
}

TEST(ConvertImageFormat, CorruptOrHugePicturesAreRefused) {
  std::vector<uint8_t> truncated_jpeg = EncodeJpeg(Sample(200, 100));
  truncated_jpeg.resize(truncated_jpeg.size() / 2);
  // Ten header bytes with no image data after them.
  std::vector<uint8_t> jpeg_garbage = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
  std::vector<uint8_t> truncated_png = Encoded(Sample(), "PNG");
  truncated_png.resize(truncated_png.size() / 2);
  std::vector<uint8_t> oversized_file = Encoded(Sample(), "BMP");
  // The BMP is resized to one byte over kMaxImageBytes, so only the byte bound can refuse it,
  // whatever the BMP's own length was.
  oversized_file.resize(kMaxImageBytes + 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> input;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
      {"truncated JPEG", truncated_jpeg},
      {"JPEG header only", jpeg_garbage},
      {"truncated PNG", truncated_png},
      {"wider than allowed (PNG)", Encoded(Sample(kMaxImageSide + 1, 2), "PNG")},
      {"taller than allowed (JPEG)", EncodeJpeg(Sample(2, kMaxImageSide + 1))},
      {"file past the byte bound", oversized_file},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> kept{7};
    EXPECT_FALSE(ConvertImageFormat(c.input, kJpeg, kept)) << c.name;
    EXPECT_EQ(kept, std::vector<uint8_t>{7}) << c.name;
    // DecodeImage refuses every one of the same inputs.
    EXPECT_FALSE(DecodeImage(c.input)) << c.name;
  }
}

}  // namespace
}  // namespace login
