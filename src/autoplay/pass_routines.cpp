/*
 * Holds the two ordered tables of pass routines: nine timed events and thirty-nine later routines,
 * each a name paired with a function. Both are mutable arrays exposed as spans. ScopedPassRoutine
 * swaps one slot by name for its lifetime. During static initialisation the file also installs the
 * peak duel's notification hook into the engine's event routines, so a start notice bets without
 * waiting for a pass.
 */
#include "autoplay/pass_routines.h"

#include <array>
#include <utility>

#include "activities/chores/run_bag_actions.h"
#include "activities/chores/run_black_market.h"
#include "activities/chores/run_cross_contest.h"
#include "activities/chores/run_daily_bounty.h"
#include "activities/chores/run_daily_helper.h"
#include "activities/chores/run_kendo.h"
#include "activities/chores/run_mail.h"
#include "activities/chores/run_mission_sweep.h"
#include "activities/chores/run_npc_talk.h"
#include "activities/chores/run_panning.h"
#include "activities/chores/run_practice.h"
#include "activities/chores/run_prison_rabbit.h"
#include "activities/chores/run_world_situation.h"
#include "activities/combat/run_arena.h"
#include "activities/combat/run_chop_goblin.h"
#include "activities/combat/run_convoy_escort.h"
#include "activities/combat/run_convoy_robbing.h"
#include "activities/combat/run_despair_land.h"
#include "activities/combat/run_ghost_resolve.h"
#include "activities/combat/run_hero_missions.h"
#include "activities/combat/run_main_quest.h"
#include "activities/combat/run_rabbit_treasure.h"
#include "activities/combat/run_shadow_world.h"
#include "activities/combat/run_side_quests.h"
#include "activities/combat/run_trial.h"
#include "activities/events/run_camp.h"
#include "activities/events/run_championship.h"
#include "activities/events/run_group_school.h"
#include "activities/events/run_holy_land.h"
#include "activities/events/run_hunter.h"
#include "activities/events/run_multi_mission.h"
#include "activities/events/run_peak_duel.h"
#include "activities/events/run_rabbit_invade.h"
#include "activities/events/run_swordfight.h"
#include "activities/growth/run_array_soul.h"
#include "activities/growth/run_awake_forge.h"
#include "activities/growth/run_base_skills.h"
#include "activities/growth/run_equipment_strengthen.h"
#include "activities/growth/run_free_painting.h"
#include "activities/growth/run_paint.h"
#include "activities/growth/run_partner_training.h"
#include "activities/growth/run_psychic_smelt.h"
#include "activities/growth/run_skeleton_training.h"
#include "activities/growth/run_skill_book_visit.h"
#include "activities/growth/run_soul_lock.h"
#include "activities/growth/run_sword_divination.h"
#include "activities/growth/run_sword_soul.h"
#include "activities/growth/run_team_cooperation.h"
#include "app/program_context.h"
#include "engine/battle_queue.h"

