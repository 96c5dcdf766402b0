// Text at the screen edge: the system's Windows-1252 bytes to and from Qt's QString.
//
// Inside the system every text is Windows-1252, one byte per character. Qt wants Unicode, so these
// two routines are the only crossing; nothing else in gui/ turns a narrow string into a QString.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace gui {

// Every byte maps to its Windows-1252 character (the five unassigned bytes to U+0081 ... as
// base::ansiToUtf8 does), so nothing is lost on the way to the screen.
QString toQString(std::string_view cp1252);

// What Windows-1252 cannot hold becomes '?', as base::utf8ToAnsi does.
std::string fromQString(const QString& text);

// The system's line ends (CR LF, or a lone CR) to the LF of Qt's text editors.
QString toEditorText(std::string_view text);
// An editor's text (or its selection, which ends paragraphs in U+2029) back to lines ended by CR LF.
std::string fromEditorText(QString text);

}  // namespace gui
