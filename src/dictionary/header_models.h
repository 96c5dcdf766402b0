// Page-header models (CabeH) and their items (CabeD): the kinds of item, the active model, the
// reports that use a model, saving and deleting a model with its items, the size proposed for an
// image item, and the fonts of a print job (BuildFonts).
//
// Every routine here works on the aliases it is given (the dictionary set's by default) and puts
// back the order and record of the tables it moves through; the selected work area is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/action_kind.h"
#include "gui/color.h"
#include "gui/font.h"

namespace dictionary {

// ---- Kinds of item ------------------------------------------------------------------------------

// The names of the ten built-in kinds (DATO 1 to 10), in kind order.
const std::vector<std::string>& TI_ADATOSCABH();
inline constexpr int kKindText = 1;       // a fixed text
inline constexpr int kKindLine = 2;       // a line or a box
inline constexpr int kKindImage = 3;      // an image file or bitmap
inline constexpr int kKindApplication = 11;  // a value the application supplies (code in TEXTO)

// The name of a kind: 0 nothing; 1 to 10 the names above; any other kind the application's name
// of the code in cTexto (the hook CDESCDATOCAB, "" when no program supplies it).
std::string kindName(int nDato, std::string_view cTexto);
// CTEXTOTIPO(): the kind name of the current row of cAlias (a table with DATO and TEXTO).
std::string CTEXTOTIPO(std::string_view cAlias);

// ---- Models and items ---------------------------------------------------------------------------

struct HeaderModel {
  std::string cCod;         // code, 3 characters
  std::string cDescrip;     // description
  double nPosicion = 35;    // top of the text area under the header, millimetres
  bool lActivo = false;     // the default model of new reports
  double nPFinal = 10;      // bottom margin, millimetres
};

struct HeaderItem {
  std::string cCod;         // the model's code
  int nDato = 0;            // kind (1..10, 11 an application value)
  std::string cTexto;       // text, image file, or the application's value code
  double nLinea = 0;        // vertical position, millimetres
  double nColumna = 0;      // horizontal position, millimetres
  double nLinea2 = 0;       // second corner (lines, boxes) or image height, millimetres
  double nColumna2 = 0;     // second corner or image width, millimetres
  double nLongMax = 0;      // maximum length of the text
  double nInterlinea = 0;   // spacing between lines
  std::string cAjuste;      // "I" left, "C" centred, "D" right
  bool lActivo = true;      // printed
  int nGrosor = 2;          // pen width of lines and boxes
  int nFuente = 0;          // font number (Fonts)
};

// The model of code cCod in cCabeH; nullopt when there is none.
std::optional<HeaderModel> readHeaderModel(std::string_view cCod, std::string_view cCabeH = {});
// The items of model cCod in cCabeD (or a scratch table of its structure), by line then column.
std::vector<HeaderItem> readHeaderItems(std::string_view cCod, std::string_view cCabeD = {});
// The item of the current row of cAlias.
HeaderItem readHeaderItem(std::string_view cAlias);
// Writes an item into the current (locked or new) row of cAlias; false when a field refused it.
bool writeHeaderItem(const HeaderItem& item, std::string_view cAlias);

// SETACTIVAR(): when the current model of cCabeH is active, every other model is locked and made
// inactive; the current row stays current. False when another model could not be locked (it keeps
// its flag).
bool SETACTIVAR(std::string_view cCabeH = {});

// The codes of the reports (Informes) whose CABECERA is cCod, in code order.
std::vector<std::string> reportsUsingModel(std::string_view cCod, std::string_view cInformes = {});

// Deleting the current model of cCabeH. A model that reports use is not deleted: MsgStop of
// kModelInUseText followed by their codes, titled "Atención" (deleting it would leave those reports
// pointing at nothing). Otherwise the model row is deleted with confirmation (LDELRECORD) and every
// item of its code after it, each locked, deleted and unlocked. Whether the model was deleted.
bool deleteHeaderModel(std::string_view cCabeH = {}, std::string_view cCabeD = {}, std::string_view cInformes = {});
inline constexpr const char* kModelInUseText =
    "No se puede eliminar la cabecera: la utilizan los siguientes informes:";


// The check of a model's code in the dialog: not empty and, when adding or copying, no model has it.
inline constexpr const char* kModelCodeEmptyText = "El código de la cabecera no puede estar vacío.";
inline constexpr const char* kModelCodeExistsText = "Cabecera ya existe";
// nullopt when the code is accepted, else the message.
std::optional<std::string> modelCodeProblem(std::string_view cCod, ModelActionKind action,
                                            std::string_view cCabeH = {});
// POSICION is accepted from 1 to 250 and PFINAL from 0 to 250.
bool isModelPositionValid(double nPosicion);
bool isModelEndValid(double nPFinal);

// Saving a model: add and copy append the model row, modify locks the current one; the fields are
// written; the model's items are replaced by `items` (each taking the model's code); then
// SETACTIVAR. False, with nothing half written in the model row, when its row could not be had.
bool saveHeaderModel(const HeaderModel& model, const std::vector<HeaderItem>& items, ModelActionKind action,
                     std::string_view cCabeH = {}, std::string_view cCabeD = {});

// The size an image item takes from its picture (LBMP): height and width in the item's units are the
// pixel height and width divided by 3, rounded to one decimal, at most 999.
struct ImageItemSize {
  double nLinea2 = 0;    // height
  double nColumna2 = 0;  // width
};
ImageItemSize imageItemSize(int nPixelHeight, int nPixelWidth);
// LBMP's reading of a picture: an image file's pixel size, or nullopt when cText is no readable
// image file (it is then taken as a bitmap resource, whose size the item does not take).
std::optional<ImageItemSize> imageFileItemSize(std::string_view cText);

// ---- Fonts of a print job -----------------------------------------------------------------------

// BuildFonts(): for each font number not yet in anDistinct, the font and colour of its Fonts row
// (order 1): face CFACENAME trimmed, width 0, height minus the character size of NHEIGHT x the
// device's vertical pixels per inch / 72 (1 without a device: nDeviceDpiY 0), bold, italic, colour
// NCOLOR; a number missing from Fonts gives "Arial" of height -10 and colour 0. The three lists start
// empty and stay parallel. Always true.
bool BuildFonts(const std::vector<int>& aFonts, std::vector<gui::Font>& aoFonts, std::vector<gui::Color>& anColores,
                std::vector<int>& anDistinct, int nDeviceDpiY = 0, std::string_view cFonts = {});
// The character size the report engine takes from a stored height (its TI_NSIZE): -height x 72 /
// the screen's pixels per inch, with 0.25 added when that has a fraction, as a positive value.
double fontCharacterSize(double nHeight);

}  // namespace dictionary
