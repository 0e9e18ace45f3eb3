/*
 * Routes soul-lock answers through a name table. Activating a block and saving both raise answered
 * and log under the shared tag. The info answer is kept whole, and its soul count updates the
 * player. Awake grids are known but ignored.
 */
#include "handlers/soul_handlers.h"

#include "app/log_writer.h"
#include "handlers/handler_family.h"

namespace handlers {

namespace {

// A single tag is shared by both log lines in this file.
constexpr std::string_view kTag = "[命锁]";

}  // namespace

void HandleSoulResponse(session::GameSession& session, const std::string& action,
                        const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"Activate_block", OnSoulActivateBlock},
      {"Get_awake_grids", IgnoreAnswer},
      {"Get_info", OnSoulGetInfo},
      {"Save", OnSoulSave},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnSoulActivateBlock(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  app::LogLine(session, kTag, "激活成功");
}

void OnSoulGetInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepAnswer(session.responses.soul_info, answer);
  // The same soul field is also written by Role's main-data handler, so the last of the two
  // answers wins.
  session.player.soul = ReadInt(answer, "soul");
}

void OnSoulSave(session::GameSession& session, const protocol::JsonValue&) {
  session.responses.answered = 1;
  app::LogLine(session, kTag, "保存成功");
}

}  // namespace handlers
