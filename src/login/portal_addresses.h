#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace login {

// The portals' host names and domains that the web-login watchers compare addresses
// against, the address box's built-in start addresses and the blank picture. One table,
// so that tests (and a deployment) put their own hosts in.
struct PortalAddressParts {
  std::string api_login_host;                        // "http://" + it + "/api/login?uname="
  std::array<std::string, 2> gateway_hosts;          // "." + one + "/gateway/entry/"
  std::string excluded_server_domain;                // ".viz.game." + it
  std::string dock_server_domain;                    // ".viz.g." + it + "/"
  std::string dock_portal_domain;                    // "http://viz." / "http://dock." + it
  std::array<std::string, 2> nameless_server_parts;  // ".g." + first, "." + second
  // A local resource: no watcher rule may catch it and it needs no network.
  std::string blank_picture_url;
  std::vector<std::string> start_addresses;  // the address box's list before saved ones
};

// The parts are settings: SoftSet.ini, section "Portals", one key per part named after it
// ("ApiLoginHost", "GatewayHosts1", "GatewayHosts2", "ExcludedServerDomain",
// "DockServerDomain", "DockPortalDomain", "NamelessServerParts1", "NamelessServerParts2",
// "BlankPictureUrl"). A missing or empty key keeps the built-in stand-in, a host under
// ".invalid" that never resolves.
inline constexpr std::string_view kPortalsSection = "Portals";

// The built-in table with the parts that the settings file at `softset_path` gives.
PortalAddressParts ReadPortalAddressParts(const std::filesystem::path& softset_path);

// The table in force: the one a test installed, else the program's, read from its settings
// file when first needed (the built-in one while no program or settings path exists).
const PortalAddressParts& PortalAddresses();

// Installs `parts` for its lifetime and puts the previous table back.
class ScopedPortalAddresses {
 public:
  explicit ScopedPortalAddresses(PortalAddressParts parts);
  ~ScopedPortalAddresses();
  ScopedPortalAddresses(const ScopedPortalAddresses&) = delete;
  ScopedPortalAddresses& operator=(const ScopedPortalAddresses&) = delete;

 private:
  PortalAddressParts parts_;
  const PortalAddressParts* previous_;
};

// The address carries a portal's game-login query (pieces anywhere, any order, any case).
bool HasGameLoginQuery(std::string_view address);

// The server number of an address after the lead text ("http://viz" or "http://s"): the
// text up to the next "."; it passes when its leading digits make a number above 0 or it
// is exactly "0". The number (its decimal text) goes to `number` when it passes.
bool PassesServerNumberTest(std::string_view address, std::string_view lead,
                            std::string* number = nullptr);

}  // namespace login
