/*
 * Builds the inputs the benchmarks share: the carried protocol definition, loaded once into tables
 * and once inflated to text, each cached in a function-local static so later calls reuse it; fixed
 * sample answers and requests as the reference codec's structs; and the requests rewritten as the
 * single-quoted parameter text the program's encoder takes. Set-up failures end the process
 * through Fail, so no benchmark runs without the definition.
 */
#include "bench_data.h"

#include <cstdio>
#include <cstdlib>

#include "protocol/json_value.h"
#include "protocol/protocol_lookup.h"

namespace bench {

namespace {

// Exits with status 1 instead of returning, so a failure during registration stops the whole run
// before anything is timed.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
  std::exit(1);
}

}  // namespace

const protocol::ProtocolDefinitions& CarriedDefinitions() {
  // The lambda runs only on the first call. A parse failure ends the process, so every caller
  // receives tables built from a parsed document.
  static const protocol::ProtocolDefinitions defs = [] {
    protocol::ProtocolDefinitions loaded;
    protocol::JsonValue document;
    if (!protocol::ParseProtocolDocument(protocol::BuiltInProtocolDefinition(), document)) {
      Fail("the carried definition does not load");
    }
    protocol::LoadProtocolTables(loaded, document);
    return loaded;
  }();
  return defs;
}

const std::string& CarriedDefinitionText() {
  static const std::string text = [] {
    const auto bytes = protocol::InflateBytes(protocol::BuiltInProtocolDefinition());
    // An empty inflation counts as failure, so the cached text is never empty.
    if (bytes.empty()) Fail("the carried definition does not inflate");
    return std::string(bytes.begin(), bytes.end());
  }();
  return text;
}

// The middle value, 678901, is the one decode_bench expects to read back under the name soul.
MainRoleData SampleMainRoleData() { return {12345, 678901, 2345}; }

TownEnter SampleTownEnter() {
  TownEnter t;
  t.player_id = 3000012345;
  t.at_y = 420;
  t.pet_id = 7;
  t.at_x = 1280;
  t.nickname = "无名剑客";
  t.role_id = 3;
  t.level = 86;
  t.fashion_id = 12;
  t.weapon_id = 2041;
  t.group_name = "天下第一帮";
  return t;
}

// Four attacker and four defender slots, then 8 * scale results, each with one action of two
// targets, each target with one effect holding one buff. With scale 1 the last result is i = 7;
// its second target (t = 1) carries buff id 30 + 1 = 31, which decode_bench reads at
// results.7.actions.0.targets.1.effects.0.buffs.0.buff_id.
NextRound SampleNextRound(int scale) {
  NextRound round;
  round.status = 1;
  round.now_round = 4;
  for (int i = 0; i < 4; ++i) {
    round.attacker_job_indexs.push_back({3000012345 + i, static_cast<int8_t>(i)});
    round.defender_job_indexs.push_back({3000099999 - i, static_cast<int8_t>(i)});
  }
  for (int i = 0; i < 8 * scale; ++i) {
    RoundResult result;
    result.is_attacker = static_cast<int8_t>(i % 2);
    result.position = static_cast<int8_t>(i % 9);
    result.momentum = static_cast<int16_t>(100 + i);
    Action action;
    action.skill_id = static_cast<int16_t>(200 + i);
    for (int t = 0; t < 2; ++t) {
      Target target;
      // Targets sit on the side opposite their result's side, which alternates with i % 2.
      target.is_attacker = static_cast<int8_t>(1 - i % 2);
      target.position = static_cast<int8_t>(t);
      target.health = 150000 - 1000 * i;
      target.momentum = static_cast<int16_t>(50 * t);
      Effect effect;
      effect.effect_type = 1;
      effect.value = -1000 - i;
      effect.buffs.push_back({static_cast<int16_t>(30 + t), 15, 2});
      target.effects.push_back(effect);
      action.targets.push_back(target);
    }
    result.actions.push_back(action);
    round.results.push_back(result);
  }
  return round;
}

LoginRequest SampleLogin() {
  LoginRequest login;
  login.unixtime = 1424999999;
  login.platform_regdate = 1400000000;
  login.client = "web";
  login.hashcode = "3f2a9c0b5d7e8f1a2b3c4d5e6f708192";
  login.source = "portal";
  login.username = "张三";
  login.mix_id = 777;
  login.addicted = 0;
  return login;
}

SortItemRequest SampleSortItem() {
  SortItemRequest sort;
  sort.is_bag = 1;
  for (int i = 0; i < 12; ++i) {
    SortedItem item;
    item.item_id = static_cast<int16_t>(1000 + i);
    // Each item gets two position records, built from (5, i) and (3, i + 20), so twelve items
    // carry 24 records.
    item.original_pos_infos = {{5, static_cast<int16_t>(i)}, {3, static_cast<int16_t>(i + 20)}};
    item.num = 8;
    sort.items.push_back(item);
  }
  return sort;
}

// String fields go between single quotes as they are, with no escaping; none of the sample strings
// contains a quote.
std::string LoginParams(const LoginRequest& r) {
  return "{'unixtime':" + std::to_string(r.unixtime) +
         ",'platform_regdate':" + std::to_string(r.platform_regdate) + ",'client':'" + r.client +
         "','hashcode':'" + r.hashcode + "','source':'" + r.source + "','username':'" + r.username +
         "','mix_id':" + std::to_string(r.mix_id) + ",'addicted':" + std::to_string(r.addicted) +
         "}";
}

// Commas are written only between elements, so an empty items or position list prints as [].
std::string SortItemParams(const SortItemRequest& r) {
  std::string text = "{'is_bag':" + std::to_string(r.is_bag) + ",'items':[";
  for (std::size_t i = 0; i < r.items.size(); ++i) {
    const SortedItem& item = r.items[i];
    if (i > 0) text += ',';
    text += "{'item_id':" + std::to_string(item.item_id) + ",'original_pos_infos':[";
    for (std::size_t j = 0; j < item.original_pos_infos.size(); ++j) {
      if (j > 0) text += ',';
      text += "{'num':" + std::to_string(item.original_pos_infos[j].num) +
              ",'pos':" + std::to_string(item.original_pos_infos[j].pos) + "}";
    }
    text += "],'num':" + std::to_string(item.num) + "}";
  }
  return text + "]}";
}

}  // namespace bench
