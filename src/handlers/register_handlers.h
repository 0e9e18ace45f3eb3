#pragma once

namespace handlers {

// Installs the switches of this library with the response router: Battle, Ghost,
// God_casting, Group, Group_agora, Group_fight,
// Group_school, Holy_land, Hunter, Ice_fire, Item, Notify,
// Player, Prop, Quest, Role and Town.
void RegisterCoreHandlers();

}  // namespace handlers
