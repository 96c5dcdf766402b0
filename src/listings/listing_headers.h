// Listing headers and column lines: the header model the user picked in the destination question
// printed at the top of each page (IMPCAB), the header data a listing supplies to the model's items
// of kind 11, and one line of a columnar listing (LINEALISTADO) on any destination.
//
// The models are the dictionary set's CabeH and CabeD tables (open under the set's aliases), the
// fonts its Fonts table. On a text file or a spreadsheet a model prints the texts of its items one
// per line; on a printer it draws the items at their places in millimetres.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "dictionary/header_models.h"

namespace listings {

// ---- The active model ----
// CACTIVO(): the model chosen in the destination question; "" when none.
std::string CACTIVO();
std::string CACTIVO(std::string_view code);

// ---- Header data (the values of the model's items of kind 11) ----
struct HeaderDatum {
  int number = 0;
  std::string description;
  std::string value;
};
std::vector<HeaderDatum> ADATOSCABECERA();
std::vector<HeaderDatum> ADATOSCABECERA(std::vector<HeaderDatum> list);
// SETDATOCABECERA: adds the entry when missing and sets the parts given.
void SETDATOCABECERA(int number, std::optional<std::string> description = std::nullopt,
                     std::optional<std::string> value = std::nullopt);
// The value and description of an entry; "" when missing.
std::string CVALORDATOCAB(int number);
std::string CDESCDATOCAB(int number);
std::vector<std::string> ADESCDATO();
// The number of the entry at a position (1 the first) as text; "" past the end.
std::string CORDENDATOCAB(int position);

// The height of a header, in millimetres, when the model gives none.
inline constexpr double kDefaultHeaderHeight = 45;

// IMPCAB(first line, page, title, conditions): prints the active model (taking the first model
// marked active when none is) and sets the line where the listing continues. Answers the header's
// height in millimetres, or nullopt (nothing printed) when the header tables are not open.
std::optional<double> IMPCAB(int& firstLine, int page = 1, std::string_view title = {},
                             std::string_view conditions = {});

// The text each item kind prints on a text listing; "" for kinds that print nothing there.
struct HeaderTexts {
  std::string companyCode;  // 4
  std::string companyName;  // 5
  int page = 1;             // 6
  std::string date;         // 7
  std::string title;        // 8
  std::string conditions;   // 9
  std::string user;         // 10
};
std::string headerItemText(int kind, std::string_view text, const HeaderTexts& values);

// PRNTEXT(text, width): the lines a text is word-wrapped into so that each fits a width in
// millimetres (measured by widthMM), trying lines one character shorter each time; a word wider than
// the width is cut where it fits. A width of 0 or less keeps the text whole.
std::vector<std::string> PRNTEXT(std::string_view text, double maxWidthMM,
                                 const std::function<double(std::string_view)>& widthMM);

// The items as a printer draws them: a text (kinds 1 and 4 to 11) with a maximum width in millimetres
// (LONGMAX) is word-wrapped into lines that fit, each a fixed text INTERLINEA millimetres below the one
// before; a word wider than the width is cut where it fits. widthMM measures a text in the item's font.
std::vector<dictionary::HeaderItem> wrapHeaderItems(
    const std::vector<dictionary::HeaderItem>& items, const HeaderTexts& texts,
    const std::function<double(const dictionary::HeaderItem&, std::string_view)>& widthMM);

// ---- One line of a columnar listing ----
enum class ColumnLineKind { Titles = 1, Rules = 2, Values = 3 };
struct ColumnLine {
  ColumnLineKind kind = ColumnLineKind::Values;
  int firstColumn = 0;
  std::vector<std::string> titles;
  std::vector<int> widths;          // in characters; 0 takes no room
  std::vector<std::string> aligns;  // "L" (default), "R", "C"
  std::vector<base::Value> values;  // numbers, texts, dates, logicals ("SI"/"NO"), code blocks
  std::vector<bool> rules;          // which columns get a rule (default all)
  std::vector<int> indents;
  int totalWidth = 0;               // 0: 129, or the columns' own width when fitting
  int stretchColumn = 0;            // 1-based; narrowed so the line fits the total width
  int separation = 1;
  int line = -1;                    // negative: the listing's current line
  bool centre = false;
  bool fitToWidth = false;
};
// One column of a line: where it starts (characters from the first column, centring included), its
// width, its text cut and padded to the width, and its alignment.
struct ColumnPiece {
  int start = 0;
  int width = 0;
  std::string text;
  std::string align;  // "L", "R", "C"
};
std::vector<ColumnPiece> columnLinePieces(const ColumnLine& oLine);
// The line as one text (what every destination prints at the first column, and a printer whose
// font is of fixed pitch).
std::string columnLineText(const ColumnLine& oLine);
// LINEALISTADO: prints the line through the listing's output routines.
void LINEALISTADO(const ColumnLine& oLine);

// ---- The header tables' structures ----
// ASTRUCABEH() / ASTRUCABED(): {structure, tags} of the model table (Cod C3, Descrip C100,
// Posicion N5,1, Activo L; tags CabeH1 on Cod, CabeH2 on Upper( Descrip )) and of its items (Cod,
// Dato, Texto C350, the positions and widths, Negrita, TipoLetra C1, Ajuste, Activo, Grosor, Color,
// ColorText, ColorPane; tag CabeD1 on Cod): each field {name, type, length, decimals}, each tag
// {name, key}.
base::Value ASTRUCABEH();
base::Value ASTRUCABED();

// Back to no active model and no header data (tests).
void resetListingHeaders();

void registerListingHeaderFunctions();

}  // namespace listings
