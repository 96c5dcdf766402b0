// The parser of dialog template files and the table of known dialogs.
#include "gui/dialog_template.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

#include "base/codepage.h"
#include "base/text.h"
#include "gui/embedded_resources.h"

namespace gui {

namespace {

// ---- Tokens of one line: words, numbers and quoted texts ----

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line at blanks, tabs, carriage returns and commas, so "10,20" and "10 , 20" both give
// two tokens and an empty place between commas gives none. A quote also ends a bare word: AB"C"
// becomes the word AB and the text C. On failure, error is set and out may already hold the tokens
// before the open quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    if (c == '"') {
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash takes the next character along, so \" does not close the text. A character
        // without a meaning of its own stands for itself.
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          switch (e) {
            case 'n': d = '\n'; break;
            case 'r': d = '\r'; break;
            case 't': d = '\t'; break;
            default: d = e; break;
          }
        }
        t.text.push_back(d);
      }
      if (!closed) {
        error = "unterminated text";
        return false;
      }
      out.push_back(std::move(t));
      continue;
    }
    Token t;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != ',' &&
           line[i] != '"')
      t.text.push_back(line[i++]);
    out.push_back(std::move(t));
  }
  return true;
}

// Takes a bare decimal number that fills the whole token: -1 passes, while +5, 12px, a quoted "12"
// and a value beyond the range of int give nullopt.
std::optional<int> toInt(const Token& t) {
  if (t.quoted) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
  if (ec != std::errc() || p != t.text.data() + t.text.size()) return std::nullopt;
  return v;
}

// controlKindName answers the first word that has the kind, so BUTTON has to stay before
// DEFBUTTON. Both give the same kind; the parser tells them apart by the keyword.
constexpr std::pair<const char*, ControlKind> kKinds[] = {
    {"LABEL", ControlKind::Label},       {"EDIT", ControlKind::Edit},         {"MULTIEDIT", ControlKind::MultiEdit},
    {"BUTTON", ControlKind::Button},     {"DEFBUTTON", ControlKind::Button},  {"CHECKBOX", ControlKind::CheckBox},
    {"RADIO", ControlKind::Radio},       {"GROUPBOX", ControlKind::GroupBox}, {"COMBOBOX", ControlKind::ComboBox},
    {"LISTBOX", ControlKind::ListBox},   {"METER", ControlKind::Meter},       {"BITMAP", ControlKind::Bitmap},
    {"BROWSE", ControlKind::Browse},     {"FOLDER", ControlKind::Folder},     {"CUSTOM", ControlKind::Custom},
};

// CS_DEFAULT and CBS_OWNERDRAWFIXED have no word here: the first comes from the DEFBUTTON keyword,
// and a template cannot ask for the second.
constexpr std::pair<const char*, unsigned> kControlStyles[] = {
    {"CENTER", CS_CENTER},     {"RIGHT", CS_RIGHT},       {"VCENTER", CS_VCENTER},   {"NOWRAP", CS_NOWRAP},
    {"NOPREFIX", CS_NOPREFIX}, {"BORDER", CS_BORDER},     {"SUNKEN", CS_SUNKEN},     {"FRAME", CS_FRAME},
    {"READONLY", CS_READONLY}, {"PASSWORD", CS_PASSWORD}, {"UPPER", CS_UPPER},       {"HIDDEN", CS_HIDDEN},
    {"DISABLED", CS_DISABLED}, {"DROPDOWN", CS_DROPDOWN}, {"SORT", CS_SORT},         {"VSCROLL", CS_VSCROLL},
    {"HSCROLL", CS_HSCROLL},   {"GROUP", CS_GROUP},       {"NOTAB", CS_NOTAB},       {"STRETCH", CS_STRETCH},
    {"TRANSPARENT", CS_TRANSPARENT}, {"MULTISEL", CS_MULTISEL}, {"MULTILINE", CS_MULTILINE},
};

constexpr std::pair<const char*, unsigned> kDialogStyles[] = {
    {"NOCAPTION", DS_NOCAPTION}, {"MODALFRAME", DS_MODALFRAME}, {"SYSMENU", DS_SYSMENU}};

