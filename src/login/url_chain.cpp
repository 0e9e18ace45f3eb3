/*
 * Runs a login script step by step. Each step is split into its request text, its extraction items
 * and an optional charset, takes the values captured by earlier steps, is fixed up and sent. The
 * captured values build up in one list in capture order. The last step's answer decides the
 * result; its items and charset are not used.
 */
#include "login/url_chain.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "login/bounded_regex.h"
#include "login/script_text.h"
#include "platform/text_encoding.h"
#include "web/web_request.h"
#include "web/web_text.h"

namespace login {

namespace {

struct Item {
  std::string name;
  std::string pattern;
};

using ChainVariables = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> SplitSteps(std::string_view script) {
  std::vector<std::string> steps = SplitAll(script, ";");
  // Because SplitAll returns at least one piece, back() is valid; a trailing ";" adds one empty
  // piece, which is dropped here, and an empty script yields no step.
  if (steps.back().empty()) steps.pop_back();
  return steps;
}

// Cuts the extraction part off the step and reads its items.
std::vector<Item> TakeItems(std::string& step) {
  std::vector<Item> items;
  if (step.find("=>") == std::string::npos) return items;
  const std::vector<std::string> pieces = SplitAll(step, "=>");
  step = pieces[0];
  if (pieces.size() < 2 || pieces[1].empty()) return items;
  for (const std::string& piece : SplitAll(pieces[1], "&")) {
    const std::vector<std::string> parts = SplitAll(piece, "=#");
    if (parts.size() < 2) {
      items.push_back({piece, {}});
      continue;
    }
    std::string pattern;
    // Every '#' is removed, so a pattern cannot hold a literal '#'; an item without "=#" keeps an
    // empty pattern.
    for (const char c : parts[1]) {
      if (c != '#') pattern.push_back(c);
    }
    items.push_back({parts[0], std::move(pattern)});
  }
  return items;
}

// Takes the "[charset:X]" directive out of the step; X or "".
std::string TakeCharset(std::string& step) {
  static constexpr std::string_view kOpen = "[charset:";
  const std::size_t open = step.find(kOpen);
  if (open == std::string::npos) return {};
  const std::size_t start = open + kOpen.size();
  const std::size_t close = step.find(']', start);
  const std::string charset = close == std::string::npos ? "" : step.substr(start, close - start);
  // The search for the directive is case-sensitive, but the removal is not, and it removes every
  // copy.
  ReplaceAllNoCase(step, std::string(kOpen) + charset + "]", "");
  return charset;
}

void Substitute(std::string& step, const ChainVariables& variables) {
  // Variables are tried in capture order, so for a name captured twice the first value replaces
  // every reference and the later value finds none.
  for (const auto& [name, value] : variables) {
    // A replacement that would pass the bound leaves the reference as written.
    ReplaceAllNoCase(step, "[" + name + "]", value, std::max(kMaxStepBytes, step.size()));
  }
}

void FixUp(std::string& step) {
  ReplaceAllNoCase(step, "&amp;", "&");
  ReplaceAllNoCase(step, ".com?user=", ".com/?user=");
  ReplaceAllNoCase(step, ".cn?user=", ".cn/?user=");
}

std::vector<uint8_t> Request(std::string& step, bool force_post, std::string& cookies) {
  const auto get = [&cookies](const std::string& address) {
    return session::WebRequest(address, "GET", {}, {}, 0, {}, &cookies, true);
  };
  if (step.starts_with("post:") || force_post) {
    // Removes every "post:" in the step, in any case and not only at the start; this modified step
    // is what a last step returns.
    ReplaceAllNoCase(step, "post:", "");
    const std::vector<std::string> pieces = SplitAll(step, "?");
    std::string address = pieces[0];
    // The split happens at the first real "?", and "%3F" becomes "?" only afterwards, so an
    // address can carry a literal "?". Text after a second real "?" is dropped.
    ReplaceAllNoCase(address, "%3F", "?");
    if (pieces.size() < 2) return get(address);
    return session::WebRequest(address, "POST", {}, pieces[1], 0, {}, &cookies, true);
  }
  if (step.starts_with("get:")) ReplaceAllNoCase(step, "get:", "");
  return get(step);
}

void Extract(std::string_view page, const std::vector<Item>& items, ChainVariables& variables) {
  std::string joined;
  // Items must appear on the page in their order. Patterns id=(\d+) and key=(\w+) join into one
  // pattern with a lazy gap after each. Group k goes to item k, and a failed match gives every
  // item an empty value.
  for (const Item& item : items) joined += item.pattern + "[\\s\\S]*?";
  const std::optional<std::vector<std::string>> groups = SearchGroups(page, joined, items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    variables.emplace_back(items[k].name, groups ? (*groups)[k] : std::string());
  }
}

}  // namespace

std::string RunUrlChain(std::string_view script, bool force_post, std::string* response_cookies) {
  const std::vector<std::string> steps = SplitSteps(script);
  ChainVariables variables;
  for (std::size_t index = 0; index < steps.size(); ++index) {
    std::string step = steps[index];
    const std::vector<Item> items = TakeItems(step);
    const std::string charset = TakeCharset(step);
    Substitute(step, variables);
    FixUp(step);
    std::string cookies;
    const std::vector<uint8_t> body = Request(step, force_post, cookies);
    // Each request starts with empty cookie text, so the caller's string ends with the last
    // request's cookies.
    if (response_cookies) *response_cookies = cookies;

    if (index + 1 == steps.size()) {
      std::string page = session::Utf8ToAnsi(body);
      return ContainsNoCase(page, "&player_name=") ? std::move(page) : step;
    }
    if (items.empty()) continue;
    // Only the exact lower-case "gb2312" or "gbk" selects GBK decoding.
    const std::string page = charset == "gb2312" || charset == "gbk"
                                 ? platform::GbkToUtf8(std::string_view(
                                       reinterpret_cast<const char*>(body.data()), body.size()))
                                 : session::Utf8ToAnsi(body);
    Extract(page, items, variables);
  }
  return {};
}

}  // namespace login
