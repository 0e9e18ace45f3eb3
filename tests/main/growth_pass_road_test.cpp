// The day's character growth in the real main window, offscreen: a stored login,
// 开始挂机, and the log box after the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main/pass_road.h"

namespace pass_road {
namespace {

using testing_support::FakeGameServer;
using testing_support::ReceivedRequest;

constexpr int32_t kBone = 1495;
constexpr int32_t kIron = 1551;

// Answers the n-th request of a kind with the n-th answer, later ones with the last.
void Sequence(PassRoad& r, const std::string& key, std::vector<std::string> answers) {
  auto next = std::make_shared<size_t>(0);
  r.f.game.On(
      key, [key, next, answers = std::move(answers)](FakeGameServer& g, const ReceivedRequest& q) {
        const size_t at = std::min(*next, answers.size() - 1);
        ++*next;
        g.SendToClient(q.client, g.Frame(key, answers[at]));
      });
}

// Soul lock: 250 soul points after the load, block 9 placed; blocks 1 and 2 (100 and
// 120) can be paid for, block 3 (50) no more.
void PlaySoulLock(PassRoad& r) {
  r.Table("SoulLockList",
          R"({'20':[20,3,'龙脉','{\'blocks\':[{\'id\':9,\'soul\':5,\'x\':7,\'y\':8},)"
          R"({\'id\':1,\'soul\':100,\'x\':1,\'y\':2},{\'id\':2,\'soul\':120,\'x\':3,\'y\':4},)"
          R"({\'id\':3,\'soul\':50,\'x\':5,\'y\':6}]}']})");
  r.Answer("Role.Get_main_role_data", "{'friend_point':0,'soul':250,'voucher':0}");
  Sequence(r, "Soul.Get_info",
           {"{'soul':250,'awake_state':0,'key':3,'blocks':[{'block_id':9,'x':7,'y':8}]}",
            "{'soul':30,'awake_state':0,'key':3,'blocks':[]}"});
  r.Answer("Soul.Activate_block", "{}");
  r.Answer("Soul.Save", "{}");
}

// Sword souls: two free draws, the second one's soul below the quality kept and devoured
// by the target (龙泉, level 2).
void PlaySwordSoul(PassRoad& r) {
  r.Feature("剑心");
  r.Save("免费拔剑品质", "1");
  r.Table("SwordSoulList",
          "{'101':[101,0,0,'青锋',0,1],'201':[201,0,0,'紫电',0,2],'301':[301,0,0,'龙泉',0,3]}");
  const auto soul = [](int pos, int id, int level) {
    return "{'pos':" + std::to_string(pos) + ",'sword_soul_id':" + std::to_string(id) +
           ",'level':" + std::to_string(level) + ",'exp':0}";
  };
  r.Answer("Sword_soul.Get_info",
           "{'kendo_level':0,'box_state':3,'fragment_num':0,'ingot_num':0,"
           "'free_num':2,'sword_souls':[" +
               soul(0, 301, 2) + "," + soul(1, 101, 1) + "," + soul(2, 201, 1) + "," +
               soul(3, 101, 12) + "],'unlock_storage_pos':0}");
  r.Answer("Sword_soul.Move", "{'level':4,'exp':0,'pos':0,'sword_soul_id':301}");
  Sequence(r, "Sword_soul.Draw",
           {"{'pos':1,'fragment_num':0,'box_state':1,'sword_soul_id':201}",
            "{'pos':3,'fragment_num':0,'box_state':5,'sword_soul_id':101}"});
}

// The bag: one beast bone and a stack of three psychic irons; array souls of quality 1
// are refined, a bone summons.
void PlayBagGrowth(PassRoad& r) {
  r.Feature("阵印");
  r.Feature("熔炼炉");
  r.Save("阵印召唤品质", "2");
  r.Table("ArraySoulList", "{'11':[11,'玄武印',0,2],'12':[12,'朱雀印',0,1]}");
  r.Answer("Item.Get_all_items",
           "{'items':[{'item_id':" + std::to_string(kBone) +
               ",'pos':8,'num':1,'strengthen_level':0,'is_private':0},{'item_id':" +
               std::to_string(kIron) +
               ",'pos':9,'num':3,'strengthen_level':0,'is_private':0}],'unlock_bag_pos':60,"
               "'unlock_storage_pos':20}");
  r.Answer("Array_soul.All_array_soul",
           "{'array_souls':[{'array_soul_id':12,'pos':3,'level':1,'skill_id':0},"
           "{'array_soul_id':11,'pos':4,'level':1,'skill_id':0}]}");
  r.Answer("Array_soul.Refine", "{'is_lucky':0}");
  r.Answer("Array_soul.General_call", "{'array_soul_id':12}");
  r.Answer("Ghost.Psychic_price", "{}");
  r.Answer("Ghost.General_call_psychic", "{}");
}

// Free paintings, two divinations and one forging left.
void PlayDailyGrowth(PassRoad& r) {
  r.Table("CyclePaintMasterList", "{'31':[31,'山水残卷'],'32':[32,'美人图']}");
  r.Answer("Cycle_paint_master.Info", "{'paint_num':1}");
  r.Answer("Cycle_paint_master.Paint", "{'ids':[{'id':31},{'id':32}]}");
  r.Answer("Sword_divination.Info", "{'times':0,'index':10}");
  Sequence(r, "Sword_divination.Divination", {"{'num':20}", "{'num':30}"});
  r.Answer("Awake.All_awake", "{'awakes':[]}");
  r.Answer("Awake.Forge_info", "{'double_num':0,'progress':0,'flowers':1}");
  r.Answer("Awake.Forge", "{}");
  r.Answer("Awake.Finish", "{}");
}

TEST(GrowthPassRoad, After开始挂机TheLogShowsTheDaysGrowth) {
  PassRoad r(
      {"Role.Get_main_role_data", "Awake.All_awake", "Awake.Forge_info", "Item.Get_all_items"});
  ASSERT_TRUE(r.f.loaded);
  r.On({"自动命锁", "自动免费拔剑", "自动阵印召唤", "自动免费作画", "自动玄铁熔炼", "自动剑卜",
        "自动晓月洞天"});
  PlaySoulLock(r);
  PlaySwordSoul(r);
  PlayBagGrowth(r);
  PlayDailyGrowth(r);
  r.PlayTownAndBattles();
  ASSERT_TRUE(r.Enter());
  ASSERT_TRUE(r.StartPass());

  EXPECT_EQ(r.MissingInOrder({"[帐号]开始挂机",
                              "[命锁]激活",
                              "[命锁]激活成功",
                              "[命锁]激活",
                              "[命锁]激活成功",
                              "[命锁]保存",
                              "[命锁]保存成功",
                              "[剑心]拔【阔剑】",
                              "[剑心]拔剑,获得:紫电",
                              "[剑心]拔【铁剑】",
                              "[剑心]拔剑,获得:青锋",
                              "[剑心]不符合品质,被龙泉吞噬",
                              "[阵印召唤]分解阵印：朱雀印",
                              "[阵印召唤]兽骨召唤",
                              "[阵印召唤]获得：朱雀印",
                              "[魔画大师]免费作画",
                              "[魔画大师]免费作画",
                              "[熔炼炉]精金玄铁熔炼",
                              "[熔炼炉]精金玄铁熔炼",
                              "[熔炼炉]精金玄铁熔炼",
                              "[剑卜]剑卜",
                              "[剑卜]剑卜",
                              "[晓月洞天]开始修炼",
                              "[晓月洞天]结束修炼"}),
            "")
      << r.Log();
  EXPECT_EQ(r.S().run_state.pass_busy, 0);
  r.Shoot("growth-pass.png");
}

}  // namespace
}  // namespace pass_road
