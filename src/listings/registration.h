// The listings layer's routines that data and other layers call by name.
#pragma once

namespace listings {

void registerListingsFunctions();

}  // namespace listings
