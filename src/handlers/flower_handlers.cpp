#include "handlers/flower_handlers.h"

#include <string_view>
#include <vector>

#include "app/log_writer.h"
#include "handlers/handler_busy_guard.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"
#include "link/send_and_wait.h"

namespace handlers {

namespace {

// A flower received while offline, copied out of the answer before anything waits.
struct OfflineFlower {
  int64_t id = 0;
  std::string nick_name;
  int32_t flower_type = 0;
};

std::string_view FlowerTypeText(int32_t flower_type) {
  switch (flower_type) {
    case 0:
      return "送你1朵鲜花";
    case 1:
      return "送你9朵鲜花";
    case 2:
      return "送你999朵鲜花";
    default:
      return {};
  }
}

void ReadOfflineFlowers(session::GameSession& session, const std::vector<OfflineFlower>& flowers) {
  std::string text;
  for (const OfflineFlower& flower : flowers) {
    text += flower.nick_name;
    text += FlowerTypeText(flower.flower_type);
    RequestFlowerReadFlower(session, flower.id);
  }
  if (!text.empty()) app::LogLine(session, "[送花]", text);
}

}  // namespace

void HandleFlowerResponse(session::GameSession& session, const std::string& action,
                          const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Get_flower_info", OnFlowerGetFlowerInfo},
      {"Get_offline_flower_info", OnFlowerGetOfflineFlowerInfo},
      {"Get_other_player_flower_info", IgnoreAnswer},
      {"Read_flower", IgnoreAnswer},
      {"Send", OnFlowerSend},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnFlowerGetFlowerInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Flower.Get_flower_info", answer);
}

void OnFlowerGetOfflineFlowerInfo(session::GameSession& session,
                                  const protocol::JsonValue& answer) {
  const protocol::JsonValue list = protocol::JsonGetMember(answer, "flowers");
  const int n = protocol::JsonArrayLength(list);
  if (n <= 0) return;
  std::vector<OfflineFlower> flowers;
  flowers.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue flower = protocol::JsonArrayElement(list, i);
    flowers.push_back(
        {ReadInt64(flower, "id"), ReadText(flower, "nick_name"), ReadInt(flower, "flower_type")});
  }
  // Each read waits; a list that arrives meanwhile is read after this one, not inside it.
  RunUnlessBusy(
      session, "Flower.Get_offline_flower_info",
      [flowers = std::move(flowers)](session::GameSession& s) { ReadOfflineFlowers(s, flowers); });
}

void OnFlowerSend(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  app::LogLine(session, "[鲜花]", "送花成功");
}

int RequestFlowerReadFlower(session::GameSession& session, int64_t id) {
  return protocol::SendRequestAndWait(session, "Flower", "Read_flower",
                                      RequestParams({{"id", id}}));
}

}  // namespace handlers
