#pragma once

#include <string>

namespace session {

// The User-Agent of plain-HTTP requests, one text for the whole program.
const std::string& UserAgentText();
void SetUserAgentText(std::string text);

// Start-up: an empty User-Agent becomes the default browser text.
void SetDefaultUserAgent();

// Main window start-up: one of ten browser texts, drawn from a generator seeded
// by the program clock.
void PickUserAgent();

// Gives a test an empty User-Agent and puts the previous one back afterwards.
class ScopedUserAgent {
 public:
  ScopedUserAgent();
  ~ScopedUserAgent();
  ScopedUserAgent(const ScopedUserAgent&) = delete;
  ScopedUserAgent& operator=(const ScopedUserAgent&) = delete;

 private:
  std::string previous_;
};

}  // namespace session
