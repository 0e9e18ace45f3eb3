/*
 * Turns received bytes into routed answers. DrainReceiveBuffer cuts whole frames off the front of
 * a link's receive buffer and hands each one to RouteResponse. RouteResponse decodes the frame,
 * logs odd data, ends the waits keyed "Module.Action", calls the module's registered handler and
 * redraws the panels the route table lists. Handlers can be installed only for modules in the
 * fixed route table. Both the table and the handler map are function-local statics shared by every
 * session.
 */
#include "link/router.h"

#include <map>

#include "app/debug_copy.h"
#include "app/log_writer.h"
#include "app/program_context.h"
#include "link/wait_stack.h"
#include "platform/services.h"
#include "protocol/codec.h"
#include "protocol/frames.h"

namespace protocol {

namespace {

// A routed module name and the panels redrawn after each of its answers, in the listed order.
struct RouteEntry {
  const char* module;
  std::vector<platform::Panel> after;
};

// Built once on first use; this order is the order FindRoute tests and RoutedModules reports.
const std::vector<RouteEntry>& RouteTable() {
  using platform::Panel;
  static const std::vector<RouteEntry> table = {
      {"Arena", {}},
      {"Array_soul", {}},
      {"Awake", {}},
      {"Battle", {}},
      {"Black_market", {}},
      {"Buddy", {}},
      {"Camp", {}},
      {"Challenge", {}},
      {"Championship", {}},
      {"Charts", {}},
      {"Checkin", {}},
      {"Chop_goblin", {}},
      {"Convoy", {}},
      {"Cross_contest", {}},
      {"Cycle_paint_master", {}},
      {"Daily_quest", {}},
      {"Despair_land", {}},
      {"Equipment", {}},
      {"Fight_beast", {}},
      {"Flower", {}},
      {"Friend", {}},
      {"Ghost", {}},
      {"God_casting", {}},
      {"Group", {}},
      {"Group_agora", {}},
      {"Group_fight", {}},
      {"Group_school", {}},
      {"Holy_land", {}},
      {"Hunter", {}},
      {"Ice_fire", {}},
      {"Item", {Panel::Player}},
      {"Kendo", {}},
      {"Mail", {}},
      {"Mission", {}},
      {"Multi_mission", {}},
      {"Notify", {Panel::CountdownLabels, Panel::Player, Panel::BagLists}},
      {"Open_service_activity", {}},
      {"Paint", {}},
      {"Panning", {}},
      {"Peak_duel", {}},
      {"Player", {Panel::Player}},
      {"Practice", {}},
      {"Prison_rabbit", {}},
      {"Prop", {}},
      {"Quest", {}},
      {"Rabbit_invade", {}},
      {"Rabbit_treasure", {}},
      {"Raid", {}},
      {"Reward", {}},
      {"Role", {}},
      {"Side_quest", {}},
      {"Skill", {}},
      {"Skill_book", {}},
      {"Soul", {}},
      {"Special_buddy_quest", {}},
      {"Sword_divination", {}},
      {"Sword_soul", {}},
      {"Swordfight", {}},
      {"Town", {}},
      {"Trial", {}},
      {"World", {}},
      {"World_situation", {}},
      {"Worship", {}},
  };
  return table;
}

std::map<std::string, ResponseHandler, std::less<>>& Handlers() {
  static std::map<std::string, ResponseHandler, std::less<>> handlers;
  return handlers;
}

// A linear scan with an exact, case-sensitive comparison; "item" finds nothing, while "Item" finds
// its entry; nullptr for any module not in the table.
const RouteEntry* FindRoute(std::string_view module) {
  for (const auto& entry : RouteTable()) {
    if (module == entry.module) return &entry;
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string>& RoutedModules() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& e : RouteTable()) v.emplace_back(e.module);
    return v;
  }();
  return names;
}

// Overwrites any handler already installed for the module, so a second registration replaces the
// first.
bool RegisterResponseHandler(std::string_view module, ResponseHandler handler) {
  if (!FindRoute(module)) return false;
  Handlers()[std::string(module)] = std::move(handler);
  return true;
}

void UnregisterResponseHandler(std::string_view module) {
  auto& handlers = Handlers();
  if (auto it = handlers.find(module); it != handlers.end()) handlers.erase(it);
}

bool HasResponseHandler(std::string_view module) { return Handlers().count(module) != 0; }

bool RouteResponse(session::GameSession& session, std::span<const uint8_t> frame, int cross) {
  DecodedMessage message = DecodeMessage(app::Program().definitions, frame);
  // An odd answer is logged and read by the tolerant rules; only broken framing closes the link.
  if (!message.problem.what.empty()) {
    app::LogLine(session, "[协议]", "收到错误数据:" + message.problem.what);
  }
  if (message.problem.protocol_error) return false;

  // The debug copy is written only while ProtocolLogFile is positive; an answer on the cross link
  // is written as "Cross:Module.Action=>" followed by the masked answer.
  if (session.events.holy_land.ProtocolLogFile > 0) {
    app::CopyToDebugFile(session, std::string(cross ? "Cross:" : "") + message.module + "." +
                                      message.action + "=>" + app::MaskedJson(message.answer) +
                                      "\r\n\r\n");
  }
  // A frame without a module or action still counts as good: it ends no wait and reaches no
  // handler.
  if (message.module.empty() || message.action.empty()) return true;

  // Waits keyed "Module.Action" end even when the module is not in the route table, so any answer
  // releases the callers waiting for it.
  EndWaitsFor(session.connection, message.module + "." + message.action);

  const RouteEntry* route = FindRoute(message.module);
  if (!route) return true;
  // A copy: the switch may replace the registry entry while it runs.
  auto it = Handlers().find(message.module);
  if (it != Handlers().end()) {
    ResponseHandler handler = it->second;
    handler(session, message.action, message.answer, cross);
  }
  // Panels are redrawn even when no handler is registered. A Notify answer, for example, redraws
  // the countdown labels, then the player panel, then the bag lists.
  for (platform::Panel panel : route->after) platform::Ui().RefreshPanel(panel);
  return true;
}

DrainEnd DrainReceiveBuffer(session::GameSession& session, int cross) {
  std::vector<uint8_t> frame;
  std::size_t bytes = 0;
  // The byte bound is tested before each cut, so a pass routes at least one frame and may
  // overshoot it. After 255 KiB, one more 10 KiB frame brings bytes to 265 KiB and the loop stops.
  // With small frames, the 256-frame bound ends the pass first.
  for (int frames = 0; frames < kFramesPerPass && bytes < kBytesPerPass; ++frames) {
    // The live buffer and its read position: a nested pass inside a handler's wait takes
    // the next frames from the same front, so nothing is routed twice or lost.
    auto& buffer = cross ? session.connection.cross_buffer : session.connection.game_buffer;
    switch (CutFrame(buffer, frame)) {
      case FrameCut::kIncomplete:
      // A non-positive length ends the pass like an incomplete frame: the buffer waits for more
      // bytes instead of the link being closed.
      case FrameCut::kNonPositive:
        return DrainEnd::kWaiting;
      case FrameCut::kTooLong:
        app::LogLine(session, "[协议]", "收到错误数据:帧长度超出上限");
        return DrainEnd::kBroken;
      case FrameCut::kFrame:
        bytes += frame.size();
        if (!RouteResponse(session, frame, cross)) return DrainEnd::kBroken;
        break;
    }
  }
  return DrainEnd::kMore;
}

}  // namespace protocol
