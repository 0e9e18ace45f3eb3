/*
 * Runs the start-up exchange with the update service. It posts an "opencheck" request carrying the
 * program and data versions, then sorts out the two error replies. Otherwise it decodes the
 * reply's Base64 members into the globals and the result. The update list is parsed and compared
 * against the three local files, and only entries newer than their match, or with no match, are
 * kept. Each error reply shows a box, and two of them also ask Process() to end the program.
 */
#include "updater/startup_check.h"

#include <span>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "platform/services.h"
#include "protocol/json_value.h"
#include "updater/process_control.h"
#include "updater/service_codec.h"
#include "updater/service_post.h"
#include "updater/service_reply.h"
#include "web/web_text.h"

namespace updater {

namespace {

// A Base64 member of the reply as program text.
std::string MemberText(const protocol::JsonValue& reply, std::string_view name) {
  const std::string bytes = UpToZero(Base64DecodeText(protocol::JsonMemberText(reply, name)));
  return session::Utf8ToAnsi(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::string> SplitAds(const std::string& text) {
  std::vector<std::string> ads;
  if (text.empty()) return ads;
  size_t from = 0;
  // The piece after the last "<br>" is always kept: "a<br>b<br>" gives "a", "b" and an empty third
  // ad.
  for (size_t at; (at = text.find("<br>", from)) != std::string::npos; from = at + 4) {
    ads.push_back(text.substr(from, at - from));
  }
  ads.push_back(text.substr(from));
  return ads;
}

StartupCheck Ended(const char* text, platform::MessageIcon icon) {
  // The box comes before end_program is asked. The check returned carries nothing but the outcome.
  platform::Ui().ShowMessageBox("提示", text, icon);
  Process().end_program(0);
  StartupCheck check;
  check.outcome = StartupCheck::Outcome::kProgramEnded;
  return check;
}

void LogRefusedNames(int count) {
  // Nothing is logged for zero refusals, or when app::HasProgram() reports no program whose
  // session could be written to.
  if (count == 0 || !app::HasProgram()) return;
  app::LogLine(*app::Program().session, "[更新]",
               "更新列表中有 " + std::to_string(count) + " 个文件名不是程序目录中的文件名，已忽略");
}

}  // namespace

StartupCheck RunStartupServiceCheck(app::ProgramGlobals& globals, const ServiceSettings& settings,
                                    const std::string& program_file_name) {
  StartupCheck check;
  if (settings.primary.empty()) return check;

  // The running program is marked is_program, so it matches any program entry whatever the entry's
  // name. The other two files match by name only.
  const std::vector<LocalFile> local = {
      {program_file_name, VersionToNumber(globals.version), true},
      {"sv.dll", VersionToNumber(globals.data_version), false},
      {"server.ini", VersionToNumber(globals.script_version), false},
  };
  const PairList pairs = {{"softver", globals.version}, {"dbver", globals.data_version}};
  const std::string reply = PostToService(
      BuildServiceRequest("opencheck", pairs, globals.game_id, settings.key, settings.alphabet),
      settings);

  // A reply shorter than eight characters compares unequal here and falls through to the later
  // checks.
  if (reply.compare(0, 8, "err:code") == 0) {
    platform::Ui().ShowMessageBox("提示", "未知软件", platform::MessageIcon::Warning);
    check.outcome = StartupCheck::Outcome::kUnknownSoftware;
    return check;
  }
  if (reply.find("<title>Error</title>") != std::string::npos) {
    return Ended("程序初始化出错了！\r\n稍后重试！", platform::MessageIcon::Question);
  }
  protocol::JsonValue answer;
  if (!DecodeServiceReply(reply, settings, answer)) {
    return Ended("初始化文件失败!稍后重新打开！\r\n\r\n可能网络不通，或者杀毒软件禁止网络访问！",
                 platform::MessageIcon::Information);
  }

  // Only the exact text "1" sets the flag. CompareUpdateFiles below can still raise it to 1.
  globals.forced_update = protocol::JsonMemberText(answer, "MustUpdate") == "1" ? 1 : 0;
  globals.ad_texts = SplitAds(MemberText(answer, "ads"));
  globals.web_address = MemberText(answer, "weburl");
  check.announcement = MemberText(answer, "msg");
  const std::string list_text = MemberText(answer, "updatefile");
  const std::string notes_text = MemberText(answer, "updateinfo");

  UpdateListing listing = ParseUpdateList(list_text, notes_text);
  LogRefusedNames(listing.refused_names);
  // Earlier latest versions stay when the listing names no program or "sv.dll" entry.
  if (!listing.latest_program_version.empty()) {
    globals.latest_program_version = listing.latest_program_version;
  }
  if (!listing.latest_data_version.empty()) {
    globals.latest_data_version = listing.latest_data_version;
  }
  bool forced = false;
  check.rows = CompareUpdateFiles(listing.entries, local, forced);
  if (forced) globals.forced_update = 1;
  check.update_list = std::move(listing.entries);
  check.servers = std::move(listing.servers);
  check.notes = std::move(listing.notes);
  // The outcome is judged after CompareUpdateFiles erased the entries that are not newer.
  check.outcome = check.update_list.empty() ? StartupCheck::Outcome::kNothingNewer
                                            : StartupCheck::Outcome::kNewer;
  return check;
}

}  // namespace updater
