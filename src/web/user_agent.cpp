/*
 * Holds the program-wide User-Agent text in one function-local static string, which the setters
 * fill and the scoped guard empties for a test's lifetime. SetDefaultUserAgent only fills an empty
 * text, while PickUserAgent overwrites whatever is there with an entry of the table.
 */
#include "web/user_agent.h"

#include <array>
#include <random>

#include "platform/services.h"

namespace session {

namespace {

constexpr const char* kDefaultAgent =
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)";

// The first entry is the default text, so a pick can land on it too.
constexpr std::array<const char*, 10> kBrowserAgents = {
    kDefaultAgent,
    "Mozilla/5.0 (Windows NT 6.1; rv:21.0) Gecko/20100101 Firefox/21.0",
    "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0; qihu theworld)",
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/28.0.1500.95 Safari/537.36",
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
    "Mozilla/5.0 (compatible; MSIE 7.0; Windows NT 6.1; Trident/5.0)",
    "Mozilla/5.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/5.0)",
    "Mozilla/4.0 (Windows NT 5.0; rv:21.0) Gecko/20100101 Firefox/21.0",
    "Mozilla/4.0 (Windows NT 6.0) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/28.0.1500.95 Safari/537.36",
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.1; Trident/5.0)",
};

std::string& Agent() {
  static std::string agent;
  return agent;
}

}  // namespace

const std::string& UserAgentText() { return Agent(); }

void SetUserAgentText(std::string text) { Agent() = std::move(text); }

void SetDefaultUserAgent() {
  if (Agent().empty()) Agent() = kDefaultAgent;
}

void PickUserAgent() {
  // A new generator is built per call, so two picks in the same millisecond give the same text.
  std::mt19937 generator(static_cast<uint32_t>(platform::CurrentClock().UnixMilliseconds()));
  // Drawn from 1 to 10 and shifted down, so every index from 0 to 9 can come out.
  std::uniform_int_distribution<std::size_t> number(1, kBrowserAgents.size());
  Agent() = kBrowserAgents[number(generator) - 1];
}

// A moved-from string has an unspecified value, hence the clear() after the move.
ScopedUserAgent::ScopedUserAgent() : previous_(std::move(Agent())) { Agent().clear(); }

// Puts the saved text back even when the test changed it meanwhile.
ScopedUserAgent::~ScopedUserAgent() { Agent() = std::move(previous_); }

}  // namespace session
