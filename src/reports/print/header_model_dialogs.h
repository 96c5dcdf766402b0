// The editors of page-header models that the report tree opens: the list of models (CabInformes),
// one model with its items (MngCabLis), one item (EDITCABED) and its layout by kind (CHDATOS), the
// image of an item (LBMP) and the test print (CHECKCAB).
//
// A model dialog edits a copy of the model and of its items in memory (ModelWork) and hands it to
// saveHeaderModel, which writes the model and replaces its items in one step.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/header_models.h"

namespace controls {
class TBitmap;
class TWindow;
}  // namespace controls

namespace reports {

// Controls of the list of models 20163: the data browse's own in a dialog (tbrwdataqz.h).
inline constexpr int kModelsBrowse = 100;
inline constexpr int kModelsAdd = 500;
inline constexpr int kModelsModify = 501;
inline constexpr int kModelsDelete = 502;
inline constexpr int kModelsSearch = 503;
inline constexpr int kModelsPrint = 504;
inline constexpr int kModelsFont = 505;
inline constexpr int kModelsDuplicate = 506;
inline constexpr int kModelsExit = 510;

// The menu option of the editor of models.
inline constexpr const char* kHeaderMenuOption = "Cabecera";

// Controls of the model dialog 20162.
inline constexpr int kModelCode = 101;
inline constexpr int kModelDescription = 102;
inline constexpr int kModelPosition = 103;
inline constexpr int kModelEnd = 105;
inline constexpr int kModelActive = 104;
inline constexpr int kModelItems = 110;
inline constexpr int kModelItemAdd = 405;
inline constexpr int kModelItemModify = 406;
inline constexpr int kModelItemDelete = 407;
inline constexpr int kModelItemZoom = 408;
inline constexpr int kModelTestPrint = 409;

// Controls of the item dialog 20166.
inline constexpr int kItemKind = 102;
inline constexpr int kItemActive = 113;
inline constexpr int kItemText = 103;
inline constexpr int kItemLine = 104;
inline constexpr int kItemColumn = 105;
inline constexpr int kItemLine2 = 106;
inline constexpr int kItemColumn2 = 107;
inline constexpr int kItemMaxLength = 108;
inline constexpr int kItemSpacing = 109;
inline constexpr int kItemPen = 114;
inline constexpr int kItemImageButton = 421;
inline constexpr int kItemFontSample = 98;
inline constexpr int kItemFontButton = 422;
inline constexpr int kItemAlignment = 111;
inline constexpr int kItemImage = 610;

inline constexpr const char* kModelChangedText = "La cabecera ha cambiado, \r\n ¿ Desea guardar los cambios efectuados ?";
inline constexpr const char* kImageMask =
    "Archivo gráfico | *.JPG;*.JIF;*.BMP;*.DIB;*.RLE;*.TGA;*.PCX;*.TIF;*.TIFF;*.PNG;*.TGA;*.JFIF;*.RLE;*.ICO";
inline constexpr const char* kImageKey = "tdictqz.editcabed";

// The model being edited and its items.
struct ModelWork {
  dictionary::HeaderModel model;
  std::vector<dictionary::HeaderItem> items;
  bool lChanged = false;  // an item was added, changed or deleted
};

// The letters of the model dialog's items list ("AMEZP"): add, modify, delete, zoom, test print, in
// any case; the button number they stand for, or 0.
inline constexpr const char* kModelHotKeys = "AMEZP";
int modelKeyButton(int nKey);

// CHDATOS as data: which controls show, their labels, and what may be edited, for a kind and a mode
// (1 add, 2 modify, 3 view).
struct ItemLayout {
  std::map<int, bool> visible;        // control number -> shown
  std::map<int, std::string> labels;  // label number -> text
  bool lKindEditable = false;
  bool lEditable = true;
  bool lFontButtonEnabled = true;
};
ItemLayout CHDATOS(int nKind, int nMode);

// The kinds the item dialog offers: the ten built-in names followed by the application's (ADESCDATO).
std::vector<std::string> itemKindNames();

// LBMP(): the picture of an image item shown in oImage (a name that is no file is taken as a bitmap
// resource); for a file, the item's height and width become its pixel size / 3 (imageItemSize).
bool LBMP(dictionary::HeaderItem& item, controls::TBitmap* oImage = nullptr);

// EDITCABED(): dialog 20166 over item nItem (0-based) of work, or a new one (nMode 1). Answers whether
// the work changed.
bool EDITCABED(ModelWork& work, int nItem, int nMode, controls::TWindow* oOwner = nullptr);
// DELCABED(): asks (LDELRECORD's question) and removes item nItem of the work.
bool DELCABED(ModelWork& work, int nItem);

// CHECKCAB(): the test print "Probar cabecera": one recorded page with the active items and the
// sample values, then the preview.
void CHECKCAB(const std::vector<dictionary::HeaderItem>& items);

// MngCabLis(): the current model of CabeH by action (delete asks, refuses while reports use it, and
// removes its items; the others open dialog 20162). Whether anything was written.
bool MngCabLis(dictionary::ModelActionKind action);

// CabInformes(): the list of models in dialog 20163 over the open dictionary set: the data browse
// of layout "Cabeceras" under the current user's level on cMenuOption (none: full access), so a
// read-only level leaves add, modify, delete and duplicate refused.
bool CabInformes(bool lEndAfter = false, std::string_view cMenuOption = {});

// CABECERA(): the editor of models as a menu option: from the menu the option "Cabecera" must be
// allowed to run now (LCHKMENU) and stays ticked while the list is open; a dictionary object over the
// report folder opens its set and shows the list under that option (or under cTitle when not called
// from the menu).
bool CABECERA(bool lFromMenu = true, std::string_view cTitle = {});

}  // namespace reports
