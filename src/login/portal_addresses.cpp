/*
 * Supplies the host names and addresses the portal rules use. Built-in values are overridden key
 * by key from the portals section of the softset file and cached per file path. A live
 * ScopedPortalAddresses installs its own set, which wins over both. HasGameLoginQuery spots
 * login-ticket addresses. PassesServerNumberTest pulls a server number out of one host label.
 */
#include "login/portal_addresses.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/program_context.h"
#include "engine/text_between.h"
#include "login/script_text.h"
#include "platform/ini_file.h"

namespace login {

namespace {

// Stand-in hosts under ".invalid": they never resolve, and the rules that do not name a
// portal (game hosts "viz"/"s" + number) work without them.
PortalAddressParts BuiltInParts() {
  // Every field here is a default that ReadPortalAddressParts may replace, except start_addresses
  // and, through index 0 and 1, only the two list entries set here.
  PortalAddressParts p;
  p.api_login_host = "api.portal-a.invalid";
  p.gateway_hosts = {"web.portal-b.invalid", "web.portal-c.invalid"};
  p.excluded_server_domain = "portal-d.invalid";
  p.dock_server_domain = "portal-e.invalid";
  p.dock_portal_domain = "portal-e.invalid";
  p.nameless_server_parts = {"portal-f.invalid", "portal-g.invalid"};
  p.blank_picture_url = "qrc:/static/superpage/img/logo_white.png";
  p.start_addresses = {
      "http://www.portal-a.invalid/", "http://web.portal-b.invalid/",
      "http://web.portal-c.invalid/", "http://www.portal-d.invalid/",
      "http://www.portal-e.invalid/", "http://www.portal-f.invalid/",
      "http://www.portal-g.invalid/", "http://www.portal-h.invalid/",
      "http://www.portal-i.invalid/",
  };
  return p;
}

// The set of the newest live ScopedPortalAddresses; null when none is live.
const PortalAddressParts*& Installed() {
  static const PortalAddressParts* parts = nullptr;
  return parts;
}

// An empty or missing value keeps the default, so the file cannot set a part to empty.
void ReadPart(const platform::IniDocument& ini, std::string_view key, std::string& part) {
  std::string value = ini.Read(kPortalsSection, key);
  if (!value.empty()) part = std::move(value);
}

}  // namespace

PortalAddressParts ReadPortalAddressParts(const std::filesystem::path& softset_path) {
  const platform::IniDocument ini = platform::IniDocument::Load(softset_path);
  PortalAddressParts p = BuiltInParts();
  ReadPart(ini, "ApiLoginHost", p.api_login_host);
  // Indexes 0 and 1 are valid because BuiltInParts filled exactly two entries.
  ReadPart(ini, "GatewayHosts1", p.gateway_hosts[0]);
  ReadPart(ini, "GatewayHosts2", p.gateway_hosts[1]);
  ReadPart(ini, "ExcludedServerDomain", p.excluded_server_domain);
  ReadPart(ini, "DockServerDomain", p.dock_server_domain);
  ReadPart(ini, "DockPortalDomain", p.dock_portal_domain);
  ReadPart(ini, "NamelessServerParts1", p.nameless_server_parts[0]);
  ReadPart(ini, "NamelessServerParts2", p.nameless_server_parts[1]);
  ReadPart(ini, "BlankPictureUrl", p.blank_picture_url);
  return p;
}

const PortalAddressParts& PortalAddresses() {
  // An installed set wins over both the built-in and the configured values.
  if (Installed()) return *Installed();
  static const PortalAddressParts built_in = BuiltInParts();
  const std::string softset = app::HasProgram() ? app::Program().globals.softset_path : "";
  if (softset.empty()) return built_in;
  // Read once per settings file: a program (each test's too) has its own.
  static std::string read_from;
  static PortalAddressParts configured;
  // Rereads only when the path changes; the same path keeps the cached values even if the file has
  // changed since. A reference from an earlier call sees the new values after a switch.
  if (read_from != softset) {
    configured = ReadPortalAddressParts(softset);
    read_from = softset;
  }
  return configured;
}

// Restores the previous set on destruction, so nested scopes must end in reverse order.
ScopedPortalAddresses::ScopedPortalAddresses(PortalAddressParts parts)
    : parts_(std::move(parts)), previous_(Installed()) {
  Installed() = &parts_;
}

ScopedPortalAddresses::~ScopedPortalAddresses() { Installed() = previous_; }

// True for any one of the three key triples (case-insensitive, anywhere in the address), or a
// "/login.php" path.
bool HasGameLoginQuery(std::string_view a) {
  auto all = [a](std::initializer_list<std::string_view> pieces) {
    return std::all_of(pieces.begin(), pieces.end(),
                       [a](std::string_view p) { return ContainsNoCase(a, p); });
  };
  return all({"user=", "time=", "code="}) || all({"uname=", "time=", "sign="}) ||
         all({"gameid=", "userid=", "sign="}) || ContainsNoCase(a, "/login.php");
}

// The label is what engine::TextBetween gives between `lead` and the next ".". Its leading digits,
// with leading zeros removed, become the number: "012abc" gives "12", "abc" fails.
bool PassesServerNumberTest(std::string_view address, std::string_view lead, std::string* number) {
  const std::string label =
      engine::TextBetween(address, 1, lead, static_cast<int>(lead.size()), ".", 0);
  if (label.empty()) return false;
  // "0" alone is accepted; "00" or "0x" fail, since stripping zeros leaves no digits.
  if (label == "0") {
    if (number) *number = "0";
    return true;
  }
  std::size_t digits = 0;
  while (digits < label.size() && std::isdigit(static_cast<unsigned char>(label[digits]))) {
    ++digits;
  }
  const std::string_view lead_digits = std::string_view(label).substr(0, digits);
  const std::size_t first = lead_digits.find_first_not_of('0');
  if (first == std::string_view::npos) return false;  // no digits, or only zeros
  if (number) *number = std::string(lead_digits.substr(first));
  return true;
}

}  // namespace login
