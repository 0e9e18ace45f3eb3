#pragma once

namespace handlers {

// Installs every switch of this library with the response router.
void RegisterCoreHandlers();

}  // namespace handlers
