#pragma once

#include <filesystem>
#include <string>

#include "road/road_fixture.h"

namespace soak {

// The account's settings file with every routine that has a setting turned on: each
// "自动…" switch of the settings table, and the choices some routines need to act at all
// (a stage, a town, a partner), naming rows of SoakTables().
void TurnOnEveryRoutine(const std::filesystem::path& settings_file);

// The game's tables the soak account plays with: the road's, and a row for each table a
// routine's gate looks up, so that every gate can open.
std::string SoakTables();

// The answers of the fake world beyond the login and the load: the ones a routine needs
// to find something to do, which a neutral answer (all zero, all empty) never gives.
void PlayWorld(testing_support::FakeGameServer& server);

}  // namespace soak
