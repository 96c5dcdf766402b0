// What the user's locale says, for the layers above gui/ (GetLocaleInfo of the system).
#pragma once

namespace gui {

// LOCALE_SDECIMAL: the decimal separator of the user's locale as one Windows-1252 character; '.'
// when the locale gives none.
char localeDecimalSeparator();

}  // namespace gui
