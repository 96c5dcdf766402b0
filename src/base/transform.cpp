// Transform(): pictures for texts, numbers, dates and logicals, as the xBase runtime applies them.
//
// Sections:
//   1. The picture: function letters and template.
//   2. Texts.  3. Numbers.  4. Dates.  5. Logicals.  6. Transform: the functions applied to any result.
#include "base/transform.h"

#include <cstdint>

#include "base/date.h"
#include "base/error.h"
#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"

namespace base {

namespace {

// ---------------------------------------------------------------------------------------------
// 1. The picture
// ---------------------------------------------------------------------------------------------

enum PictureFlag : unsigned {
  kToUpper = 1u << 0,      // @!
  kParens = 1u << 1,       // @(
  kParensTight = 1u << 2,  // @)
  kZeroPad = 1u << 3,      // @L, @0
  kLeft = 1u << 4,         // @B
  kCredit = 1u << 5,       // @C
  kEuropean = 1u << 6,     // @E
  kInsert = 1u << 7,       // @R
  kScroll = 1u << 8,       // @S<n>
  kDebit = 1u << 9,        // @X
  kBlankZero = 1u << 10,   // @Z
};

struct Picture {
  unsigned flags = 0;
  std::size_t scrollWidth = 0;  // n of @S<n>
  std::string_view templ;       // what follows the function part
};

Picture parsePicture(std::string_view picture) {
  Picture p;
  if (picture.empty() || picture[0] != '@') {
    p.templ = picture;
    return p;
  }
  std::size_t i = 1;
  for (; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == ' ' || c == '\t') {
      ++i;  // the one blank that ends the functions belongs to neither part
      break;
    }
    switch (c) {
      case '!': p.flags |= kToUpper; break;
      case '(': p.flags |= kParens; break;
      case ')': p.flags |= kParensTight; break;
      case 'l': case 'L': case '0': p.flags |= kZeroPad; break;
      case 'b': case 'B': p.flags |= kLeft; break;
      case 'c': case 'C': p.flags |= kCredit; break;
      case 'e': case 'E': p.flags |= kEuropean; break;
      case 'r': case 'R': p.flags |= kInsert; break;
      case 'x': case 'X': p.flags |= kDebit; break;
      case 'z': case 'Z': p.flags |= kBlankZero; break;
      case 's': case 'S':
        p.flags |= kScroll;
        p.scrollWidth = 0;
        while (i + 1 < picture.size() && picture[i + 1] >= '0' && picture[i + 1] <= '9')
          p.scrollWidth = p.scrollWidth * 10 + static_cast<std::size_t>(picture[++i] - '0');
        break;
      default: break;  // @K, @D and unknown letters change nothing in the output
    }
  }
  p.templ = picture.substr(i < picture.size() ? i : picture.size());
  return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------------------------------------
// 2. Texts
// ---------------------------------------------------------------------------------------------

bool isTextSlot(char c) {
  switch (c) {
    case '!': case '#': case '9': case 'a': case 'A': case 'l': case 'L':
    case 'n': case 'N': case 'x': case 'X': case 'y': case 'Y':
      return true;
    default:
      return false;
  }
}

std::string transformText(std::string_view text, const Picture& p) {
  const bool upperAll = p.flags & kToUpper;
  if (p.templ.empty()) return upperAll ? upper(text) : std::string(text);
  const bool insert = p.flags & kInsert;
  std::string out;
  out.reserve(p.templ.size());
  std::size_t pos = 0;
  for (const char t : p.templ) {
    if (pos >= text.size()) {
      if (!insert) break;
      out += isTextSlot(t) ? ' ' : t;
      continue;
    }
    const char c = text[pos];
    switch (t) {
      case '!':
        out += upperChar(c);
        ++pos;
        break;
      case 'y': case 'Y':
        out += (c == 't' || c == 'T' || c == 'y' || c == 'Y') ? 'Y' : 'N';
        ++pos;
        break;
      default:
        if (isTextSlot(t)) {
          out += upperAll ? upperChar(c) : c;
          ++pos;
        } else {
          out += t;
          if (!insert) ++pos;  // laid over the character it stands on
        }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// 3. Numbers
// ---------------------------------------------------------------------------------------------

bool isNumberSlot(char c) { return c == '9' || c == '#' || c == '$' || c == '*'; }

// Lays the Str() text of a number over a numeric template.
std::string mergeNumber(const std::string& digits, std::string_view templ, bool european) {
  const std::size_t width = digits.size();
  std::string out(templ.size(), ' ');
  std::size_t used = 0;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    const char t = templ[i];
    if (t == '9' || t == '#') {
      out[i] = used < width ? digits[used++] : ' ';
    } else if (t == '$' || t == '*') {
      if (used < width) {
        out[i] = digits[used] == ' ' ? t : digits[used];
        ++used;
      }
    } else if (t == '.' && used < width) {
      out[i] = european ? ',' : '.';
      ++used;
    } else if (t == ',' && i > 0 && used < width) {
      if (isDigit(out[i - 1])) {
        out[i] = european ? '.' : ',';
      } else {
        // No digit before it: the separator takes what stands in front (blank, fill or '*'), and
        // a minus sign in front moves up to stay next to the digits.
        out[i] = out[i - 1];
        if (out[i - 1] == '-') out[i - 1] = i > 1 && out[i - 2] != '$' ? out[i - 2] : ' ';
      }
    } else {
      out[i] = t;
    }
  }
  return out;
}

// Str of a number in either of its forms (value.h): the integer form prints every digit.
std::string strOf(const Value& n, bool negate, int width, int decimals) {
  if (n.isInteger() && n.integer() != INT64_MIN) {
    std::string s;
    strIntegerInto(negate ? -n.integer() : n.integer(), width, decimals, s);
    return s;
  }
  return str(negate ? -n.number() : n.number(), width, decimals);
}

std::string transformNumber(const Value& number, Picture p) {
  const double value = number.number();
  const std::string_view templ = p.templ;
  // The template's digit positions: before the first '.', and after it (the decimals).
  int width = 0, decimals = 0;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] == '.') {
      for (++i; i < templ.size(); ++i)
        if (isNumberSlot(templ[i])) ++decimals;
      if (decimals > 0) width += decimals + 1;
      break;
    }
    if (isNumberSlot(templ[i])) ++width;
  }
  // A template of decimals only (".99") is formatted with its "0." and then loses the zero.
  const bool fractionOnly = decimals > 0 && width - decimals == 1;
  if (fractionOnly) ++width;

