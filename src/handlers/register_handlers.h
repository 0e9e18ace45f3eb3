#pragma once

namespace handlers {

// Installs the switches of this library with the response router: Battle, Charts, Checkin,
// Chop_goblin, Convoy, Cross_contest, Cycle_paint_master, Daily_quest, Despair_land, Equipment,
// Fight_beast, Item, Notify, Player, Prop, Quest, Role and Town.
void RegisterCoreHandlers();

}  // namespace handlers
