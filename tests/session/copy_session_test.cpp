/*
 * Tests for CopySession and for GameSession's own copy and move. CopySession returns a shared
 * GameSession whose plain value members are its own, and changing them leaves the original as it
 * was. Its JSON members and the tactic setting still share their node with the original. Its three
 * connection links are null, and it takes no reference on the original's links. The per-entry
 * guards start empty. One test walks the ValueParts table, a compare and a change for each member,
 * over a fresh FilledSession. The other tests build their own sessions. Copy assignment releases
 * the target's links, and a move keeps them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/json_value.h"
#include "session/game_session.h"
#include "session/settings_access.h"

namespace session {
namespace {

using protocol::JsonValue;

// Built afresh on each call, so it also serves as the expected original.
GameSession FilledSession() {
  // Every member that ValueParts checks gets a value different from its default. A copy that
  // skipped a member would then fail that part's first check instead of passing by matching a
  // blank original.
  GameSession s;
  s.state = 3;
  s.account.UserID = "u-1";
  s.account.ServerID = "s-9";
  s.login_params.hash_code = "h";
  s.login_params.time = 77;
  s.connection.game_buffer = {1, 2, 3};
  s.connection.last_packet = {9};
  s.connection.host = "game.host";
  s.connection.port = 8000;
  s.connection.awaited = "Player.Info";
  s.connection.wait_counter = 4;
  s.player.nickname = "玩家";
  // The id is above the 32-bit range, so it is copied only if the player id is held as a 64-bit
  // value.
  s.player.player_id = 5'000'000'000;
  s.group.group_name = "帮";
  // The second role leaves level at its default, so roles compare on both a set and an unset
  // entry.
  s.roles = {RoleEntry{.role_id = 11, .level = 30}, RoleEntry{.role_id = 12}};
  s.items = {ItemEntry{.item_id = 100, .pos = 6, .num = 2}};
  s.timers.strengthen_cooldowns = {5, 6};
  s.timers.last_day = platform::DateTime{2015, 2, 27, 0, 1, 0};
  s.run_state.in_town = 1;
  s.counters.convoys_left = 2;
  s.battle.ready_ids = {7, 8};
  s.responses.last_tactic = "锋矢阵";
  s.defeats = {DefeatRecord{.kind = -11, .id_a = 3, .fight_power = 1000, .id_b = -1}};
  s.rob_defeats = {RobDefeatRecord{.kind = "拦截运镖", .fight_power = 900, .ship_id = -5}};
  s.schedule = {ActivitySchedule{.number = 1, .name = "华山论剑", .times = "21:00-21:30"}};
  s.events.cross_login.info = "{\"a\":1}";
  s.events.twin_dragons.blacklist = {"owner"};
  s.events.multi_mission.texts = {"t1", "t2"};
  s.events.guild_school.answer_a = "甲";
  s.settings.settings_path = "Setting/JB_1_2.ini";
  // Settings are written through the keyed accessors, as ValueParts later reads them, not through
  // the record's storage.
  SetSettingText(s.settings, "宝箱清单", "宝箱");
  SetSettingIntList(s.settings, "强化装备列表", {3, 17});
  SetSettingFlag(s.settings, "武学升级_", 2, true);
  return s;
}

// One checked member of a session. The field same compares only that member. The field change must
// give the member a value that differs from the FilledSession value.
struct ValuePart {
  const char* name;
  std::function<bool(const GameSession&, const GameSession&)> same;
  std::function<void(GameSession&)> change;
};

// The table is a function-local static, built on the first call and reused by every later pass of
// the test loop.
const std::vector<ValuePart>& ValueParts() {
  static const std::vector<ValuePart> parts = {
      {"state", [](auto& a, auto& b) { return a.state == b.state; },
       [](GameSession& s) { s.state = 0; }},
      {"account", [](auto& a, auto& b) { return a.account == b.account; },
       [](GameSession& s) { s.account.UserID += "x"; }},
      {"login_params", [](auto& a, auto& b) { return a.login_params == b.login_params; },
       [](GameSession& s) { s.login_params.hash_code.clear(); }},
      {"connection.game_buffer",
       [](auto& a, auto& b) { return a.connection.game_buffer == b.connection.game_buffer; },
       [](GameSession& s) {
         // Only the first byte changes and the length stays 3. So the check fails only if the
         // copy's buffer shares bytes with the original, not just because the sizes differ.
         s.connection.game_buffer = {42, 2, 3};
       }},
      {"connection.last_packet",
       [](auto& a, auto& b) { return a.connection.last_packet == b.connection.last_packet; },
       [](GameSession& s) { s.connection.last_packet.push_back(1); }},
      {"connection.host", [](auto& a, auto& b) { return a.connection.host == b.connection.host; },
       [](GameSession& s) { s.connection.host = "other"; }},
      {"connection.port", [](auto& a, auto& b) { return a.connection.port == b.connection.port; },
       [](GameSession& s) { s.connection.port = 1; }},
      {"connection.awaited",
       [](auto& a, auto& b) {
         // The awaited name and its wait counter are checked as one part, though the change clears
         // only the name.
         return a.connection.awaited == b.connection.awaited &&
                a.connection.wait_counter == b.connection.wait_counter;
       },
       [](GameSession& s) { s.connection.awaited.clear(); }},
      {"player", [](auto& a, auto& b) { return a.player == b.player; },
       [](GameSession& s) { s.player.nickname += "2"; }},
      {"group", [](auto& a, auto& b) { return a.group == b.group; },
       [](GameSession& s) { s.group.group_name.clear(); }},
      {"roles", [](auto& a, auto& b) { return a.roles == b.roles; },
       [](GameSession& s) { s.roles[0].level = 31; }},
      {"items", [](auto& a, auto& b) { return a.items == b.items; },
       [](GameSession& s) { s.items.clear(); }},
      {"timers", [](auto& a, auto& b) { return a.timers == b.timers; },
       [](GameSession& s) { s.timers.strengthen_cooldowns[1] = 0; }},
      {"run_state", [](auto& a, auto& b) { return a.run_state == b.run_state; },
       [](GameSession& s) { s.run_state.in_town = 0; }},
      {"counters", [](auto& a, auto& b) { return a.counters == b.counters; },
       [](GameSession& s) { s.counters.convoys_left = 0; }},
      {"battle.ready_ids",
       [](auto& a, auto& b) { return a.battle.ready_ids == b.battle.ready_ids; },
       [](GameSession& s) { s.battle.ready_ids.pop_back(); }},
      {"responses.last_tactic",
       [](auto& a, auto& b) { return a.responses.last_tactic == b.responses.last_tactic; },
       [](GameSession& s) { s.responses.last_tactic = "other"; }},
      {"defeats", [](auto& a, auto& b) { return a.defeats == b.defeats; },
       [](GameSession& s) { s.defeats[0].fight_power = 2000; }},
      {"rob_defeats", [](auto& a, auto& b) { return a.rob_defeats == b.rob_defeats; },
       [](GameSession& s) { s.rob_defeats[0].kind.clear(); }},
      {"schedule", [](auto& a, auto& b) { return a.schedule == b.schedule; },
       [](GameSession& s) { s.schedule[0].times = "00:00-00:01"; }},
      {"events.cross_login.info",
       [](auto& a, auto& b) { return a.events.cross_login.info == b.events.cross_login.info; },
       [](GameSession& s) { s.events.cross_login.info.clear(); }},
      {"events.twin_dragons.blacklist",
       [](auto& a, auto& b) {
         return a.events.twin_dragons.blacklist == b.events.twin_dragons.blacklist;
       },
       [](GameSession& s) { s.events.twin_dragons.blacklist.push_back("more"); }},
      {"events.multi_mission.texts",
       [](auto& a, auto& b) {
         return a.events.multi_mission.texts == b.events.multi_mission.texts;
       },
       [](GameSession& s) { s.events.multi_mission.texts[1] = "changed"; }},
      {"events.guild_school.answer_a",
       [](auto& a, auto& b) {
         return a.events.guild_school.answer_a == b.events.guild_school.answer_a;
       },
       [](GameSession& s) { s.events.guild_school.answer_a = "乙"; }},
      {"settings.settings_path",
       [](auto& a, auto& b) { return a.settings.settings_path == b.settings.settings_path; },
       [](GameSession& s) { s.settings.settings_path = "elsewhere.ini"; }},
      {"settings 宝箱清单",
       [](auto& a, auto& b) {
         // Setting parts compare through the accessors by key, because the record keeps its values
         // in one keyed table, not in named fields.
         return SettingText(a.settings, "宝箱清单") == SettingText(b.settings, "宝箱清单");
       },
       [](GameSession& s) { SetSettingText(s.settings, "宝箱清单", "别的"); }},
      {"settings 强化装备列表",
       [](auto& a, auto& b) {
         // The change writes an empty list. This differs from the filled {3, 17} and still shows
         // whether the original's list was touched.
         return SettingIntList(a.settings, "强化装备列表") ==
                SettingIntList(b.settings, "强化装备列表");
       },
       [](GameSession& s) { SetSettingIntList(s.settings, "强化装备列表", {}); }},
      {"settings 武学升级_",
       [](auto& a, auto& b) {
         // Flag 2 of the family was set true in FilledSession, so the change to false is a real
         // difference.
         return SettingFlag(a.settings, "武学升级_", 2) == SettingFlag(b.settings, "武学升级_", 2);
       },
       [](GameSession& s) { SetSettingFlag(s.settings, "武学升级_", 2, false); }},
  };
  return parts;
}

// Each part gets a fresh original, so a change made for one part cannot leak into the next part's
// check.
TEST(CopySession, DuplicatesValuesSoChangingTheCopyLeavesTheOriginal) {
  // A second FilledSession, never copied or changed, is the reference that the original is checked
  // against.
  const GameSession expected = FilledSession();
  for (const ValuePart& part : ValueParts()) {
    GameSession original = FilledSession();
    const std::shared_ptr<GameSession> copy = CopySession(original);
    // A null copy ends the test here rather than dereferencing it in the checks below.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(part.same(*copy, original)) << part.name << ": the copy did not take the value";
    part.change(*copy);
    // This proves the change really moves the compared member. Without it, a change that did
    // nothing would let the next check pass without showing the copy is separate.
    EXPECT_FALSE(part.same(*copy, original)) << part.name << ": the change reached nothing";
    EXPECT_TRUE(part.same(original, expected)) << part.name << ": the original changed";
  }
}

// The accessor returns a reference, so the same lambda reaches the field in the original and in
// the copy.
struct JsonPart {
  const char* name;
  std::function<JsonValue&(GameSession&)> field;
};

// The JSON members are expected to share one node between original and copy, the opposite of the
// value parts above.
TEST(CopySession, JsonFieldsShareTheirNodeWithTheOriginal) {
  const std::vector<JsonPart> parts = {
      {"battle.start_info", [](GameSession& s) -> JsonValue& { return s.battle.start_info; }},
      {"responses.shared_answer",
       [](GameSession& s) -> JsonValue& { return s.responses.shared_answer; }},
      {"responses.mail_list", [](GameSession& s) -> JsonValue& { return s.responses.mail_list; }},
      {"events.holy_land.enemies",
       [](GameSession& s) -> JsonValue& { return s.events.holy_land.enemies; }},
      {"events.ice_fire.ice_players",
       [](GameSession& s) -> JsonValue& { return s.events.ice_fire.ice_players; }},
      {"events.panning.items", [](GameSession& s) -> JsonValue& { return s.events.panning.items; }},
  };
  for (const JsonPart& part : parts) {
    GameSession original;
    // Parsing "{}" makes the field an object, so a member can be set on it through the copy.
    ASSERT_TRUE(protocol::JsonParse(part.field(original), "{}")) << part.name;
    const auto copy = CopySession(original);
    // The write goes through the copy. The read below goes through the original, and finding 7
    // there shows both refer to one node.
    ASSERT_EQ(protocol::JsonSetMember(part.field(*copy), "seen", int32_t{7}), 1) << part.name;
    const JsonValue member = protocol::JsonGetMember(part.field(original), "seen");
    EXPECT_EQ(protocol::JsonGetType(member), protocol::kJsonInt) << part.name;
    EXPECT_EQ(protocol::JsonAsInt(member), 7) << part.name;
  }
}

// The tactic table lives inside the settings record but is expected to be shared like the other
// JSON members.
TEST(CopySession, TacticTableIsSharedWithTheOriginal) {
  GameSession original;
  JsonValue table;
  ASSERT_TRUE(protocol::JsonParse(table, "{}"));
  SetSettingJson(original.settings, "战术设置", table);
  const auto copy = CopySession(original);
  // SettingJson's result is held in a local JsonValue. The check on the original still expects the
  // new member, so that value refers to the same node.
  JsonValue through_copy = SettingJson(copy->settings, "战术设置");
  protocol::JsonSetMember(through_copy, "锋矢阵", true);
  EXPECT_EQ(protocol::JsonHasMember(SettingJson(original.settings, "战术设置"), "锋矢阵"), 1);
}

// GameLink is only declared here; the links are stand-ins that are never used.
struct FakeLinks {
  // Each Link() uses the aliasing constructor. It shares ownership with owner and points at
  // owner's int, so every live link adds one to owner.use_count().
  std::shared_ptr<int> owner = std::make_shared<int>(0);
  std::shared_ptr<GameLink> Link() const {
    // shared_ptr equality compares the stored pointers, so any two Link() results compare equal.
    // This lets the tests check "is this our link" with a fresh Link().
    return std::shared_ptr<GameLink>(owner, reinterpret_cast<GameLink*>(owner.get()));
  }
  // Fills all three link slots, adding three references to owner.
  void ConnectAll(ConnectionRecord& c) const {
    c.game_link = Link();
    c.cross_link = Link();
    c.policy_link = Link();
  }
};

void ExpectNoLinks(const ConnectionRecord& c) {
  EXPECT_EQ(c.game_link, nullptr);
  EXPECT_EQ(c.cross_link, nullptr);
  EXPECT_EQ(c.policy_link, nullptr);
}

TEST(CopySession, CopyHoldsNoLinksAndTakesNoReference) {
  FakeLinks links;
  GameSession original;
  links.ConnectAll(original.connection);
  // Recorded after connecting, so it already counts the three links the original holds (4 in all).
  const long held = links.owner.use_count();

  const auto copy = CopySession(original);
  ExpectNoLinks(copy->connection);
  // An unchanged count shows the copy did not take, and then release, a reference to any of the
  // original's links.
  EXPECT_EQ(links.owner.use_count(), held);
  // The original keeps its link: copying must not clear the source.
  EXPECT_EQ(original.connection.game_link, links.Link());
}

// Callbacks, drop counters, busy marks and chat echo state belong to one session and are not
// carried into the copy.
TEST(CopySession, PerEntryGuardsStartEmpty) {
  GameSession original;
  original.after_battle.push_back([](GameSession&) {});
  original.after_battle_dropped = 3;
  original.busy_handlers["M.A"].busy = true;
  original.chat_echo.busy = true;
  original.chat_echo.repeated = {1, 2, 3};
  // An id past 2^53 must come back unchanged, which a trip through a double would not allow.
  original.player.player_id = 9007199254740993;

  const auto copy = CopySession(original);
  EXPECT_TRUE(copy->after_battle.empty());
  EXPECT_EQ(copy->after_battle_dropped, 0);
  EXPECT_TRUE(copy->busy_handlers.empty());
  EXPECT_FALSE(copy->chat_echo.busy);
  EXPECT_TRUE(copy->chat_echo.repeated.empty());
  EXPECT_EQ(copy->player.player_id, 9007199254740993);
  // The original's echo list still has its three entries, so the copy started empty without
  // clearing the source.
  EXPECT_EQ(original.chat_echo.repeated.size(), 3u);
}

// The source has no links, so null links after assignment show that the target's old links were
// replaced.
TEST(CopySession, AssigningASessionDropsTheTargetsLinks) {
  FakeLinks links;
  GameSession target;
  links.ConnectAll(target.connection);
  const GameSession source = FilledSession();

  target = source;
  ExpectNoLinks(target.connection);
  // A count back to 1, only links.owner itself, shows that assignment released all three
  // references the target held.
  EXPECT_EQ(links.owner.use_count(), 1);
  // The plain values were still assigned from the source.
  EXPECT_EQ(target.connection.host, "game.host");
  EXPECT_EQ(target.connection.game_buffer, (protocol::ReceiveBuffer{1, 2, 3}));
}

// Unlike a copy, a move keeps the links, so a moved session stays connected.
TEST(CopySession, MovingASessionKeepsItsLinks) {
  FakeLinks links;
  GameSession original;
  links.ConnectAll(original.connection);

  const GameSession moved = std::move(original);
  EXPECT_EQ(moved.connection.game_link, links.Link());
  EXPECT_EQ(moved.connection.cross_link, links.Link());
  EXPECT_EQ(moved.connection.policy_link, links.Link());
}

}  // namespace
}  // namespace session