  const bool negative = value < 0;
  const bool negate = negative && (p.flags & (kDebit | kParens | kParensTight));  // the sign goes elsewhere
  if (value != 0) p.flags &= ~kBlankZero;

  std::string digits = width > 0 ? strOf(number, negate, width, decimals) : strOf(number, negate, -1, -1);
  if (fractionOnly) {
    if (digits[0] == '0')
      digits.erase(0, 1);
    else
      digits = "." + std::string(digits.size() - 2, '*');
  }
  if (p.flags & kZeroPad) {
    std::size_t i = 0;
    for (; i < digits.size() && digits[i] == ' '; ++i) digits[i] = '0';
    if (i > 0 && i < digits.size() && digits[i] == '-') {
      digits[0] = '-';
      digits[i] = '0';
    }
  }

  std::string out;
  if (templ.empty()) {
    out = std::move(digits);
    if (p.flags & kEuropean) {
      const std::size_t point = out.find('.');
      if (point != std::string::npos) out[point] = ',';
    }
  } else {
    out = mergeNumber(digits, templ, p.flags & kEuropean);
  }

  // A digit of the template's own (not an inserted literal) at position i.
  auto isShownDigit = [&](std::size_t i) {
    return isDigit(out[i]) && (templ.empty() || templ[i] == '9' || templ[i] != out[i]);
  };
  if (negative) {
    if (p.flags & kParensTight) {
      std::size_t i = 0;
      if (!templ.empty() && out.size() > 1 && templ[0] == out[0] && (out[0] == '*' || out[0] == '$') &&
          out[1] == ' ')
        ++i;
      while (i + 1 < out.size() && out[i + 1] == ' ') ++i;
      if (out[i] >= '1' && out[i] <= '9' && isShownDigit(i)) {
        // No blank left for the parenthesis: the number does not fit.
        out[i] = '(';
        for (std::size_t k = i + 1; k < out.size(); ++k)
          if (isShownDigit(k)) out[k] = '*';
      } else {
        out[i] = '(';
      }
      out += ')';
    } else if (p.flags & kParens) {
      if (out[0] >= '1' && out[0] <= '9' && isShownDigit(0)) {
        for (std::size_t k = 1; k < out.size(); ++k)
          if (isShownDigit(k)) out[k] = '*';
      }
      out[0] = '(';
      out += ')';
    }
    if (p.flags & kDebit) out += " DB";
  } else if ((p.flags & kCredit) && value > 0) {
    out += " CR";
  }

