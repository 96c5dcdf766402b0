// The category and subcategory editors (contract in category_dialogs.h). The dialogs edit copies of
// the fields; the checks and the writes are the dictionary's (categories.h).
#include "reports/definitions/category_dialogs.h"

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/categories.h"
#include "dictionary/tdictqz.h"
#include "frame/msgbox.h"
#include "reports/definitions/common.h"
#include "reports/definitions/pickers.h"

namespace reports {

using dictionary::ModelActionKind;
using dictionary::SetTable;
using dictionary::TDictQZ;

namespace {

// The get's check of a new code: the message of the problem, and the value refused.
bool acceptCode(const std::optional<std::string>& problem) {
  if (!problem) return true;
  frame::MsgStop(base::Value(*problem), base::Value("Atención"));
  return false;
}

}  // namespace

// Gets its answer in stages: the table must be open, a deletion goes straight to the dictionary,
// and adding or modifying edits copies in a dialog that are saved after the accept button. False
// also covers a cancelled dialog, so the tree is not rebuilt for nothing.
bool MngCategorias(ModelActionKind nAction) {
  const std::string categor = TDictQZ::alias(SetTable::Categor);
  dbf::WorkArea* area = dbf::areaOf(categor);
  if (area == nullptr) return false;
  if (nAction == ModelActionKind::Delete) return dictionary::deleteCategory();
  const bool adding = nAction == ModelActionKind::Add;
  // Past the last record there is no row to load, so a modification stops here; adding needs no
  // current row.
  if (!adding && area->eof()) return false;
  dictionary::CategoryFields fields;
  if (!adding) {
    // Selects Categor so that fieldValue reads its current row, and gives the previous area back
    // at the end of this block, before the dialog opens.
    AreaKeeper keep(categor);
    fields.cCategoria = base::allTrim(fieldValue("CATEGORIA").textOr({}));
    fields.cDescripc = base::rTrim(fieldValue("DESCRIPC").textOr({}));
    fields.cInfDoc = base::allTrim(fieldValue("INFDOC").textOr({}));
  }
  // The code is edited at a fixed width of five: "AB" becomes "AB" and three blanks.
  std::string code = base::padR(fields.cCategoria, 5);
  fields.cDescripc = base::padR(fields.cDescripc, 60);
  auto dlg = controls::TDialog::Resource("20161", nullptr, std::string(adding ? " Añadir" : " Modificar") + " categoría");
  controls::TDialog* d = dlg.get();
  // The check applies to a new code. On a modification the first closure accepts what is there and
  // the second answers false, because the code identifies the stored category.
  controls::TGet::ReDefine(kCategoryCode, controls::SetGet(code), *dlg, "@!",
                           [&] { return !adding || acceptCode(dictionary::categoryCodeProblem(code)); },
                           [adding] { return adding; });
  controls::TGet::ReDefine(kCategoryDescription, controls::SetGet(fields.cDescripc), *dlg);
  bool accepted = false;
  // The flag is set by this button alone, so any other way out of the dialog leaves it false and
  // nothing is saved. The closures hold references to locals, which works because Activate returns
  // after the dialog has ended.
  controls::TButton::ReDefine(400, [&] {
    accepted = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  if (!accepted) return false;
  fields.cCategoria = code;
  fields.cDescripc = base::rTrim(fields.cDescripc);
  return dictionary::saveCategory(fields, adding);
}

// Follows the same stages as MngCategorias over SubCat, with one more editable text, the category
// that the subcategory belongs to. cCategoria is used for a new row alone; a modification takes
// the category from the record.
bool MngSubCat(ModelActionKind nAction, std::string_view cCategoria) {
  const std::string subcat = TDictQZ::alias(SetTable::SubCat);
  const std::string categor = TDictQZ::alias(SetTable::Categor);
  dbf::WorkArea* area = dbf::areaOf(subcat);
  if (area == nullptr) return false;
  if (nAction == ModelActionKind::Delete) return dictionary::deleteSubcategory();
  const bool adding = nAction == ModelActionKind::Add;
  if (!adding && area->eof()) return false;
  dictionary::SubcategoryFields fields;
  if (!adding) {
    AreaKeeper keep(subcat);
    fields.cSubCat = base::allTrim(fieldValue("SUBCAT").textOr({}));
    fields.cDescripc = base::rTrim(fieldValue("DESCRIPC").textOr({}));
    fields.cCategoria = base::allTrim(fieldValue("CATEGORIA").textOr({}));
  } else {
    // Brought to the form that the "@!" gets produce, so " ab" starts the dialog as "AB".
    fields.cCategoria = base::upper(base::allTrim(cCategoria));
  }
  std::string code = base::padR(fields.cSubCat, 5);
  std::string category = base::padR(fields.cCategoria, 5);
  fields.cDescripc = base::padR(fields.cDescripc, 60);
  std::string categoryText;
  auto dlg =
      controls::TDialog::Resource("20168", nullptr, std::string(adding ? " Añadir" : " Modificar") + " subcategoría");
  controls::TDialog* d = dlg.get();
  // The problem is looked up for the pair of code and category. Both are captured by reference, so
  // the check sees the category as it stands when the check runs.
  controls::TGet::ReDefine(kCategoryCode, controls::SetGet(code), *dlg, "@!",
                           [&] { return !adding || acceptCode(dictionary::subcategoryCodeProblem(code, category)); },
                           [adding] { return adding; });
  controls::TGet::ReDefine(kCategoryDescription, controls::SetGet(fields.cDescripc), *dlg);
  auto say = controls::TSay::ReDefine(kSubcategoryCategoryText, controls::TextSource(categoryText), *dlg);
  auto get = controls::TGet::ReDefine(kSubcategoryCategory, controls::SetGet(category), *dlg, "@!");
  // The picker works on the category's get and text, so both are defined before this button and
  // their local pointers must outlive the dialog.
  controls::TButton::ReDefine(
      kSubcategoryCategoryPicker,
      [&, d] {
        (void)TI_UFIND(kPickerKey, get.get(), d, "Categorías", categor, "CATEGORIA", "INFDOC", base::Value("I"),
                       say.get(), 3);
      },
      *dlg);
  bool accepted = false;
  controls::TButton::ReDefine(400, [&] {
    accepted = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  if (!accepted) return false;
  // The copies are filled from the edited texts after acceptance. The category is among them, so a
  // modification can move the subcategory to another category.
  fields.cSubCat = code;
  fields.cCategoria = category;
  fields.cDescripc = base::rTrim(fields.cDescripc);
  return dictionary::saveSubcategory(fields, adding);
}

}  // namespace reports
