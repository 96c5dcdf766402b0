// Where each user's favourites are kept, in the start folder: the favourites list in "favo" + user
// code (CCODIGO C2, ITEM C70, ACTION C120, DISK C120, NDATETIME N10), seeded for a new user from the
// product's "favorito" table; and the favourites bar's own items in "Favex" + user code (CCODIGO C2,
// ITEM C75, FILENAM C255, HORIZONTAL L, ACTION C120, DISK C120, NDATETIME N10).
//
// Writing: the new content is built whole in a temporary table beside the stored one and then put
// in its place in one step, so a failed write (a full disk, the table held open elsewhere) leaves
// the stored list exactly as it was, and never a half list. Rows of other users in the same table
// are kept. A new user's list is seeded the same way: a seed that fails leaves no table, so the
// next start seeds again instead of trusting an empty list.
//
// Age stamps: a new stamp counts the seconds since 1 January 2000, so a later stamp is always larger,
// also across days. Rows written before hold the day as yyyymmdd plus the seconds of that day, which
// does not order two days correctly; they are read as they are, and since every such value is below
// any new stamp they sort as older than every favourite made from now on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/clock.h"

namespace shell {

// The sortable stamp of a moment; favouriteStampNow() of the clock's "now".
std::int64_t favouriteStamp(const os::LocalDateTime& when);
std::int64_t favouriteStampNow();

// An entry of the favourites list.
struct FavEntry {
  std::string cText;
  std::string cImage;
  std::string cAction;
  std::int64_t nDateTime = 0;
  friend bool operator==(const FavEntry&, const FavEntry&) = default;
};

// The tables' paths, without extension.
std::string favouritesListTable();
std::string favouritesBarTable();

// The user's list: made and seeded from "favorito" when the table does not exist. nullopt when the
// table cannot be made or opened (nothing is loaded).
std::optional<std::vector<FavEntry>> loadFavouritesList();
// Replaces the user's rows by these, in this order. False (the stored rows as they were) on failure.
bool saveFavouritesList(const std::vector<FavEntry>& entries);

// A user item of the favourites bar.
struct FavBarRow {
  std::string cText;
  std::string cFileName;
  bool lHorizontal = false;
  std::string cAction;
  std::string cImage;
  std::int64_t nDateTime = 0;
  friend bool operator==(const FavBarRow&, const FavBarRow&) = default;
};

// The bar's user items; made empty when the table does not exist. nullopt when it cannot be opened.
std::optional<std::vector<FavBarRow>> loadFavouritesBar();
bool saveFavouritesBar(const std::vector<FavBarRow>& rows);

}  // namespace shell
