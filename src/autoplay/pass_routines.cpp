#include "autoplay/pass_routines.h"

#include <array>
#include <utility>

#include "activities/events/run_camp.h"
#include "activities/events/run_championship.h"
#include "activities/events/run_group_school.h"
#include "activities/events/run_rabbit_invade.h"
#include "activities/events/run_swordfight.h"

namespace autoplay {

namespace {

// A routine is filled in here once it exists.
std::array<PassRoutine, 9> timed_events = {{
    {"RunSwordfight", events::RunSwordfight},
    {"RunHolyLand", {}},
    {"RunRabbitInvade", events::RunRabbitInvade},
    {"RunGroupSchool", events::RunGroupSchool},
    {"RunPeakDuel", {}},
    {"RunChampionship", events::RunChampionship},
    {"RunMultiMission", {}},
    {"RunHunter", {}},
    {"RunCamp", events::RunCamp},
}};

std::array<PassRoutine, 39> later = {{
    {"RunDailyHelper", {}},
    {"RunPrisonRabbit", {}},
    {"RunNpcTalk", {}},
    {"RunSoulLock", {}},
    {"RunSwordSoul", {}},
    {"RunArraySoul", {}},
    {"RunFreePainting", {}},
    {"RunPsychicSmelt", {}},
    {"RunSwordDivination", {}},
    {"RunAwakeForge", {}},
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