// The word is raised to upper case and the table is compared as written, so files may use either
// case but table entries must be in capitals.
template <size_t N, class T>
std::optional<T> lookUp(const std::pair<const char*, T> (&table)[N], std::string_view word) {
  std::string w = base::upper(word);
  for (const auto& [name, value] : table)
    if (w == name) return value;
  return std::nullopt;
}

// ---- The table of known dialogs ----

struct Templates {
  bool embeddedLoaded = false;
  std::map<std::string, DialogTemplate> embedded;    // key: upper-case name
  std::map<std::string, DialogTemplate> registered;
  std::vector<std::string> embeddedErrors;
};

// The first call parses the embedded files, even when it comes from registering a template.
// Embedded dialogs whose names differ just in case share one key, and the later one replaces the
// earlier.
Templates& templates() {
  static Templates t;
  if (!t.embeddedLoaded) {
    t.embeddedLoaded = true;
    for (const EmbeddedResource& r : embeddedResources()) {
      std::string_view name(r.name);
      if (!name.ends_with(".dlg")) continue;
      TemplateParse parsed = parseDialogTemplates(r.text, name);
      for (DialogTemplate& d : parsed.dialogs) {
        std::string key = base::upper(d.name);
        t.embedded[key] = std::move(d);
      }
      for (std::string& e : parsed.errors) {
        std::fprintf(stderr, "%s\n", base::ansiToUtf8(e).c_str());
        t.embeddedErrors.push_back(std::move(e));
      }
    }
  }
  return t;
}

}  // namespace

std::string_view controlKindName(ControlKind kind) {
  for (const auto& [name, k] : kKinds)
    if (k == kind) return name;
  return "CUSTOM";
}

std::optional<ControlKind> controlKindFromName(std::string_view word) { return lookUp(kKinds, word); }

