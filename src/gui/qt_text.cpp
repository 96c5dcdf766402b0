// Windows-1252 to and from QString through the code-page table of base/.
#include "gui/qt_text.h"

#include "base/codepage.h"

namespace gui {

QString toQString(std::string_view cp1252) {
  QString out;
  out.reserve(static_cast<qsizetype>(cp1252.size()));
  for (unsigned char c : cp1252) out.append(QChar(static_cast<char16_t>(base::ansiCharToUnicode(c))));
  return out;
}

std::string fromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t cp = text.at(i).unicode();
    if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    int b = base::unicodeToAnsiChar(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

QString toEditorText(std::string_view text) {
  std::string s;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      s.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      s.push_back(text[i]);
    }
  }
  return toQString(s);
}

std::string fromEditorText(QString text) {
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  std::string out;
  for (char c : fromQString(text)) {
    if (c == '\n') out += "\r\n";
    else out.push_back(c);
  }
  return out;
}

}  // namespace gui
