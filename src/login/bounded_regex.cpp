/*
 * Runs one regex search under a budget on character reads. CountingIterator wraps a plain pointer
 * into the text and, on every dereference, lowers a counter shared by all its copies; past zero it
 * throws BudgetSpent. SearchGroups compiles the case-insensitive Perl expression and searches with
 * these iterators. It then copies each group out of the original text by its offset. A bad
 * pattern, no match, a spent budget or a library exception all give nullopt.
 */
#include "login/bounded_regex.h"

#include <boost/regex.hpp>
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace login {

namespace {

// Not derived from std::exception, so only its own handler in SearchGroups catches it; the general
// handler after it is for library errors.
struct BudgetSpent {};

// A pointer into the text that counts every character read and stops the search by an
// exception once the budget is spent (the library lets exceptions through and cleans up).
class CountingIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  // Every copy the library makes shares the one counter behind `left`, so begin, end and all inner
  // positions draw from a single budget; a default-built iterator has no counter and never throws.
  CountingIterator(const char* at, int64_t* left) : at_(at), left_(left) {}

  // Only reads spend: moving, subtracting and comparing positions are free, so the budget counts
  // characters looked at.
  reference operator*() const {
    Spend();
    return *at_;
  }
  reference operator[](difference_type n) const {
    Spend();
    return at_[n];
  }
  CountingIterator& operator++() {
    ++at_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++at_;
    return old;
  }
  CountingIterator& operator--() {
    --at_;
    return *this;
  }
  CountingIterator operator--(int) {
    CountingIterator old = *this;
    --at_;
    return old;
  }
  CountingIterator& operator+=(difference_type n) {
    at_ += n;
    return *this;
  }
  CountingIterator& operator-=(difference_type n) {
    at_ -= n;
    return *this;
  }
  friend CountingIterator operator+(CountingIterator it, difference_type n) { return it += n; }
  friend CountingIterator operator+(difference_type n, CountingIterator it) { return it += n; }
  friend CountingIterator operator-(CountingIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const CountingIterator& a, const CountingIterator& b) {
    return a.at_ - b.at_;
  }
  friend bool operator==(const CountingIterator& a, const CountingIterator& b) {
    return a.at_ == b.at_;
  }
  friend auto operator<=>(const CountingIterator& a, const CountingIterator& b) {
    return a.at_ <=> b.at_;
  }

 private:
  // Pre-decrement: a budget of 3 allows three reads and the fourth takes it to -1 and throws; a
  // budget of 0 throws on the first read.
  void Spend() const {
    if (left_ && --*left_ < 0) throw BudgetSpent{};
  }

  const char* at_ = nullptr;
  int64_t* left_ = nullptr;
};

}  // namespace

std::optional<std::vector<std::string>> SearchGroups(std::string_view text,
                                                     std::string_view pattern, std::size_t groups,
                                                     int64_t step_budget) {
  try {
    const boost::regex expression(pattern.begin(), pattern.end(),
                                  boost::regex::perl | boost::regex::icase);
    int64_t left = step_budget;
    const CountingIterator begin(text.data(), &left);
    const CountingIterator end(text.data() + text.size(), &left);
    boost::match_results<CountingIterator> match;
    if (!boost::regex_search(begin, end, match, expression)) return std::nullopt;
    std::vector<std::string> values(groups);
    // `k < match.size()` stops at the pattern's real group count; asking for more groups leaves
    // the extra entries "".
    for (std::size_t k = 1; k <= groups && k < match.size(); ++k) {
      if (!match[static_cast<int>(k)].matched) continue;
      // Copied through the plain text, so the budget does not count the copy.
      const auto from = static_cast<std::size_t>(match[static_cast<int>(k)].first - begin);
      const auto length = static_cast<std::size_t>(match[static_cast<int>(k)].length());
      values[k - 1] = std::string(text.substr(from, length));
    }
    return values;
  } catch (const BudgetSpent&) {
    // Groups found so far are dropped: a spent budget gives nothing at all, as a failed search
    // does.
    return std::nullopt;
  } catch (const std::exception&) {
    // An invalid pattern, or the library's own complexity and stack limits.
    return std::nullopt;
  }
}

}  // namespace login
