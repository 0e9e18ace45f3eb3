/*
 * Defines the fixed table of the 基本设置 section's rows and the lookups built on it. BuildRows lists
 * each key with its kind, flag count, default file text, control name, binding, whether it is
 * written at once, and the item bound of index rows. BasicSettingRows builds that table once and
 * hands out the same vector. SettingRowIndex maps a key to its position through a second, lazily
 * built map over that vector. BasicSettingFileKeys walks the rows in order and expands each flag
 * family into its numbered keys, which gives the file's key order.
 */
#include "session/setting_rows.h"

#include <unordered_map>

namespace session {

namespace {

using K = SettingKind;
using B = SettingBinding;

// Row order matters. It is the order in which loading and saving visit keys, and SettingRowIndex
// returns positions into it that the accessors use as indexes into SettingsRecord::basic, so
// inserting a row shifts every later row's position. Aggregate initialisation fills SettingRow's
// fields in declaration order. A row that omits the last value leaves items at 0, and SettingIndex
// then refuses it as an index row.
std::vector<SettingRow> BuildRows() {
  // Only 自动重连, 重连间隔 and 战斗速度 set written_at_once. Rows with an empty control use kNone and have no
  // widget, so they keep their value only through the file. Defaults are file text: booleans as 真
  // or 假, numbers as decimal text such as "-1", times as "22:00", int lists as "", and the tactic
  // table as "{  }". A family's default, such as 真 for the ten flags of 配合升级_, applies to each of
  // its flags.
  return {
      {"自动重连", K::kBool, 0, "假", "设置_掉线重连框", B::kTick, true},
      {"重连间隔", K::kInt, 0, "0", "设置_重连间隔框", B::kNumber, true},
      {"重连次数", K::kInt, 0, "-1", "", B::kNone, false},
      {"暂停时间", K::kInt, 0, "0", "", B::kNone, false},
      {"战斗速度", K::kInt, 0, "2", "设置_战斗加速滑块条", B::kSlider, true},
      {"自动开启宝箱", K::kBool, 0, "假", "设置_开启宝箱框", B::kTick, false},
      {"宝箱清单", K::kText, 0, "", "宝箱_清单框", B::kText, false},
      {"自动出售物品", K::kBool, 0, "假", "设置_出售物品框", B::kTick, false},
      {"出售清单", K::kText, 0, "", "出售_清单框", B::kText, false},
      {"自动入库", K::kBool, 0, "假", "设置_入库框", B::kTick, false},
      {"入库清单", K::kText, 0, "", "入库_清单框", B::kText, false},
      {"自动处理邮件", K::kBool, 0, "假", "设置_领取邮件附件框", B::kTick, false},
      {"自动主线任务", K::kBool, 0, "假", "设置_主线任务框", B::kTick, false},
      {"自动支线任务", K::kBool, 0, "假", "设置_支线任务框", B::kTick, false},
      {"自动NPC对话", K::kBool, 0, "真", "设置_NPC对话框", B::kTick, false},
      {"自动烹饪美食", K::kBool, 0, "真", "设置_烹饪美食框", B::kTick, false},
      {"自动名人膜拜", K::kBool, 0, "真", "设置_名人膜拜框", B::kTick, false},
      {"膜拜人名", K::kText, 0, "", "设置_膜拜人名框", B::kText, false},
      {"自动每日签到", K::kBool, 0, "真", "设置_每日签到框", B::kTick, false},
      {"自动开元通宝", K::kBool, 0, "真", "设置_开元通宝框", B::kTick, false},
      {"自动打坐练功", K::kBool, 0, "真", "设置_打坐练功框", B::kTick, false},
      {"自动日常奖励", K::kBool, 0, "真", "设置_日常奖励框", B::kTick, false},
      {"自动排行奖励", K::kBool, 0, "真", "设置_排行奖励框", B::kTick, false},
      {"自动十二剑道", K::kBool, 0, "真", "设置_十二剑道框", B::kTick, false},
      {"自动好友送花", K::kBool, 0, "真", "设置_好友送花框", B::kTick, false},
      {"好友送花名单", K::kText, 0, "", "设置_好友送花列表框", B::kItemText, false},
      {"自动日常悬赏", K::kBool, 0, "真", "设置_日常悬赏框", B::kTick, false},
      {"日常悬赏等级", K::kInt, 0, "10", "设置_日常悬赏等级框", B::kNumber, false},
      {"自动限时击杀", K::kBool, 0, "真", "设置_限时击杀框", B::kTick, false},
      {"自动竞速通缉", K::kBool, 0, "假", "设置_竞速通缉框", B::kTick, false},
      {"自动江湖风云", K::kBool, 0, "假", "设置_江湖风云框", B::kTick, false},
      {"自动绝望之地", K::kBool, 0, "假", "设置_绝望之地框", B::kTick, false},
      {"绝望之地关卡", K::kInt, 0, "0", "设置_绝望之地关卡框", B::kItemValue, false},
      {"绝望之地关卡2", K::kInt, 0, "0", "设置_绝望之地关卡框2", B::kItemValue, false},
      {"自动斩妖", K::kBool, 0, "真", "设置_斩妖框", B::kTick, false},
      {"斩妖任务", K::kBool, 0, "真", "设置_斩妖任务框", B::kTick, false},
      {"斩妖紫金", K::kBool, 0, "真", "设置_斩妖紫金框", B::kTick, false},
      {"斩妖邀请好友", K::kBool, 0, "假", "设置_斩妖邀请框", B::kTick, false},
      {"斩妖好友ID", K::kInt64, 0, "0", "设置_斩妖好友列表框", B::kItemValue, false},
      {"斩妖接受邀请", K::kBool, 0, "假", "设置_斩妖接受邀请框", B::kTick, false},
      {"自动试炼", K::kBool, 0, "真", "设置_试炼框", B::kTick, false},
      {"试练副本", K::kInt, 0, "0", "设置_试练副本框", B::kItemValue, false},
      {"试练元宝重置", K::kBool, 0, "假", "设置_试炼元宝重置框", B::kTick, false},
      {"自动影界", K::kBool, 0, "真", "设置_影界框", B::kTick, false},
      {"影界城市", K::kInt, 0, "0", "设置_影界城市框", B::kItemValue, false},
      {"影界加2次", K::kBool, 0, "假", "设置_影界加2次框", B::kTick, false},
      {"自动魂侍分解", K::kBool, 0, "假", "设置_魂侍分解框", B::kTick, false},
      {"自动魔画作画", K::kBool, 0, "假", "设置_颜料作画框", B::kTick, false},
      {"魔画高级作画", K::kBool, 0, "假", "设置_高级颜料框", B::kTick, false},
      {"魔画作画类别", K::kInt, 0, "0", "设置_颜料作画类别框", B::kIndex, false, 6},
      {"自动魔画挑战", K::kBool, 0, "真", "设置_魔画挑战框", B::kTick, false},
      {"自动英雄帖寻访", K::kBool, 0, "假", "设置_英雄帖寻访框", B::kTick, false},
      {"自动灵符培养", K::kBool, 0, "假", "设置_灵符培养框", B::kTick, false},
      {"灵符培养伙伴", K::kInt, 0, "0", "设置_灵符培养伙伴框", B::kItemValue, false},
      {"自动抓越狱兔", K::kBool, 0, "真", "设置_抓越狱兔框", B::kTick, false},
      {"自动命锁", K::kBool, 0, "真", "设置_命锁框", B::kTick, false},
      {"自动比武场", K::kBool, 0, "真", "设置_比武场框", B::kTick, false},
      {"自动免费拔剑", K::kBool, 0, "假", "设置_免费拔剑框", B::kTick, false},
      {"免费拔剑品质", K::kInt, 0, "0", "设置_免费拔剑品质框", B::kIndex, false, 4},
      {"自动阵印召唤", K::kBool, 0, "假", "设置_阵印召唤框", B::kTick, false},
      {"阵印召唤品质", K::kInt, 0, "0", "设置_阵印召唤品质框", B::kIndex, false, 3},
      {"自动玄铁熔炼", K::kBool, 0, "假", "设置_玄铁熔炼框", B::kTick, false},
      {"自动免费作画", K::kBool, 0, "假", "设置_免费作画框", B::kTick, false},
      {"自动剑卜", K::kBool, 0, "假", "设置_剑卜框", B::kTick, false},
      {"自动晓月洞天", K::kBool, 0, "假", "设置_晓月洞天修炼框", B::kTick, false},
      {"自动采金热", K::kBool, 0, "假", "设置_采金热框", B::kTick, false},
      {"自动强化装备", K::kBool, 0, "真", "设置_强化装备框", B::kTick, false},
      {"强化平均模式", K::kBool, 0, "假", "设置_强化平均框", B::kTick, false},
      {"强化装备列表", K::kIntList, 0, "", "设置_强化列表框", B::kValueList, false},
      {"自动英雄装备升级", K::kBool, 0, "真", "设置_英雄装备升级框", B::kTick, false},
      {"自动训练升级", K::kBool, 0, "真", "设置_训练升级框", B::kTick, false},
      {"训练高级类型", K::kBool, 0, "假", "设置_训练高级升级框", B::kTick, false},
      {"训练伙伴列表", K::kIntList, 0, "", "设置_训练队友框", B::kValueList, false},
      {"自动配合升级", K::kBool, 0, "真", "设置_配合升级框", B::kTick, false},
      {"配合升级_", K::kFlags, 10, "真", "设置_配合列表框", B::kRows, false},
      {"自动基础功升级", K::kBool, 0, "假", "设置_基础功升级框", B::kTick, false},
      {"基础功伙伴", K::kIntList, 0, "", "设置_基础功队友框", B::kValueList, false},
      {"自动守护圣地", K::kBool, 0, "真", "设置_守护圣地框", B::kTick, false},
      {"守护圣地延时", K::kInt, 0, "3", "设置_守护圣地延时框", B::kIndex, false, 11},
      {"守护圣地场次", K::kInt, 0, "1", "设置_守护圣地场次框", B::kIndex, false, 4},
      {"守护圣地秒CD", K::kBool, 0, "假", "", B::kNone, false},
      {"守护圣地BOSS", K::kInt, 0, "0", "设置_守护圣地BOSS框", B::kIndex, false, 5},
      {"守护圣地移动", K::kBool, 0, "假", "设置_守护圣地移动框", B::kTick, false},
      {"自动多人关卡", K::kBool, 0, "真", "设置_多人关卡框", B::kTick, false},
      {"多人副本类型", K::kInt, 0, "0", "设置_多人关卡列表框", B::kItemValue, false},
      {"自动跨服双龙决", K::kBool, 0, "真", "设置_跨服双龙决框", B::kTick, false},
      {"双龙决转竞技队", K::kBool, 0, "假", "设置_跨服双龙决竞技框", B::kTick, false},
      {"自动华山论剑", K::kBool, 0, "真", "设置_华山论剑框", B::kTick, false},
      {"自动剑气之争", K::kBool, 0, "真", "设置_剑气之争框", B::kTick, false},
      {"自动兔帮踢馆", K::kBool, 0, "假", "设置_兔帮踢馆框", B::kTick, false},
      {"兔帮踢馆延时", K::kInt, 0, "0", "设置_兔帮踢馆延时框", B::kIndex, false, 11},
      {"自动跨服战场", K::kBool, 0, "假", "设置_跨服战场框", B::kTick, false},
      {"自动帮派战", K::kBool, 0, "真", "设置_帮派战框", B::kTick, false},
      {"自动跨服巅峰", K::kBool, 0, "真", "设置_巅峰对决框", B::kTick, false},
      {"自动与谁争锋", K::kBool, 0, "假", "设置_与谁争锋框", B::kTick, false},
      {"活动计划外", K::kBool, 0, "假", "设置_活动计划外框", B::kTick, false},
      {"自动城市副本扫荡", K::kBool, 0, "假", "设置_城市副本扫荡框", B::kTick, false},
      {"扫荡城市副本", K::kInt, 0, "0", "设置_城市副本列表框", B::kItemValue, false},
      {"城市副本开始体力", K::kInt, 0, "20", "设置_城市副本开始体力框", B::kNumber, false},
      {"城市副本预留体力", K::kInt, 0, "5", "设置_城市副本预留体力框", B::kNumber, false},
      {"城市副本定时", K::kBool, 0, "假", "设置_城市副本定时框", B::kTick, false},
      {"城市副本时间", K::kText, 0, "22:00", "设置_城市副本时间框", B::kText, false},
      {"自动英雄副本推图", K::kBool, 0, "假", "设置_英雄副本推图框", B::kTick, false},
      {"英雄副本扫荡", K::kBool, 0, "假", "设置_英雄副本扫荡框", B::kTick, false},
      {"英雄开始副本", K::kInt, 0, "0", "设置_英雄开始副本列表框", B::kItemValue, false},
      {"英雄副本定时", K::kBool, 0, "假", "设置_英雄副本定时框", B::kTick, false},
      {"英雄副本时间", K::kText, 0, "22:00", "设置_英雄副本时间框", B::kText, false},
      {"自动宝藏密境", K::kBool, 0, "假", "设置_宝藏密境框", B::kTick, false},
      {"宝藏密境副本", K::kInt, 0, "0", "设置_宝藏密境列表框", B::kItemValue, false},
      {"宝藏密境开始体力", K::kInt, 0, "40", "设置_宝藏密境开始体力框", B::kNumber, false},
      {"宝藏密境预留体力", K::kInt, 0, "5", "设置_宝藏密境预留体力框", B::kNumber, false},
      {"宝藏密境定时", K::kBool, 0, "假", "设置_宝藏密境定时框", B::kTick, false},
      {"宝藏密境时间", K::kText, 0, "22:00", "设置_宝藏密境时间框", B::kText, false},
      {"自动天下无双", K::kBool, 0, "假", "设置_天下无双框", B::kTick, false},
      {"天下无双定时", K::kBool, 0, "假", "设置_天下无双定时框", B::kTick, false},
      {"天下无双时间", K::kText, 0, "21:00", "设置_天下无双时间框", B::kText, false},
      {"自动黑市铜钱购买", K::kBool, 0, "假", "设置_黑市铜币购买框", B::kTick, false},
      {"自动黑市元宝购买", K::kBool, 0, "假", "设置_黑市元宝购买框", B::kTick, false},
      {"黑市物品清单", K::kText, 0, "阅历值,声望,友情点", "设置_黑市物品清单框", B::kText, false},
      {"自动杂货商礼券购买", K::kBool, 0, "假", "设置_杂货商礼券购买框", B::kTick, false},
      {"杂货商礼券商品_", K::kFlags, 13, "假", "设置_杂货商礼券商品框", B::kRows, false},
      {"自动帮派上香", K::kBool, 0, "真", "设置_帮派上香框", B::kTick, false},
      {"帮派上香类别", K::kInt, 0, "0", "设置_帮派上香类别框", B::kIndex, false, 3},
      {"自动帮派捐献", K::kBool, 0, "假", "设置_帮派捐献框", B::kTick, false},
      {"帮派捐献额度", K::kInt, 0, "1000", "设置_帮派捐献额度框", B::kNumber, false},
      {"自动帮派学院", K::kBool, 0, "假", "设置_帮派学院框", B::kTick, false},
      {"帮派学院延时", K::kInt, 0, "0", "设置_帮派学院延时框", B::kIndex, false, 6},
      {"自动武学升级", K::kBool, 0, "真", "设置_武学升级框", B::kTick, false},
      {"武学升级_", K::kFlags, 10, "真", "设置_武学列表框", B::kRows, false},
      {"自动护送运镖", K::kBool, 0, "真", "设置_护送运镖框", B::kTick, false},
      {"护送宝船船票", K::kBool, 0, "假", "设置_护送宝船船票框", B::kTick, false},
      {"护送宝船元宝", K::kBool, 0, "假", "设置_护送宝船元宝框", B::kTick, false},
      {"护送运镖定时", K::kBool, 0, "假", "设置_护送运镖定时框", B::kTick, false},
      {"护送运镖时间", K::kText, 0, "22:00", "设置_护送运镖时间框", B::kText, false},
      {"自动拦截运镖", K::kBool, 0, "假", "设置_拦截运镖框", B::kTick, false},
      {"拦截商船_", K::kFlags, 5, "真", "设置_拦截镖船框", B::kRows, false},
      {"拦截等级1", K::kInt, 0, "20", "设置_拦截等级框1", B::kNumber, false},
      {"拦截等级2", K::kInt, 0, "200", "设置_拦截等级框2", B::kNumber, false},
      {"拦截名单类别", K::kInt, 0, "0", "设置_拦截名单类别框", B::kIndex, false, 2},
      {"拦截指定名单", K::kText, 0, "", "设置_拦截指定名单框", B::kText, false},
      {"拦截帮派类别", K::kInt, 0, "0", "设置_拦截帮派类别框", B::kIndex, false, 2},
      {"拦截指定帮派", K::kText, 0, "", "设置_拦截指定帮派框", B::kText, false},
      {"拦截排除本帮", K::kBool, 0, "真", "设置_拦截排除本帮框", B::kTick, false},
      {"自动战术切换", K::kBool, 0, "假", "设置_战术切换框", B::kTick, false},
      {"战术设置", K::kTactics, 0, "{  }", "设置_战术列表框", B::kTactics, false},
      // The battlefield's mine choice (0 any mine) and its attack switch, kept with the
      // account's other settings so that a choice survives the next login.
      {"跨服战场矿点", K::kInt, 0, "0", "设置_跨服战场矿点框", B::kIndex, false, 6},
      {"跨服战场主动PK", K::kBool, 0, "假", "设置_跨服战场主动PK框", B::kTick, false},
  };
}

}  // namespace

// The function-local static is built on the first call, which the standard makes thread-safe, and
// every caller then shares this vector. Its string_views point at string literals, so they stay
// valid for the whole program.
const std::vector<SettingRow>& BasicSettingRows() {
  static const std::vector<SettingRow> rows = BuildRows();
  return rows;
}

int SettingRowIndex(std::string_view key) {
  // The map's keys are string_views into the static rows, so they outlive the map. If a key
  // appeared twice, emplace would keep its first position.
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> map;
    const auto& rows = BasicSettingRows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) map.emplace(rows[i].key, i);
    return map;
  }();
  // A key that matches no row gives -1, and so does a numbered family key such as 配合升级_3. Families
  // are found only by their prefix.
  auto it = index.find(key);
  return it == index.end() ? -1 : it->second;
}

// Appends n in decimal with no padding: flag 3 of 配合升级_ is 配合升级_3, and flag 10 is 配合升级_10. The
// caller keeps n within 1..flag_count, since it is not checked here.
std::string SettingFlagKey(const SettingRow& row, int n) {
  return std::string(row.key) + std::to_string(n);
}

// Gives one key per ordinary row and flag_count keys per family, in row order. The list is
// therefore longer than the row table by flag_count - 1 per family: the four families here (10,
// 13, 10 and 5 flags) add 9, 12, 9 and 4 keys.
std::vector<std::string> BasicSettingFileKeys() {
  std::vector<std::string> keys;
  for (const SettingRow& row : BasicSettingRows()) {
    if (row.kind == SettingKind::kFlags) {
      // Numbering runs from 1 to flag_count inclusive, matching the 1-based n of SettingFlag and
      // SettingFlagKey.
      for (int n = 1; n <= row.flag_count; ++n) keys.push_back(SettingFlagKey(row, n));
    } else {
      // Builds an owning std::string from the string_view, so the returned keys carry their own
      // text.
      keys.emplace_back(row.key);
    }
  }
  return keys;
}

}  // namespace session
