/*
 * Turns Paint answers into log lines and kept state. The switch picks a handler by action name.
 * General_paint and Ingot_paint set answered and log the names of the fragments gained, and Info
 * keeps its answer in the first shared slot. FragmentName finds each name in the PaintList game
 * data by the fragment's paint_id.
 */
#include "handlers/paint_handlers.h"

#include "app/log_writer.h"
#include "handlers/game_data_lookup.h"
#include "handlers/handler_family.h"
#include "handlers/shared_answer_slot.h"

namespace handlers {

namespace {

constexpr std::string_view kTag = "[魔画]";

// A fragment without a row names nothing.
std::string FragmentName(const protocol::JsonValue& paint) {
  const int64_t id = ReadInt64(paint, "paint_id");
  if (protocol::JsonGetType(GameDataRow("PaintList", id)) == protocol::kJsonEmpty) return {};
  // Column 1 of the PaintList row is the text logged as the fragment's name.
  return GameDataText("PaintList", id, 1);
}

}  // namespace

void HandlePaintResponse(session::GameSession& session, const std::string& action,
                         const protocol::JsonValue& answer) {
  static const ActionEntry kTable[] = {
      {"General_paint", OnPaintGeneralPaint},
      {"Info", OnPaintInfo},
      {"Ingot_paint", OnPaintIngotPaint},
  };
  DispatchAction(kTable, session, action, answer);
}

void OnPaintGeneralPaint(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  app::LogLine(session, kTag, "获得碎片:" + FragmentName(answer));
}

void OnPaintInfo(session::GameSession& session, const protocol::JsonValue& answer) {
  KeepSharedAnswer(session, SharedSlot::kFirst, "Paint.Info", answer);
}

void OnPaintIngotPaint(session::GameSession& session, const protocol::JsonValue& answer) {
  session.responses.answered = 1;
  const protocol::JsonValue paints = protocol::JsonGetMember(answer, "paints");
  std::string list;
  const int n = protocol::JsonArrayLength(paints);
  // Each name ends with ';', so fragments named A and B log as "A;B;", and a fragment with no row
  // adds a bare ';'.
  for (int i = 0; i < n; ++i) list += FragmentName(protocol::JsonArrayElement(paints, i)) + ";";
  app::LogLine(session, kTag, "获得碎片:" + list);
}

}  // namespace handlers
