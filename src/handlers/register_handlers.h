#pragma once

namespace handlers {

// Installs the switches of this library with the response router: Battle, Item, Notify,
// Player, Prop, Quest, Role and Town.
void RegisterCoreHandlers();

}  // namespace handlers
