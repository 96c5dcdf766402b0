// Puts the web engine's view into every embedded web host made from now on.
#pragma once

namespace webhost {

// Installs the engine's view as the hosts' factory. Call it before the first window when possible:
// the engine shares its drawing contexts with the application, which must know it before it starts.
void registerWebHost();

}  // namespace webhost
