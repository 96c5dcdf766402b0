// DrawText's line breaking, prefixes, ellipsis and placement.
#include "gui/text_layout.h"

#include <algorithm>

namespace gui {

namespace {

// Splits at CR LF, lone CR and lone LF.
std::vector<std::string> splitParagraphs(std::string_view text) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

std::string expandTabs(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') {
      do out.push_back(' ');
      while (out.size() % 8 != 0);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Removes the prefix characters; answers the index of the underlined character or -1.
std::string stripPrefix(std::string_view s, int& underline) {
  std::string out;
  underline = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && underline < 0) underline = static_cast<int>(out.size());
    } else if (s[i] == '&') {
      continue;  // a trailing "&" shows nothing
    }
    out.push_back(s[i]);
  }
  return out;
}

// Word-wraps one paragraph into lines no wider than maxWidth where the words allow.
std::vector<std::string> wrapParagraph(const std::string& para, int maxWidth, const TextMeasure& m) {
  std::vector<std::string> lines;
  size_t start = 0;
  const size_t n = para.size();
  if (n == 0) return {std::string()};
  while (start < n) {
    // Take words while they fit; a line always takes at least one word.
    size_t end = start;       // end of the text taken so far
    size_t pos = start;
    bool first = true;
    while (pos < n) {
      size_t wordEnd = pos;
      while (wordEnd < n && para[wordEnd] == ' ') ++wordEnd;  // blanks before the word
      while (wordEnd < n && para[wordEnd] != ' ') ++wordEnd;
      std::string_view candidate(para.data() + start, wordEnd - start);
      if (!first && m.width(candidate) > maxWidth) break;
      end = wordEnd;
      pos = wordEnd;
      first = false;
    }
    std::string line = para.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    start = end;
    while (start < n && para[start] == ' ') ++start;  // blanks at a break are dropped
  }
  return lines;
}

std::string withEllipsis(const std::string& line, int maxWidth, const TextMeasure& m) {
  if (m.width(line) <= maxWidth) return line;
  std::string cut = line;
  while (!cut.empty() && m.width(cut + "...") > maxWidth) cut.pop_back();
  return cut + "...";
}

}  // namespace

TextLayout layoutText(std::string_view text, const Rect& rect, unsigned format, const TextMeasure& m) {
  TextLayout out;
  const bool single = format & DT_SINGLELINE;
  const bool prefix = !(format & DT_NOPREFIX);
  const int width = rect.width();

  std::vector<std::string> paragraphs;
  if (single) {
    std::string joined;
    for (char c : text)
      if (c != '\r' && c != '\n') joined.push_back(c);
    paragraphs.push_back(joined);
  } else {
    paragraphs = splitParagraphs(text);
  }

  // Prefix processing comes before breaking, so "&" never counts in a width.
  struct Piece {
    std::string text;
    int underline;
  };
  std::vector<Piece> lines;
  for (std::string& para : paragraphs) {
    if (format & DT_EXPANDTABS) para = expandTabs(para);
    int underline = -1;
    std::string shown = prefix ? stripPrefix(para, underline) : para;
    if ((format & DT_WORDBREAK) && !single) {
      size_t offset = 0;
      for (std::string& piece : wrapParagraph(shown, width, m)) {
        size_t at = shown.find(piece, offset);
        int u = -1;
        if (underline >= 0 && at != std::string::npos && static_cast<size_t>(underline) >= at &&
            static_cast<size_t>(underline) < at + piece.size())
          u = underline - static_cast<int>(at);
        if (at != std::string::npos) offset = at + piece.size();
        lines.push_back({std::move(piece), u});
      }
    } else {
      lines.push_back({std::move(shown), underline});
    }
  }
  if (format & DT_HIDEPREFIX)
    for (Piece& p : lines) p.underline = -1;

  const int lineHeight = m.lineHeight;
  int widest = 0;
  for (Piece& p : lines) {
    if (format & DT_END_ELLIPSIS) {
      std::string cut = withEllipsis(p.text, width, m);
      if (cut != p.text && p.underline >= static_cast<int>(cut.size()) - 3) p.underline = -1;
      p.text = std::move(cut);
    }
    widest = std::max(widest, m.width(p.text));
  }

  int top = rect.top;
  const int total = static_cast<int>(lines.size()) * lineHeight;
  if (single && (format & DT_VCENTER)) top = rect.top + (rect.height() - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) top = rect.bottom - lineHeight;

  int y = top;
  for (Piece& p : lines) {
    TextLine line;
    line.width = m.width(p.text);
    if (format & DT_CENTER) line.x = rect.left + (width - line.width) / 2;
    else if (format & DT_RIGHT) line.x = rect.right - line.width;
    else line.x = rect.left;
    line.y = y;
    line.underline = p.underline;
    line.text = std::move(p.text);
    out.lines.push_back(std::move(line));
    y += lineHeight;
  }
  out.height = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top + total - rect.top : total;
  out.bounds = Rect{rect.top, rect.left, rect.top + total, rect.left + widest};
  return out;
}

}  // namespace gui
