// The user's locale (contract in locale_info.h).
#include "gui/locale_info.h"

#include <QLocale>

namespace gui {

char localeDecimalSeparator() {
  const QString separator = QLocale::system().decimalPoint();
  return separator.isEmpty() ? '.' : separator.at(0).toLatin1();
}

}  // namespace gui
