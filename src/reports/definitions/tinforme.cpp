// The report generator object (contract in tinforme.h).
#include "reports/definitions/tinforme.h"

#include <unistd.h>

#include <algorithm>

#include "base/text.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/visibility.h"
#include "frame/debug.h"
#include "frame/msgbox.h"
#include "reports/definitions/common.h"
#include "reports/definitions/pickers.h"

namespace reports {

namespace {

using dictionary::SetTable;

std::string informesAlias() { return dictionary::TDictQZ::alias(SetTable::Informes); }

// The report that Informes stands on is the "current report" of this class. The answer is empty
// when the table is not open or is past its last row.
std::string currentCode() {
  dbf::WorkArea* area = dbf::areaOf(informesAlias());
  if (area == nullptr || area->eof()) return {};
  base::Value v;
  (void)area->fieldGet("INFORME", v);
  return base::upper(base::allTrim(v.textOr({})));
}

// The description of a report by code ("" when absent); the table stays where it was.
std::string descriptionOf(std::string_view cCode) {
  // The rest of the function works on the current area, so it must run while keep is alive. Every
  // return, a failed seek included, puts the table back.
  AreaKeeper keep(informesAlias());
  if (!keep.isOpen()) return {};
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  if (!area->seek(base::Value(base::upper(base::allTrim(cCode))), false)) return {};
  return base::allTrim(fieldValue("DESCRIPC").textOr({}));
}

// The browses show only the description. Row n of a browse is element n - 1 of its list, which is
// how a selected row leads back to a code.
struct Listed {
  std::string code;
  std::string description;
};

}  // namespace

// The constructor is protected, so std::make_shared could not reach it and the object is made with
// new.
std::shared_ptr<TInforme> TInforme::New(std::string_view cPath, bool lFromDict) {
  std::shared_ptr<TInforme> object(new TInforme());
  object->lFromDict = lFromDict;
  if (!lFromDict) {
    dictionary::dictionaryClassData().lShowWindow = false;
    object->initialize(cPath, frame::LDEBUG_());
  }
  char cwd[4096];
  // When getcwd fails, for example on a path longer than the buffer, cCurDir stays empty.
  if (::getcwd(cwd, sizeof cwd) != nullptr) object->cCurDir = cwd;
  return object;
}

// With lFromDict set, Activate() is not called at all. End() tests the same flag, so a set opened
// by the dictionary window is not closed from here.
bool TInforme::OpenSet() { return lFromDict || TDictQZ::Activate("I"); }

void TInforme::End() {
  if (!lFromDict) TDictQZ::End();
}

// The reports:: qualifier is needed: without it the name would find this member, which would call
// itself without end.
bool TInforme::DelInforme() { return reports::DelInforme(); }

bool TInforme::CanModify() {
  if (reportLevel(informesAlias()) == '2') return true;
  frame::MsgStop(base::Value(kNoModifyText), base::Value(kDeniedTitle));
  return false;
}

// The dialog edits the local strings through SetGet, and its handlers capture locals by reference,
// so these must live until Activate() returns. The copy is made only after that, from the trimmed
// values.
bool TInforme::DuplicateInforme(std::string_view cFixedSource) {
  const std::string informes = informesAlias();
  const std::string categor = TDictQZ::alias(SetTable::Categor);
  // The level is that of the record Informes stands on, so DoInforme moves to the node's report
  // before it calls this.
  if (reportLevel(informes) != '2') {
    frame::MsgStop(base::Value(kNoDuplicateText), base::Value(kDeniedTitle));
    return false;
  }
  const bool fixed = !cFixedSource.empty();
  // The edit buffers start padded to fixed widths, 10 for a report code and 60 for the
  // description, so the values are trimmed before each lookup and in the request.
  std::string source = base::padR(base::upper(std::string(cFixedSource)), 10);
  std::string newCode = base::space(10);
  std::string category = base::space(5);
  std::string description = base::space(60);
  std::string title = base::space(250);
  // A fixed source starts as valid because its field and picker are disabled, which leaves no
  // handler to set the flag.
  bool sourceValid = fixed;
  bool newCodeValid = false;

  auto dlg = controls::TDialog::Resource("20145", nullptr, " Duplicar informe");
  controls::TDialog* d = dlg.get();
  controls::TSay* sourceSay =
      controls::TSay::ReDefine(kDupSourceText, controls::TextSource(descriptionOf(source)), *dlg).get();
  controls::TSay* categorySay = controls::TSay::ReDefine(kDupCategoryText, controls::TextSource(""), *dlg).get();
  controls::TGet* sourceGet = controls::TGet::ReDefine(
      kDupSource, controls::SetGet(source), *dlg, "@!",
      [&]() {
        // TI_LNOEXISTE answers true when the code is absent, so the source negates it while the
        // new code below uses it directly.
        sourceValid = !TI_LNOEXISTE(base::Value(base::allTrim(source)), informes, 1);
        if (!sourceValid) frame::MsgStop(base::Value(kNoReportText), base::Value("Atención"));
        sourceSay->SetText(descriptionOf(source));
        return sourceValid;
      },
      [fixed]() { return !fixed; }).get();
  controls::TGet::ReDefine(kDupNewCode, controls::SetGet(newCode), *dlg, "@!", [&]() {
    // The blank test comes first, so an empty code fails without a lookup.
    newCodeValid = !base::isBlank(newCode) &&
                   TI_LNOEXISTE(base::Value(base::allTrim(newCode)), informes, 1, {}, {}, {}, kDuplicatedCodeText);
    return newCodeValid;
  });
  controls::TGet* categoryGet =
      controls::TGet::ReDefine(kDupCategory, controls::SetGet(category), *dlg, "@!", [&]() {
        return LVALIDCATEGORIA(categor, base::allTrim(category), "I", categorySay);
      }).get();
  controls::TGet::ReDefine(kDupDescription, controls::SetGet(description), *dlg);
  controls::TGet::ReDefine(kDupTitle, controls::SetGet(title), *dlg);
  controls::TButton::ReDefine(
      kDupSourcePicker,
      [&]() {
        (void)TI_UFIND(kPickerKey, sourceGet, d, "Informe", informes, "INFORME", {}, {}, sourceSay, 1);
        // The picker may have changed the source, so its flag is worked out again here.
        sourceValid = !TI_LNOEXISTE(base::Value(base::allTrim(source)), informes, 1);
      },
      *dlg, [fixed]() { return !fixed; });
  controls::TButton::ReDefine(
      kDupCategoryPicker,
      [&]() { (void)TI_UFIND(kPickerKey, categoryGet, d, "Categoría", categor, "CATEGORIA", "INFDOC",
                             base::Value("I"), categorySay, 3); },
      *dlg);
  bool accepted = false;
  controls::TButton::ReDefine(
      400,
      [&]() {
        // OK does nothing while either code is invalid, and the dialog stays open.
        if (!sourceValid || !newCodeValid) return;
        accepted = true;
        d->End(gui::IDOK);
      },
      *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, []() {}, *dlg);
  dlg->Activate(true);
  if (!accepted) return false;

  // Codes lose spaces on both sides. Description and title lose only the trailing padding, so
  // leading spaces are kept.
  DuplicateRequest request{base::allTrim(source), base::allTrim(newCode), base::allTrim(category),
                           base::rTrim(description), base::rTrim(title)};
  return duplicateReport(request, dictionary::dictionaryClassData().lDebug);
}

// Checks the node, the action and the menu level, then makes the node's report current and hands
// over to the method for the action. Any check that fails answers false, so the tree is not
// rebuilt.
bool TInforme::DoInforme(TreeActionKind action, const std::vector<TreeNode>& aNodes, int nSelected,
                         char cMenuLevel) {
  // nSelected counts from 0, and a negative value means no node is selected.
  if (nSelected < 0 || nSelected >= static_cast<int>(aNodes.size())) return false;
  const TreeNode& node = aNodes[static_cast<std::size_t>(nSelected)];
  if (!treeActionApplies(action, node.nLevel) || node.nLevel != 3) return false;
  const bool editing = action != TreeActionKind::Run;
  if (editing && cMenuLevel != '2') return false;
  dbf::WorkArea* area = dbf::areaOf(informesAlias());
  if (area == nullptr) return false;
  (void)area->setOrderNumber(1);
  // This seek makes the report current, and MngInformes, DelInforme and RelInforme rely on that
  // because they receive no code. A report no longer in the table ends the action here.
  if (!area->seek(base::Value(base::upper(node.cKey)), false)) return false;
  switch (action) {
    case TreeActionKind::Add: return MngInformes(false);
    case TreeActionKind::Modify: return MngInformes(true);
    case TreeActionKind::Delete: return DelInforme();
    case TreeActionKind::Duplicate: return DuplicateInforme(node.cKey);
    case TreeActionKind::Relate: return RelInforme();
    // Run gets past the menu level check, since it does not edit, but has no case and ends here
    // with false.
    default: return false;
  }
}

// The dialog works on two lists in memory, and nothing is written until it has closed with OK. The
// final call passes the whole related list and, separately, the reports that left it.
bool TInforme::RelInforme() {
  const std::string informes = informesAlias();
  const std::string own = currentCode();
  const std::optional<std::string> master = masterOfReport(own);
  if (!master) {
    frame::MsgStop(base::Value(kNoMasterText), base::Value(" Atención"));
    return false;
  }
  // The two lists: the visible reports related to the master and the others.
  std::vector<Listed> freeList, related;
  {
    // The block ends the keeper's life before the dialog opens, so the scan does not leave
    // Informes on another record.
    AreaKeeper keep(informes);
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->setOrderNumber(1);
    // ok stops the loop when a move fails, besides the normal end of the table.
    for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip()) {
      // A hidden report enters neither list, so it is not among the codes sent to relateReports.
      if (!dictionary::isRowVisible(fieldValue("PRODUCTOS").textOr({}), dictionary::dictionaryClassData().lDebug))
        continue;
      Listed l{fieldKey("INFORME"), base::allTrim(fieldValue("DESCRIPC").textOr({}))};
      (fieldKey("INFMASTER") == *master ? related : freeList).push_back(l);
    }
  }
  // Copied before the dialog can change the list, to find out afterwards which reports were taken
  // out.
  const std::vector<Listed> relatedBefore = related;
  auto rowsOf = [](const std::vector<Listed>& list) {
    std::vector<std::vector<std::string>> rows;
    for (const Listed& l : list) rows.push_back({l.description});
    return rows;
  };
  auto freeSource = std::make_shared<controls::ArraySource>(rowsOf(freeList));
  auto relatedSource = std::make_shared<controls::ArraySource>(rowsOf(related));

