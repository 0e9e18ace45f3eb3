/*
 * Checks how LoadAccountSettings swaps the boss hot key when a new account loads. The test
 * program's ui records every register and unregister call, the held ids, and the next id it will
 * hand out. The previous key is unregistered first. The new one is registered only if that
 * succeeded and the new settings give a key. In these cases KEY 3 registers 114, KEY 12 registers
 * 123 and KEY 5 registers 116.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "road/account_settings.h"
#include "support/test_program.h"

namespace session {
namespace {

// Loading an account after one whose boss key is held: what happens to both keys.
TEST(AccountHotKey, LoadingReplacesTheHeldKeyAndANewAccountWithoutOneReleasesIt) {
  // calls is the exact sequence the ui must see. id_after is the hot key id left in the globals,
  // where 0 means none is held.
  struct Case {
    const char* name;
    const char* key;  // the new account's KEY; null: no file at all
    bool unregister_works;
    std::vector<std::string> calls;
    int id_after;
  };
  const Case cases[] = {
      {"F3 over a held key", "3", true, {"unregister 7", "register 114"}, 8},
      {"F12", "12", true, {"unregister 7", "register 123"}, 8},
      {"no key releases the held one", "0", true, {"unregister 7"}, 0},
      {"no settings file releases it too", nullptr, true, {"unregister 7"}, 0},
      {"a key that cannot be released stays alone", "3", false, {"unregister 7"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestProgram t;
    const auto path = t.RunDir() / "JB_S12_10086.ini";
    if (c.key) platform::IniWrite(path, "热键", "KEY", c.key);
    t.context().session->settings.settings_path = path.string();
    // The previous account's key, id 7.
    t.ui.held_hot_keys[7] = 114;
    // Makes the globals point at the held key, so loading has something to release.
    t.context().globals.hotkey_id = 7;
    // A successful registration therefore hands out id 8.
    t.ui.next_hot_key_id = 8;
    // When unregistering fails, no registration follows and id 7 stays held alone.
    t.ui.unregister_works = c.unregister_works;
    LoadAccountSettings(*t.context().session);
    EXPECT_EQ(t.ui.hot_key_calls, c.calls);
    EXPECT_EQ(t.context().globals.hotkey_id, c.id_after);
    // At most one key is ever held: none when the id is 0, otherwise one.
    EXPECT_EQ(t.ui.held_hot_keys.size(), c.id_after == 0 ? 0u : 1u);
  }
}

TEST(AccountHotKey, AFailedRegistrationHoldsNoId) {
  testing_support::TestProgram t;
  const auto path = t.RunDir() / "JB_S12_10086.ini";
  platform::IniWrite(path, "热键", "KEY", "5");
  t.context().session->settings.settings_path = path.string();
  // An id of 0 from the ui means registration failed, so the globals must not keep an id.
  t.ui.next_hot_key_id = 0;
  LoadAccountSettings(*t.context().session);
  EXPECT_EQ(t.ui.hot_key_calls, std::vector<std::string>{"register 116"});
  EXPECT_EQ(t.context().globals.hotkey_id, 0);
}

}  // namespace
}  // namespace session
