#include "handlers/equipment_handlers.h"

#include <vector>

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

void HandleEquipmentResponse(session::GameSession& session, const std::string& action,
                             const protocol::JsonValue& answer) {
  if (action == "Get_all_strengthen_queues") {
    return OnEquipmentGetAllStrengthenQueues(session, answer);
  }
  if (action == "Making") return OnEquipmentMaking(session, answer);
  if (action == "Strengthen") return OnEquipmentStrengthen(session, answer);
}

void OnEquipmentGetAllStrengthenQueues(session::GameSession& session,
                                       const protocol::JsonValue& answer) {
  const protocol::JsonValue queues = protocol::JsonGetMember(answer, "queues");
  const int n = protocol::JsonArrayLength(queues);
  std::vector<int32_t> cooldowns(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const protocol::JsonValue queue = protocol::JsonArrayElement(queues, i);
    const int32_t queue_id = ReadInt(queue, "queue_id");
    // Queues are numbered from 1; an id outside the list has no place in it.
    if (queue_id < 1 || queue_id > n) continue;
    cooldowns[static_cast<size_t>(queue_id - 1)] =
        ClampedCountdown(session, ReadReal(queue, "cool_time"));
  }
  session.timers.strengthen_cooldowns = std::move(cooldowns);
}

void OnEquipmentMaking(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
}

void OnEquipmentStrengthen(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.number = Countdown(session, ReadReal(answer, "cool_time"));
  session.responses.event = ReadInt(answer, "event");
  session.responses.answered = 1;
  app::LogLine(session, "[装备]", "强化成功!");
}

}  // namespace handlers
