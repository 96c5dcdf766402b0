// Dialog templates: the dialogs of resources/ in a small text format of our own, compiled into the
// programs, found by name or number.
//
// Format (one statement a line; blank lines and lines starting with '#' or "//" are skipped):
//
//   DIALOG <name> <width> <height>       name: a word or a number; client size in dialog units
//     TITLE "<text>"                     optional caption
//     FONT "<face>" <points>             optional; "MS Shell Dlg" 8 when not given
//     STYLE <word> ...                   optional: NOCAPTION, MODALFRAME, SYSMENU
//     <CLASS> <id> <x> <y> <cx> <cy> ["<text>"] [<STYLE> ...]
//   END
//
// Classes: LABEL, EDIT, MULTIEDIT, BUTTON, DEFBUTTON, CHECKBOX, RADIO, GROUPBOX, COMBOBOX, LISTBOX,
// METER, BITMAP (text = the bitmap's resource name), BROWSE, FOLDER, CUSTOM (a control the code
// paints). Ids are numbers; -1 is a label the code never reaches. Positions and sizes are dialog
// units of the dialog's font (font.h, dialogUnitsToPixels).
// Control styles: CENTER, RIGHT, VCENTER, NOWRAP, NOPREFIX, BORDER, SUNKEN, FRAME (an etched frame),
// READONLY, PASSWORD, UPPER, HIDDEN, DISABLED, DROPDOWN (a combo box with an edit), SORT, VSCROLL,
// HSCROLL, GROUP (a new group of radio buttons), NOTAB, STRETCH (bitmaps), TRANSPARENT, MULTISEL (a
// list box where several items are selected at once), MULTILINE (a push button whose caption breaks
// into lines at its blanks when it is wider than the button).
// Texts are in double quotes, with \" \\ \n \r \t; files are UTF-8 like every source and the texts
// reach the program as Windows-1252.
//
// The build embeds every resources/*.dlg file (resources/embed_resources.cmake writes a .cpp with
// their texts); they are parsed on first use. Programs and tests may register more at run time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"

namespace gui {

enum class ControlKind {
  Label,
  Edit,
  MultiEdit,
  Button,
  CheckBox,
  Radio,
  GroupBox,
  ComboBox,
  ListBox,
  Meter,
  Bitmap,
  Browse,
  Folder,
  Custom,
};

enum ControlStyle : unsigned {
  CS_CENTER = 0x1,
  CS_RIGHT = 0x2,
  CS_VCENTER = 0x4,
  CS_NOWRAP = 0x8,
  CS_NOPREFIX = 0x10,
  CS_BORDER = 0x20,
  CS_SUNKEN = 0x40,
  CS_FRAME = 0x80,
  CS_READONLY = 0x100,
  CS_PASSWORD = 0x200,
  CS_UPPER = 0x400,
  CS_HIDDEN = 0x800,
  CS_DISABLED = 0x1000,
  CS_DEFAULT = 0x2000,  // DEFBUTTON
  CS_DROPDOWN = 0x4000,
  CS_SORT = 0x8000,
  CS_VSCROLL = 0x10000,
  CS_HSCROLL = 0x20000,
  CS_GROUP = 0x40000,
  CS_NOTAB = 0x80000,
  CS_STRETCH = 0x100000,
  CS_TRANSPARENT = 0x200000,
  CS_MULTISEL = 0x400000,  // a list box where several items are selected at once
  CBS_OWNERDRAWFIXED = 0x800000,  // a combo box whose items the program paints, all of one height
  CS_MULTILINE = 0x1000000,       // BS_MULTILINE: a push button's caption breaks into lines
};

enum DialogStyle : unsigned {
  DS_NOCAPTION = 0x1,
  DS_MODALFRAME = 0x2,
  DS_SYSMENU = 0x4,
};

struct ControlTemplate {
  ControlKind kind = ControlKind::Label;
  int id = -1;
  Rect units;            // position and size in dialog units
  std::string text;      // Windows-1252
  unsigned style = 0;    // ControlStyle bits
};

struct DialogTemplate {
  std::string name;                  // as written (lookups ignore case)
  std::string title;                 // Windows-1252
  int width = 0;                     // dialog units
  int height = 0;
  std::string fontFace = "MS Shell Dlg";
  int fontPoints = 8;
  unsigned style = 0;                // DialogStyle bits
  std::vector<ControlTemplate> controls;
  std::string source;                // "file.dlg:12", for messages
};

struct TemplateParse {
  std::vector<DialogTemplate> dialogs;
  std::vector<std::string> errors;   // "file.dlg:12: unknown control class WIDGET"
};

// Parses the text of one template file; the dialogs that parse are kept even when others fail.
[[nodiscard]] TemplateParse parseDialogTemplates(std::string_view text, std::string_view sourceName);

// The template of a dialog by its name or number (any case): the last registered at run time, else
// the embedded one; nullptr when there is none.
const DialogTemplate* findDialogTemplate(std::string_view name);
// Adds (or replaces, by name) a template at run time.
void registerDialogTemplate(DialogTemplate dialog);
// Parses and registers every dialog of a text; answers the parse errors.
std::vector<std::string> registerDialogTemplates(std::string_view text, std::string_view sourceName);
// The errors found while parsing the embedded files (empty when they are right).
const std::vector<std::string>& embeddedTemplateErrors();
// Names of every known dialog, embedded and registered.
std::vector<std::string> dialogTemplateNames();
// Forgets the templates registered at run time.
void resetRegisteredDialogTemplates();

// The name of a control class in the format, and back.
std::string_view controlKindName(ControlKind kind);
std::optional<ControlKind> controlKindFromName(std::string_view word);

}  // namespace gui