  if (p.flags & kBlankZero) return std::string(out.size(), ' ');
  if (p.flags & kLeft) {
    // Left-justified after an opening parenthesis, which keeps its place.
    const std::size_t from = (negative && (p.flags & kParens)) ? 1 : 0;
    std::size_t first = from;
    while (first < out.size() && out[first] == ' ') ++first;
    if (first > from && first < out.size()) {
      out.erase(from, first - from);
      out.append(first - from, ' ');
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// 4. Dates
// ---------------------------------------------------------------------------------------------

char dateLetter(char c) {
  switch (c) {
    case 'd': case 'D': return 'd';
    case 'm': case 'M': return 'm';
    case 'y': case 'Y': return 'y';
    default: return 0;
  }
}

// The date format with its parts put in day, month, year order; separators stay where they are.
std::string europeanFormat(std::string_view format) {
  bool longYear = settings().century;
  for (std::size_t i = 0; i + 3 < format.size(); ++i)
    if (dateLetter(format[i]) == 'y' && format.substr(i, 4).find_first_not_of("yY") == std::string_view::npos)
      longYear = true;
  const char* parts[] = {"dd", "mm", longYear ? "yyyy" : "yy"};
  std::string out;
  int next = 0;
  for (std::size_t i = 0; i < format.size();) {
    const char letter = dateLetter(format[i]);
    if (!letter) {
      out += format[i++];
      continue;
    }
    while (i < format.size() && dateLetter(format[i]) == letter) ++i;
    if (next < 3) out += parts[next++];
  }
  return out;
}

std::string transformDate(Date d, const Picture& p) {
  if (p.flags & kEuropean) return dToC(d, europeanFormat(settings().dateFormat));
  return dToC(d);
}

// ---------------------------------------------------------------------------------------------
// 5. Logicals
// ---------------------------------------------------------------------------------------------

std::string transformLogical(bool value, const Picture& p) {
  if (p.templ.empty()) return value ? "T" : "F";
  std::string out;
  bool written = false;
  for (const char t : p.templ) {
    switch (t) {
      case 'y': case 'Y':
        out += written ? ' ' : (value ? 'Y' : 'N');
        written = true;
        break;
      case 'l': case 'L': case '#':
        out += written ? ' ' : (value ? 'T' : 'F');
        written = true;
        break;
      default:
        out += t;
    }
    if (!(p.flags & kInsert)) break;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 6. Transform
// ---------------------------------------------------------------------------------------------

std::string transform(const Value& v, std::string_view picture) {
  const Picture p = parsePicture(picture);
  std::string out;
  switch (v.kind()) {
    case ValueKind::Text: out = transformText(v.text(), p); break;
    case ValueKind::Number: out = transformNumber(v, p); break;
    case ValueKind::Date: out = transformDate(v.date(), p); break;
    case ValueKind::Logical: out = transformLogical(v.logical(), p); break;
    default: throwArgumentError(1122, "TRANSFORM", {v, Value(std::string(picture))});
  }
  if ((p.flags & kScroll) && p.scrollWidth > 0 && out.size() > p.scrollWidth) out.resize(p.scrollWidth);
  return out;
}

}  // namespace base
