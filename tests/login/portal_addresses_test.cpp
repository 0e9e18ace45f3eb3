/*
 * Tests PortalAddresses, the host and domain parts that the login watchers compare browser
 * addresses against. With no settings file, every part ends in .invalid. A [Portals] section in
 * SoftSet.ini overrides each part it names with a non-empty value and leaves the others at their
 * defaults. The Settings fixture writes that file in GBK, and Caught passes one address through
 * WatchBrowserNavigation to see whether it is noted as the game-page address.
 */
#include "login/portal_addresses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "login/web_login_watch.h"
#include "platform/file_io.h"
#include "platform/text_encoding.h"
#include "support/test_program.h"

namespace login {
namespace {

// A browser at the address it is asked about.
struct StillBrowser final : LoginBrowser {
  // Records each navigation and stays wherever location says, so the watcher finds the address it
  // was asked about as both the target and the current location.
  void Navigate(const std::string& address) override { navigations.push_back(address); }
  void Stop() override {}
  std::string LocationUrl() const override { return location; }
  bool IsShown() const override { return true; }
  std::string location;
  std::vector<std::string> navigations;
};

// A program whose SoftSet.ini (GBK, CR LF) holds `text`.
struct Settings {
  explicit Settings(const std::string& text) {
    // The results of both calls are ignored, so a failed setup shows up only as failed
    // expectations later.
    app::InitProgramGlobals(t.context().globals, t.RunDir());
    platform::WriteFileAtomically(t.context().globals.softset_path, platform::Utf8ToGbk(text));
  }
  testing_support::TestProgram t;
};

// Whether the watchers catch the address as a game-page address.
bool Caught(const std::string& address) {
  WebLoginState state;
  StillBrowser browser;
  browser.location = address;
  WatchBrowserNavigation(state, browser, address, "", true);
  // A match means the watcher stored this exact address as the game URL.
  return state.noted_game_url == address;
}

TEST(PortalAddressSettings, TheSettingsFileGivesThePartsAndMissingKeysKeepThePlaceholders) {
  // No settings file: the built-in stand-ins, none of them a real host.
  Settings none("");
  // Copied by value, so the default parts are still available for comparison after the settings
  // file is replaced below.
  const PortalAddressParts built_in = PortalAddresses();
  for (const std::string& part :
       {built_in.api_login_host, built_in.gateway_hosts[0], built_in.gateway_hosts[1],
        built_in.excluded_server_domain, built_in.dock_server_domain, built_in.dock_portal_domain,
        built_in.nameless_server_parts[0], built_in.nameless_server_parts[1]}) {
    // Names under .invalid can never resolve, so the defaults cannot reach a real host.
    EXPECT_TRUE(part.ends_with(".invalid")) << part;
  }

  // Spaces around the = sign and a GBK-encoded Chinese host test trimming and decoding; keys in
  // other sections do not affect the parts.
  Settings s(
      "[GameData]\r\nServer1=http://data.test\r\n"
      "[Portals]\r\n"
      "ApiLoginHost = api.甲平台.test\r\n"
      "GatewayHosts2=web.gateway-two.test\r\n"
      "ExcludedServerDomain=\r\n"  // empty: as if missing
      "DockServerDomain=dock-games.test\r\n"
      "DockPortalDomain=dock-portal.test\r\n"
      "NamelessServerParts1=nameless-one.test\r\n"
      "BlankPictureUrl=http://pictures.test/static/superpage/img/logo_white.png\r\n"
      "[skin]\r\noff=1\r\n");
  const PortalAddressParts& p = PortalAddresses();
  EXPECT_EQ(p.api_login_host, "api.甲平台.test");
  // Indexed keys count from 1: GatewayHosts2 fills gateway_hosts[1] and leaves [0] at its default,
  // and NamelessServerParts1 fills [0].
  EXPECT_EQ(p.gateway_hosts[0], built_in.gateway_hosts[0]);
  EXPECT_EQ(p.gateway_hosts[1], "web.gateway-two.test");
  EXPECT_EQ(p.excluded_server_domain, built_in.excluded_server_domain);
  EXPECT_EQ(p.dock_server_domain, "dock-games.test");
  EXPECT_EQ(p.dock_portal_domain, "dock-portal.test");
  EXPECT_EQ(p.nameless_server_parts[0], "nameless-one.test");
  EXPECT_EQ(p.nameless_server_parts[1], built_in.nameless_server_parts[1]);
  EXPECT_EQ(p.blank_picture_url, "http://pictures.test/static/superpage/img/logo_white.png");
  // The file has no key for start_addresses, so they keep their defaults.
  EXPECT_EQ(p.start_addresses, built_in.start_addresses);
  // ReadPortalAddressParts reads a given file directly, separately from the parts in force.
  EXPECT_EQ(ReadPortalAddressParts(s.t.context().globals.softset_path).api_login_host,
            "api.甲平台.test");

  // The watchers compare with the parts in force.
  EXPECT_TRUE(Caught("http://api.甲平台.test/api/login?uname=u&x=1"));
  EXPECT_TRUE(Caught("http://x.web.gateway-two.test/gateway/entry/?user=1&time=2&code=3"));
  EXPECT_TRUE(Caught("http://viz.g.nameless-one.test/play?user=1&time=2&code=3"));
  // The default login host that was replaced is no longer caught.
  EXPECT_FALSE(Caught("http://" + built_in.api_login_host + "/api/login?uname=u"));
}

}  // namespace
}  // namespace login
