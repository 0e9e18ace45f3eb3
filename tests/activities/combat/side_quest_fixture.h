/*
 * Builds the side-quest state the combat tests need on top of QuestFixture. The constructor turns
 * the 自动支线任务 setting on, marks the character in town and writes an ItemList table. Quests writes
 * the SideQuestList table from SideQuest rows, and Held stores a side-quest list answer in the
 * session's responses. HeldIds reads back what the session holds, and ItemsSent reads back what
 * the routines sent to the fake server.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "activities/combat/quest_fixture.h"

namespace combat::testing {

// A SideQuestList row: town, name, kind, mission, enemy role, item, item type, reward,
// challenge mission, target.
struct SideQuest {
  // Written both as the row's key in SideQuestList and as its column 0.
  int id = 0;
  // Column 1; every row is in town 7 unless a test sets it.
  int town = 7;
  std::string name;
  int kind = 0;
  int mission = 0;
  int role = 0;
  int item = 0;
  int item_type = 0;
  int reward = 0;
  int challenge = 0;
  int target = 0;
};

// Side quests on the quest fixture's missions: a bag of items, a list as the server
// keeps it, and the tables.
struct SideQuestFixture : QuestFixture {
  SideQuestFixture() {
    // Without a session the fixture stays bare, which is why each test first checks a.s with
    // ASSERT_TRUE.
    if (!s) return;
    Setting("自动支线任务", true);
    S().run_state.side_quests_done = 1;
    S().run_state.in_town = 1;
    // Each row starts with its item id. 9200 and 9300 differ in the second column, which the
    // strengthen tests use to tell the quest's item type from another type.
    Table("ItemList",
          "{'9001':[9001,1,0,0,'草药'],'9100':[9100,2,0,0,'铁剑'],"
          "'9200':[9200,2,0,0,'护甲'],'9300':[9300,3,0,0,'玄铁']}");
  }

  void Quests(const std::vector<SideQuest>& quests) {
    std::string table = "{";
    for (const SideQuest& q : quests) {
      // The table starts as "{", so a size above 1 means a row is already in and a comma must go
      // first. Each row is 18 columns wide with only the listed columns set, and the name goes in
      // single-quoted.
      table += (table.size() > 1 ? "," : "") + std::string("'") + std::to_string(q.id) + "':" +
               session::Row(18, {{0, std::to_string(q.id)},
                                 {1, std::to_string(q.town)},
                                 {2, "'" + q.name + "'"},
                                 {5, std::to_string(q.kind)},
                                 {7, std::to_string(q.mission)},
                                 {8, std::to_string(q.role)},
                                 {9, std::to_string(q.item)},
                                 {11, std::to_string(q.item_type)},
                                 {12, std::to_string(q.reward)},
                                 {13, std::to_string(q.challenge)},
                                 {14, std::to_string(q.target)}});
    }
    // An empty vector still writes a table, "{}".
    Table("SideQuestList", table + "}");
  }

  // The held list as a list answer's members: (id, value, state) each.
  static std::string ListText(const std::vector<std::vector<int>>& entries) {
    std::string list;
    for (const auto& e : entries) {
      // For {{2003, 4, 1}} this yields
      // {'side_quests':[{'side_quest_id':2003,'value':4,'state':1}]}; each entry needs at least
      // three ints.
      list += (list.empty() ? "" : ",") + std::string("{'side_quest_id':") + std::to_string(e[0]) +
              ",'value':" + std::to_string(e[1]) + ",'state':" + std::to_string(e[2]) + "}";
    }
    return "{'side_quests':[" + list + "]}";
  }
  void Held(const std::vector<std::vector<int>>& entries) {
    // Replaces whatever side-quest list the session held, so the routine under test sees exactly
    // these entries.
    S().responses.side_quests = Json(ListText(entries));
  }
  std::vector<int64_t> HeldIds() {
    std::vector<int64_t> ids;
    const protocol::JsonValue list =
        protocol::JsonGetMember(S().responses.side_quests, "side_quests");
    for (int i = 0; i < protocol::JsonArrayLength(list); ++i) {
      ids.push_back(
          protocol::JsonMemberInt64(protocol::JsonArrayElement(list, i), "side_quest_id"));
    }
    return ids;
  }
  // The items of every request of a kind, as (pos, num) pairs.
  std::vector<std::vector<std::pair<int64_t, int64_t>>> ItemsSent(const std::string& key) {
    std::vector<std::vector<std::pair<int64_t, int64_t>>> sent;
    // One inner vector per request of key, in the order All gives them. No such request yields an
    // empty outer vector, which the tests compare against std::vector<Items>{}.
    for (const protocol::JsonValue& fields : All(key)) {
      std::vector<std::pair<int64_t, int64_t>> items;
      const protocol::JsonValue list = protocol::JsonGetMember(fields, "items");
      for (int i = 0; i < protocol::JsonArrayLength(list); ++i) {
        const protocol::JsonValue item = protocol::JsonArrayElement(list, i);
        items.emplace_back(protocol::JsonMemberInt64(item, "pos"),
                           protocol::JsonMemberInt64(item, "num"));
      }
      sent.push_back(items);
    }
    return sent;
  }
};

}  // namespace combat::testing