TemplateParse parseDialogTemplates(std::string_view text, std::string_view sourceName) {
  TemplateParse out;
  std::optional<DialogTemplate> current;
  bool skipping = false;  // after an error inside a dialog, until its END
  int lineNo = 0;
  size_t pos = 0;
  // Records the message under the current line number. With a dialog open it also drops that
  // dialog and skips to its END, so code after a call must not use current unchecked.
  auto fail = [&](const std::string& message) {
    out.errors.push_back(std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + message);
    if (current) {
      current.reset();
      skipping = true;
    }
  };
  // The last pass leaves pos at size + 1, which ends the loop; a text that ends in a newline just
  // gets one more, empty line.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    std::string trimmed = base::allTrim(line);
    if (trimmed.empty() || trimmed[0] == '#' || trimmed.starts_with("//")) continue;
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize(line, tokens, error)) {
      fail(error);
      continue;
    }
    const std::string keyword = base::upper(tokens[0].text);
    if (skipping) {
      if (keyword == "END") skipping = false;
      continue;
    }
    if (keyword == "DIALOG") {
      // Reported at the line where the unclosed dialog began, and not through fail, which would
      // start skipping and lose the dialog that opens on this line.
      if (current) {
        out.errors.push_back(current->source + ": DIALOG " + current->name + " has no END");
        current.reset();
      }
      if (tokens.size() != 4) {
        fail("DIALOG needs a name, a width and a height");
        // No dialog is open at this point, so fail leaves skipping alone; without this the
        // statements of the body would be reported as outside a DIALOG.
        skipping = true;
        continue;
      }
      auto w = toInt(tokens[2]), h = toInt(tokens[3]);
      if (!w || !h || *w <= 0 || *h <= 0) {
        fail("DIALOG " + tokens[1].text + ": the size must be two positive numbers");
        skipping = true;
        continue;
      }
      current = DialogTemplate{};
      current->name = tokens[1].text;
      current->width = *w;
      current->height = *h;
      current->source = std::string(sourceName) + ":" + std::to_string(lineNo);
      continue;
    }
    if (!current) {
      fail(keyword + " outside a DIALOG");
      continue;
    }
    if (keyword == "END") {
      out.dialogs.push_back(std::move(*current));
      // A moved-from optional still holds a value; without the reset the next DIALOG would be
      // reported as following one without END.
      current.reset();
    } else if (keyword == "TITLE") {
      if (tokens.size() != 2 || !tokens[1].quoted) fail("TITLE needs one text in double quotes");
      else current->title = tokens[1].text;
    } else if (keyword == "FONT") {
      std::optional<int> points = tokens.size() == 3 ? toInt(tokens[2]) : std::nullopt;
      if (tokens.size() != 3 || !tokens[1].quoted || !points || *points <= 0) fail("FONT needs a face in double quotes and a size in points");
      else {
        current->fontFace = tokens[1].text;
        current->fontPoints = *points;
      }
    } else if (keyword == "STYLE") {
      for (size_t i = 1; i < tokens.size(); ++i) {
        auto s = lookUp(kDialogStyles, tokens[i].text);
        if (!s) {
          fail("unknown dialog style " + tokens[i].text);
          // fail has emptied current, so the loop must stop before another style is written to it.
          break;
        }
        current->style |= *s;
      }
    } else if (auto kind = lookUp(kKinds, keyword)) {
      if (tokens.size() < 6) {
        fail(keyword + " needs an id, x, y, width and height");
        continue;
      }
      ControlTemplate c;
      c.kind = *kind;
      auto id = toInt(tokens[1]), x = toInt(tokens[2]), y = toInt(tokens[3]), cx = toInt(tokens[4]),
           cy = toInt(tokens[5]);
      if (!id || !x || !y || !cx || !cy) {
        fail(keyword + ": the id, position and size must be numbers");
        continue;
      }
      c.id = *id;
      // The order is top, left, bottom, right: x 10, y 20, cx 50 and cy 14 become {20, 10, 34,
      // 60}.
      c.units = Rect{*y, *x, *y + *cy, *x + *cx};
      size_t i = 6;
      // Only a text directly after the height is taken as the control's text; a quoted token
      // further on is refused as an unknown style.
      if (i < tokens.size() && tokens[i].quoted) c.text = tokens[i++].text;
      if (keyword == "DEFBUTTON") c.style |= CS_DEFAULT;
      bool ok = true;
      for (; i < tokens.size(); ++i) {
        auto s = tokens[i].quoted ? std::nullopt : lookUp(kControlStyles, tokens[i].text);
        if (!s) {
          fail("unknown control style " + tokens[i].text);
          ok = false;
          break;
        }
        c.style |= *s;
      }
      if (ok && current) current->controls.push_back(std::move(c));
    } else {
      fail("unknown control class " + tokens[0].text);
    }
  }
  if (current) out.errors.push_back(current->source + ": DIALOG " + current->name + " has no END");
  return out;
}

// The pointer leads into the map. Adding other names leaves it valid, but registering the same
// name again overwrites the object behind it, and resetRegisteredDialogTemplates destroys the
// registered ones.
const DialogTemplate* findDialogTemplate(std::string_view name) {
  Templates& t = templates();
  std::string key = base::upper(base::allTrim(name));
  if (auto it = t.registered.find(key); it != t.registered.end()) return &it->second;
  if (auto it = t.embedded.find(key); it != t.embedded.end()) return &it->second;
  return nullptr;
}

// The key is made before the move, which may empty dialog.name. An embedded template of the same
// name is hidden, not changed.
void registerDialogTemplate(DialogTemplate dialog) {
  std::string key = base::upper(dialog.name);
  templates().registered[key] = std::move(dialog);
}

std::vector<std::string> registerDialogTemplates(std::string_view text, std::string_view sourceName) {
  TemplateParse parsed = parseDialogTemplates(text, sourceName);
  for (DialogTemplate& d : parsed.dialogs) registerDialogTemplate(std::move(d));
  return parsed.errors;
}

const std::vector<std::string>& embeddedTemplateErrors() { return templates().embeddedErrors; }

// Names come in key order, embedded ones first. A registered dialog that hides an embedded one is
// not listed a second time.
std::vector<std::string> dialogTemplateNames() {
  std::vector<std::string> names;
  for (const auto& [key, d] : templates().embedded) names.push_back(d.name);
  for (const auto& [key, d] : templates().registered)
    if (!templates().embedded.count(key)) names.push_back(d.name);
  return names;
}

void resetRegisteredDialogTemplates() { templates().registered.clear(); }

}  // namespace gui
