/*
 * Connects each module name the game sends to the switch that handles it. RegisterCoreHandlers
 * makes one RegisterResponseHandler call per module. Switches that take only session, action and
 * answer are wrapped by WithoutLink, which drops the link number. Battle, Hunter and Player are
 * passed as they are, so their switches must match ResponseHandler's four parameters, link
 * included.
 */
#include "handlers/register_handlers.h"

#include "handlers/arena_handlers.h"
#include "handlers/array_soul_handlers.h"
#include "handlers/awake_handlers.h"
#include "handlers/battle_handlers.h"
#include "handlers/black_market_handlers.h"
#include "handlers/buddy_handlers.h"
#include "handlers/camp_handlers.h"
#include "handlers/challenge_handlers.h"
#include "handlers/championship_handlers.h"
#include "handlers/charts_handlers.h"
#include "handlers/checkin_handlers.h"
#include "handlers/chop_goblin_handlers.h"
#include "handlers/convoy_handlers.h"
#include "handlers/cross_contest_handlers.h"
#include "handlers/cycle_paint_master_handlers.h"
#include "handlers/daily_quest_handlers.h"
#include "handlers/despair_land_handlers.h"
#include "handlers/equipment_handlers.h"
#include "handlers/fight_beast_handlers.h"
#include "handlers/flower_handlers.h"
#include "handlers/friend_handlers.h"
#include "handlers/ghost_handlers.h"
#include "handlers/group_handlers.h"
#include "handlers/group_school_handlers.h"
#include "handlers/holy_land_handlers.h"
#include "handlers/hunter_handlers.h"
#include "handlers/ice_fire_handlers.h"
#include "handlers/item_handlers.h"
#include "handlers/kendo_handlers.h"
#include "handlers/mail_handlers.h"
#include "handlers/mission_handlers.h"
#include "handlers/multi_mission_handlers.h"
#include "handlers/notify_handlers.h"
#include "handlers/open_service_activity_handlers.h"
#include "handlers/paint_handlers.h"
#include "handlers/panning_handlers.h"
#include "handlers/peak_duel_handlers.h"
#include "handlers/player_handlers.h"
#include "handlers/practice_handlers.h"
#include "handlers/prison_rabbit_handlers.h"
#include "handlers/prop_handlers.h"
#include "handlers/quest_handlers.h"
#include "handlers/rabbit_invade_handlers.h"
#include "handlers/rabbit_treasure_handlers.h"
#include "handlers/raid_handlers.h"
#include "handlers/reward_handlers.h"
#include "handlers/role_handlers.h"
#include "handlers/side_quest_handlers.h"
#include "handlers/skill_book_handlers.h"
#include "handlers/skill_handlers.h"
#include "handlers/soul_handlers.h"
#include "handlers/special_buddy_quest_handlers.h"
#include "handlers/sword_divination_handlers.h"
#include "handlers/sword_soul_handlers.h"
#include "handlers/swordfight_handlers.h"
#include "handlers/town_handlers.h"
#include "handlers/trial_handlers.h"
#include "handlers/world_handlers.h"
#include "handlers/world_situation_handlers.h"
#include "handlers/worship_handlers.h"
#include "link/router.h"

