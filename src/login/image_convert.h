#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace login {

// A captcha comes from outside: bigger files or pictures are refused before decoding.
inline constexpr std::size_t kMaxImageBytes = std::size_t{2} << 20;
inline constexpr int kMaxImageSide = 2048;

// Picture kinds of ConvertImageFormat.
enum ImageKind { kBmp = 1, kJpeg = 2, kGif = 3, kTiff = 4, kPng = 5 };

// Decodes a picture of any format Qt reads (JPEG through libjpeg); nothing when it is
// corrupt, empty, or past the bounds above.
std::optional<QImage> DecodeImage(std::span<const uint8_t> bytes);

// JPEG at libjpeg's default quality; empty when it fails.
std::vector<uint8_t> EncodeJpeg(const QImage& image);

// Decodes `bytes` and encodes the picture as `kind`; true, with `converted` replaced, when
// that gave bytes. False, with `converted` unchanged, for an undecodable input, a kind
// outside 1 to 5 or one this machine cannot write.
bool ConvertImageFormat(std::span<const uint8_t> bytes, int kind, std::vector<uint8_t>& converted);

}  // namespace login
