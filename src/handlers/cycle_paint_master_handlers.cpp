#include "handlers/cycle_paint_master_handlers.h"

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"

namespace handlers {

void HandleCyclePaintMasterResponse(session::GameSession& session, const std::string& action,
                                    const protocol::JsonValue& answer) {
  if (action == "Info") return OnCyclePaintMasterInfo(session, answer);
  if (action == "Paint") return OnCyclePaintMasterPaint(session, answer);
}

void OnCyclePaintMasterInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  session.counters.free_paintings = static_cast<int32_t>(int64_t{3} - ReadInt(answer, "paint_num"));
  session.responses.answered = 1;
}

void OnCyclePaintMasterPaint(session::GameSession& session, const protocol::JsonValue& answer) {
  const protocol::JsonValue ids = protocol::JsonGetMember(answer, "ids");
  std::string got;
  const int n = protocol::JsonArrayLength(ids);
  for (int i = 0; i < n; ++i) {
    const int64_t id = ReadInt64(protocol::JsonArrayElement(ids, i), "id");
    got += GameDataText("CyclePaintMasterList", id, 1) + ";";
  }
  app::LogLine(session, "[魔画大师]", "作画,获得:" + got);
}

}  // namespace handlers
