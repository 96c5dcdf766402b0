// vaultcopy's web pages (the help) in the web engine, which is loaded when the first page is shown
// rather than at every start (webhost/engine_module.h).
#pragma once

namespace backup {

// Makes every embedded web host from now on ask the engine's library for its view, loading the library
// on first use; a library that cannot be loaded leaves the hosts with the text browser. Call it before
// the application starts: the engine shares its drawing contexts with the application.
void useWebEngineOnDemand();

}  // namespace backup
