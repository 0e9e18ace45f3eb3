#include "autoplay/pass_routines.h"

#include <array>
#include <utility>

#include "activities/chores/run_daily_helper.h"
#include "activities/events/run_camp.h"
#include "activities/events/run_championship.h"
#include "activities/events/run_holy_land.h"
#include "activities/events/run_peak_duel.h"
#include "activities/events/run_swordfight.h"
#include "activities/growth/run_array_soul.h"
#include "activities/growth/run_awake_forge.h"
#include "activities/growth/run_free_painting.h"
#include "activities/growth/run_psychic_smelt.h"
#include "activities/growth/run_soul_lock.h"
#include "activities/growth/run_sword_divination.h"
#include "activities/growth/run_sword_soul.h"
#include "app/program_context.h"
#include "engine/battle_queue.h"

namespace autoplay {

namespace {

// A routine is filled in here once it exists.
std::array<PassRoutine, 9> timed_events = {{
    {"RunSwordfight", events::RunSwordfight},
    {"RunHolyLand", events::RunHolyLand},
    {"RunRabbitInvade", {}},
    {"RunGroupSchool", {}},
    {"RunPeakDuel", events::RunPeakDuel},
    {"RunChampionship", events::RunChampionship},
    {"RunMultiMission", {}},
    {"RunHunter", {}},
    {"RunCamp", events::RunCamp},
}};

std::array<PassRoutine, 39> later = {{
    {"RunDailyHelper", chores::RunDailyHelper},
    {"RunPrisonRabbit", {}},
    {"RunNpcTalk", {}},
    {"RunSoulLock", growth::RunSoulLock},
    {"RunSwordSoul", growth::RunSwordSoul},
    {"RunArraySoul", growth::RunArraySoul},
    {"RunFreePainting", growth::RunFreePainting},
    {"RunPsychicSmelt", growth::RunPsychicSmelt},
    {"RunSwordDivination", growth::RunSwordDivination},
    {"RunAwakeForge", growth::RunAwakeForge},
    {"RunPaint", {}},
    {"RunSkillBookVisit", {}},
    {"RunSkeletonTraining", {}},
    {"RunBlackMarket", {}},
    {"RunTeamCooperation", {}},
    {"RunPartnerTraining", {}},
    {"RunBaseSkills", {}},
    {"RunEquipmentStrengthen", {}},
    {"RunDespairLand", {}},
    {"RunArena", {}},
    {"RunConvoyEscort", {}},
    {"RunConvoyRobbing", {}},
    {"RunChopGoblin", {}},
    {"RunTrial", {}},
    {"RunGhostResolve", {}},
    {"RunShadowWorld", {}},
    {"RunRabbitTreasure", {}},
    {"RunMainQuest", {}},
    {"RunSideQuests", {}},
    {"RunDailyBounty", {}},
    {"RunKendo", {}},
    {"RunWorldSituation", {}},
    {"RunMail", {}},
    {"RunBagActions", {}},
    {"RunHeroMissions", {}},
    {"RunMissionSweep", {}},
    {"RunPractice", {}},
    {"RunCrossContest", {}},
    {"RunPanning", {}},
}};

// The peak duel's start notification places the bet at once (outside battles), on the
// program's session pointer as a pass would.
[[maybe_unused]] const bool peak_duel_installed = [] {
  engine::InstalledEventRoutines().peak_duel = [](session::GameSession& s) {
    if (app::HasProgram() && app::Program().session.get() == &s) {
      events::RunPeakDuel(app::Program().session);
    }
  };
  return true;
}();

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
  if (slot_) previous_ = std::exchange(slot_->run, std::move(run));
}

ScopedPassRoutine::~ScopedPassRoutine() {
  if (slot_) slot_->run = std::move(previous_);
}

}  // namespace autoplay