namespace autoplay {

namespace {

// The timed events first, in the order a pass calls them; the other routines follow.
std::array<PassRoutine, 9> timed_events = {{
    {"RunSwordfight", events::RunSwordfight},
    {"RunHolyLand", events::RunHolyLand},
    {"RunRabbitInvade", events::RunRabbitInvade},
    {"RunGroupSchool", events::RunGroupSchool},
    {"RunPeakDuel", events::RunPeakDuel},
    {"RunChampionship", events::RunChampionship},
    {"RunMultiMission", events::RunMultiMission},
    {"RunHunter", events::RunHunter},
    {"RunCamp", events::RunCamp},
}};

// A pass calls these in array order after the sweep wait, from RunDailyHelper first to RunPanning
// last; moving an entry changes when its activity runs within the pass.
std::array<PassRoutine, 39> later = {{
    {"RunDailyHelper", chores::RunDailyHelper},
    {"RunPrisonRabbit", chores::RunPrisonRabbit},
    {"RunNpcTalk", chores::RunNpcTalk},
    {"RunSoulLock", growth::RunSoulLock},
    {"RunSwordSoul", growth::RunSwordSoul},
    {"RunArraySoul", growth::RunArraySoul},
    {"RunFreePainting", growth::RunFreePainting},
    {"RunPsychicSmelt", growth::RunPsychicSmelt},
    {"RunSwordDivination", growth::RunSwordDivination},
    {"RunAwakeForge", growth::RunAwakeForge},
    {"RunPaint", growth::RunPaint},
    {"RunSkillBookVisit", growth::RunSkillBookVisit},
    {"RunSkeletonTraining", growth::RunSkeletonTraining},
    {"RunBlackMarket", chores::RunBlackMarket},
    {"RunTeamCooperation", growth::RunTeamCooperation},
    {"RunPartnerTraining", growth::RunPartnerTraining},
    {"RunBaseSkills", growth::RunBaseSkills},
    {"RunEquipmentStrengthen", growth::RunEquipmentStrengthen},
    {"RunDespairLand", combat::RunDespairLand},
    {"RunArena", combat::RunArena},
    {"RunConvoyEscort", combat::RunConvoyEscort},
    {"RunConvoyRobbing", combat::RunConvoyRobbing},
    {"RunChopGoblin", combat::RunChopGoblin},
    {"RunTrial", combat::RunTrial},
    {"RunGhostResolve", combat::RunGhostResolve},
    {"RunShadowWorld", combat::RunShadowWorld},
    {"RunRabbitTreasure", combat::RunRabbitTreasure},
    {"RunMainQuest", combat::RunMainQuest},
    {"RunSideQuests", combat::RunSideQuests},
    {"RunDailyBounty", chores::RunDailyBounty},
    {"RunKendo", chores::RunKendo},
    {"RunWorldSituation", chores::RunWorldSituation},
    {"RunMail", chores::RunMail},
    {"RunBagActions", chores::RunBagActions},
    {"RunHeroMissions", combat::RunHeroMissions},
    {"RunMissionSweep", chores::RunMissionSweep},
    {"RunPractice", chores::RunPractice},
    {"RunCrossContest", chores::RunCrossContest},
    {"RunPanning", chores::RunPanning},
}};

// The peak duel's start notification places the bet at once (outside battles), on the
// program's session pointer as a pass would.
[[maybe_unused]] const bool peak_duel_installed = [] {
  // The hook acts only when the session passed in is the program's current one, so a notice for a
  // session that has been replaced does nothing.
  engine::InstalledEventRoutines().peak_duel = [](session::GameSession& s) {
    if (app::HasProgram() && app::Program().session.get() == &s) {
      // Passes the program's holder by reference, not the record, so RunPeakDuel can notice a
      // replacement while it waits.
      events::RunPeakDuel(app::Program().session);
    }
  };
  // The returned value is only stored so that the install runs during this file's static
  // initialisation.
  return true;
}();

// Searches the timed events first, then the later routines, returning the first slot whose name
// matches; an unknown name gives nullptr. Comparing std::string with a const char* compares
// contents.
PassRoutine* FindSlot(const std::string& name) {
  for (std::span<PassRoutine> part : {TimedEventRoutines(), LaterRoutines()}) {
    for (PassRoutine& slot : part) {
      if (name == slot.name) return &slot;
    }
  }
  return nullptr;
}

}  // namespace

std::span<PassRoutine> TimedEventRoutines() { return timed_events; }
std::span<PassRoutine> LaterRoutines() { return later; }

// Lists the names of empty slots: timed events first, then the later routines, each in table
// order.
std::vector<std::string> MissingRoutines() {
  std::vector<std::string> missing;
  for (std::span<PassRoutine> part : {TimedEventRoutines(), LaterRoutines()}) {
    for (const PassRoutine& slot : part) {
      if (!slot.run) missing.emplace_back(slot.name);
    }
  }
  return missing;
}

ScopedPassRoutine::ScopedPassRoutine(const std::string& name, ActivityRoutine run)
    : slot_(FindSlot(name)) {
  // std::exchange puts the new routine in and keeps the old one, empty or not, for the destructor.
  if (slot_) previous_ = std::exchange(slot_->run, std::move(run));
}

ScopedPassRoutine::~ScopedPassRoutine() {
  // Restores the kept routine. Two scopes on the same name end with the original only if they are
  // destroyed in reverse order of creation.
  if (slot_) slot_->run = std::move(previous_);
}

}  // namespace autoplay
