#include "web/text_scramble.h"

#include <array>
#include <random>

#include "platform/text_encoding.h"

namespace session {

namespace {

// The order is ours; files written by this program must keep reading, so it never changes.
constexpr std::string_view kAlphabet =
    "q7LmZ2xW9cVbN4aTsR1dEf0GhJk8PoIu3YyK5tMlBnC6vXzQwSeDrFgHjUpAiO";
constexpr int kBase = 62;
// Two characters hold 62 * 62 = 3844 values: 15 random values times 256 bytes fit.
constexpr int kRandomValues = 15;

// Spreads a byte by its random value and its place, so that neither a repeated byte nor a
// repeated text shows in the output.
int Mix(int byte, int random, std::size_t place) {
  return (byte + random * 37 + static_cast<int>(place % 256) * 11) & 0xFF;
}

int Unmix(int mixed, int random, std::size_t place) {
  return (mixed - random * 37 - static_cast<int>(place % 256) * 11) & 0xFF;
}

int AlphabetIndex(char c) {
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::mt19937& RandomSource() {
  thread_local std::mt19937 source{std::random_device{}()};
  return source;
}

}  // namespace

static_assert(kAlphabet.size() == kBase, "the alphabet holds every ASCII letter and digit once");

std::string ScrambleText(std::string_view text) {
  const std::string bytes = platform::Utf8ToGbk(text);
  std::uniform_int_distribution<int> pick(0, kRandomValues - 1);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::size_t place = 0; place < bytes.size(); ++place) {
    const int random = pick(RandomSource());
    const int value = random * 256 + Mix(static_cast<unsigned char>(bytes[place]), random, place);
    out.push_back(kAlphabet[static_cast<std::size_t>(value / kBase)]);
    out.push_back(kAlphabet[static_cast<std::size_t>(value % kBase)]);
  }
  return out;
}

std::string UnscrambleText(std::string_view scrambled) {
  if (scrambled.size() % 2 != 0) return {};
  std::string bytes;
  bytes.reserve(scrambled.size() / 2);
  for (std::size_t i = 0; i < scrambled.size(); i += 2) {
    const int high = AlphabetIndex(scrambled[i]);
    const int low = AlphabetIndex(scrambled[i + 1]);
    if (high < 0 || low < 0) return {};
    const int value = high * kBase + low;
    if (value >= kRandomValues * 256) return {};
    bytes.push_back(static_cast<char>(Unmix(value % 256, value / 256, i / 2)));
  }
  return platform::GbkToUtf8(bytes);
}

}  // namespace session