namespace handlers {

namespace {

using Switch = void (*)(session::GameSession&, const std::string&, const protocol::JsonValue&);

// Most switches do not care which link an answer came on.
protocol::ResponseHandler WithoutLink(Switch handle) {
  // The lambda captures the function pointer by value, so the returned handler keeps working after
  // this call returns. Its fourth parameter, the link, is unnamed and discarded.
  return [handle](session::GameSession& session, const std::string& action,
                  const protocol::JsonValue& answer, int) { handle(session, action, answer); };
}

}  // namespace

// Each call pairs a module name with its switch. The switch is later given the action part of an
// answer's name, such as Login for Player.Login.
void RegisterCoreHandlers() {
  protocol::RegisterResponseHandler("Arena", WithoutLink(HandleArenaResponse));
  protocol::RegisterResponseHandler("Array_soul", WithoutLink(HandleArraySoulResponse));
  protocol::RegisterResponseHandler("Awake", WithoutLink(HandleAwakeResponse));
  // Passed without the wrapper, so the Battle switch receives the link along with the answer.
  protocol::RegisterResponseHandler("Battle", HandleBattleResponse);
  protocol::RegisterResponseHandler("Black_market", WithoutLink(HandleBlackMarketResponse));
  protocol::RegisterResponseHandler("Buddy", WithoutLink(HandleBuddyResponse));
  protocol::RegisterResponseHandler("Camp", WithoutLink(HandleCampResponse));
  protocol::RegisterResponseHandler("Challenge", WithoutLink(HandleChallengeResponse));
  protocol::RegisterResponseHandler("Championship", WithoutLink(HandleChampionshipResponse));
  protocol::RegisterResponseHandler("Ghost", WithoutLink(HandleGhostResponse));
  protocol::RegisterResponseHandler("God_casting", WithoutLink(HandleGodCastingResponse));
  protocol::RegisterResponseHandler("Group", WithoutLink(HandleGroupResponse));
  protocol::RegisterResponseHandler("Group_agora", WithoutLink(HandleGroupAgoraResponse));
  protocol::RegisterResponseHandler("Group_fight", WithoutLink(HandleGroupFightResponse));
  protocol::RegisterResponseHandler("Group_school", WithoutLink(HandleGroupSchoolResponse));
  protocol::RegisterResponseHandler("Holy_land", WithoutLink(HandleHolyLandResponse));
  // Like Battle, the Hunter switch takes the link directly.
  protocol::RegisterResponseHandler("Hunter", HandleHunterResponse);
  protocol::RegisterResponseHandler("Ice_fire", WithoutLink(HandleIceFireResponse));
  protocol::RegisterResponseHandler("Charts", WithoutLink(HandleChartsResponse));
  protocol::RegisterResponseHandler("Checkin", WithoutLink(HandleCheckinResponse));
  protocol::RegisterResponseHandler("Chop_goblin", WithoutLink(HandleChopGoblinResponse));
  protocol::RegisterResponseHandler("Convoy", WithoutLink(HandleConvoyResponse));
  protocol::RegisterResponseHandler("Cross_contest", WithoutLink(HandleCrossContestResponse));
  protocol::RegisterResponseHandler("Cycle_paint_master",
                                    WithoutLink(HandleCyclePaintMasterResponse));
  protocol::RegisterResponseHandler("Daily_quest", WithoutLink(HandleDailyQuestResponse));
  protocol::RegisterResponseHandler("Despair_land", WithoutLink(HandleDespairLandResponse));
  protocol::RegisterResponseHandler("Equipment", WithoutLink(HandleEquipmentResponse));
  protocol::RegisterResponseHandler("Fight_beast", WithoutLink(HandleFightBeastResponse));
  protocol::RegisterResponseHandler("Flower", WithoutLink(HandleFlowerResponse));
  protocol::RegisterResponseHandler("Friend", WithoutLink(HandleFriendResponse));
  protocol::RegisterResponseHandler("Item", WithoutLink(HandleItemResponse));
  // Answers named under Notify, such as the Notify.Quest_change that RequestUpdateQuest waits on,
  // reach this switch.
  protocol::RegisterResponseHandler("Notify", WithoutLink(HandleNotifyResponse));
  // No wrapper is needed: HandlePlayerResponse takes the link itself and passes it on to its
  // Cross_login handler.
  protocol::RegisterResponseHandler("Player", HandlePlayerResponse);
  // Prop's switch treats only Open_box; any other Prop action reaching it does nothing.
  protocol::RegisterResponseHandler("Prop", WithoutLink(HandlePropResponse));
  protocol::RegisterResponseHandler("Quest", WithoutLink(HandleQuestResponse));
  protocol::RegisterResponseHandler("Role", WithoutLink(HandleRoleResponse));
  protocol::RegisterResponseHandler("Town", WithoutLink(HandleTownResponse));
  protocol::RegisterResponseHandler("Kendo", WithoutLink(HandleKendoResponse));
  protocol::RegisterResponseHandler("Mail", WithoutLink(HandleMailResponse));
  protocol::RegisterResponseHandler("Mission", WithoutLink(HandleMissionResponse));
  protocol::RegisterResponseHandler("Open_service_activity",
                                    WithoutLink(HandleOpenServiceActivityResponse));
  // Paint, Panning, Peak_duel, Practice, Prison_rabbit and Raid all go through WithoutLink, since
  // none of their switches takes a link.
  protocol::RegisterResponseHandler("Paint", WithoutLink(HandlePaintResponse));
  protocol::RegisterResponseHandler("Panning", WithoutLink(HandlePanningResponse));
  protocol::RegisterResponseHandler("Peak_duel", WithoutLink(HandlePeakDuelResponse));
  // Practice answers update practice_status in session.run_state and the practice countdown in
  // session.timers.
  protocol::RegisterResponseHandler("Practice", WithoutLink(HandlePracticeResponse));
  protocol::RegisterResponseHandler("Prison_rabbit", WithoutLink(HandlePrisonRabbitResponse));
  protocol::RegisterResponseHandler("Raid", WithoutLink(HandleRaidResponse));
  protocol::RegisterResponseHandler("World", WithoutLink(HandleWorldResponse));
  protocol::RegisterResponseHandler("World_situation", WithoutLink(HandleWorldSituationResponse));
  protocol::RegisterResponseHandler("Worship", WithoutLink(HandleWorshipResponse));
  protocol::RegisterResponseHandler("Multi_mission", WithoutLink(HandleMultiMissionResponse));
  // Rabbit_invade and Rabbit_treasure are wrapped the same way, and their state lives in
  // session.events and session.counters.
  protocol::RegisterResponseHandler("Rabbit_invade", WithoutLink(HandleRabbitInvadeResponse));
  protocol::RegisterResponseHandler("Rabbit_treasure", WithoutLink(HandleRabbitTreasureResponse));
  protocol::RegisterResponseHandler("Reward", WithoutLink(HandleRewardResponse));
  protocol::RegisterResponseHandler("Side_quest", WithoutLink(HandleSideQuestResponse));
  protocol::RegisterResponseHandler("Skill", WithoutLink(HandleSkillResponse));
  protocol::RegisterResponseHandler("Skill_book", WithoutLink(HandleSkillBookResponse));
  protocol::RegisterResponseHandler("Soul", WithoutLink(HandleSoulResponse));
  protocol::RegisterResponseHandler("Special_buddy_quest",
                                    WithoutLink(HandleSpecialBuddyQuestResponse));
  protocol::RegisterResponseHandler("Sword_divination", WithoutLink(HandleSwordDivinationResponse));
  protocol::RegisterResponseHandler("Sword_soul", WithoutLink(HandleSwordSoulResponse));
  protocol::RegisterResponseHandler("Swordfight", WithoutLink(HandleSwordfightResponse));
  // Trial ends the list; a module name absent from these calls has no switch registered by this
  // function.
  protocol::RegisterResponseHandler("Trial", WithoutLink(HandleTrialResponse));
}

}  // namespace handlers
