// The indexes of the current user's map tables of the start folder: "MapaCF" + code (tags "Cod" on
// "Cod" and "Nombre" on "Nombre", both unique) and "MapaCV" + code (tag "Cod"), rebuilt without a
// condition, each table opened exclusively.
#pragma once

namespace users {

// NTXMAPAS(): both tables are opened exclusively before either index is touched, so a table another
// process holds leaves both indexes as they were and answers false (the open's message is shown).
// False as well when a table is missing or a tag cannot be made.
bool NTXMAPAS();

}  // namespace users
