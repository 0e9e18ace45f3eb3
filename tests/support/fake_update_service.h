#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_web_server.h"

namespace testing_support {

// The update service's key material as a deployment sets it.
struct UpdateServiceKeys {
  std::string key = "0123456789abcdefg";
  std::string alphabet = "/+9876543210zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA";
  std::string sentinel = "<#!~@!>";
};

// The update service, played on a web double at one path. It deciphers each check it gets
// and answers with the members a test gives, enciphered as the service does. Its codec is
// written apart from the program's, so that a fault the two shared could not hide.
class FakeUpdateService {
 public:
  using Members = std::vector<std::pair<std::string, std::string>>;

  FakeUpdateService(FakeWebServer& web, std::string path, UpdateServiceKeys keys = {});

  // The reply to every check: each member but "MustUpdate" goes out as Base64 of its text.
  void Answer(const Members& members);
  // A reply body sent as it is.
  void AnswerRaw(std::string body);

  std::string Url() const { return web_.Url(path_); }

  // One check as the service read it: the outer pairs and the pairs inside "content".
  struct Check {
    std::map<std::string, std::string> outer;
    std::vector<std::pair<std::string, std::string>> inner;
  };
  const std::vector<Check>& checks() const { return checks_; }

  // The service's cipher, for tests that build a reply by hand.
  std::string EncipherReply(const Members& members) const;

 private:
  FakeWebServer& web_;
  std::string path_;
  UpdateServiceKeys keys_;
  std::string raw_;
  bool use_raw_ = false;
  Members members_;
  std::vector<Check> checks_;
};

// A PHP-serialised array of strings, read back; empty when malformed.
std::vector<std::pair<std::string, std::string>> ReadPhpArray(const std::string& text);

}  // namespace testing_support