  auto dlg = controls::TDialog::Resource("20164", nullptr);
  controls::TDialog* d = dlg.get();
  controls::TSay::ReDefine(kRelDescription, controls::TextSource(descriptionOf(own)), *dlg);
  controls::TWBrowse* freeBrw =
      controls::TWBrowse::ReDefine(kRelFree, freeSource, {"Informes"}, {250}, *dlg).get();
  controls::TWBrowse* relatedBrw =
      controls::TWBrowse::ReDefine(kRelRelated, relatedSource, {"Informes relacionados"}, {250}, *dlg).get();
  // Moves the selected report to the end of the other list, then rebuilds both browses from the
  // lists so that rows and elements stay in step.
  auto move = [&](std::vector<Listed>& from, std::vector<Listed>& to, controls::TWBrowse* brw, bool guardMaster) {
    // nAt() counts from 1: row 1 is element 0. A position outside the list, as with an empty one,
    // moves nothing.
    const long at = brw->nAt();
    if (at < 1 || at > static_cast<long>(from.size())) return;
    // The master cannot leave its own group, so only the remove button asks for this check.
    if (guardMaster && from[static_cast<std::size_t>(at - 1)].code == *master) return;
    // The copy must come before the erase, which destroys the element in the source list.
    to.push_back(from[static_cast<std::size_t>(at - 1)]);
    from.erase(from.begin() + (at - 1));
    freeSource->setRows(rowsOf(freeList));
    relatedSource->setRows(rowsOf(related));
    freeBrw->Refresh();
    relatedBrw->Refresh();
  };
  controls::TButton::ReDefine(kRelAdd, [&]() { move(freeList, related, freeBrw, false); }, *dlg);
  controls::TButton::ReDefine(kRelRemove, [&]() { move(related, freeList, relatedBrw, true); }, *dlg);
  bool accepted = false;
  controls::TButton::ReDefine(
      400,
      [&]() {
        // Set only by OK, so closing the dialog in another way drops the moves.
        accepted = true;
        d->End(gui::IDOK);
      },
      *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, []() {}, *dlg);
  dlg->Activate(true);
  if (!accepted) return false;

  // If the group was A, B, C and is now A, C, D, relatedCodes holds A, C, D and movedOut holds B.
  // A report removed and added again counts as never moved.
  std::vector<std::string> relatedCodes, movedOut;
  for (const Listed& l : related) relatedCodes.push_back(l.code);
  for (const Listed& l : relatedBefore)
    if (std::none_of(related.begin(), related.end(), [&](const Listed& r) { return r.code == l.code; }))
      movedOut.push_back(l.code);
  return relateReports(*master, relatedCodes, movedOut);
}

}  // namespace reports
