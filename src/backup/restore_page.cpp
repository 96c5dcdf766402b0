// The windows of the restore: the "&Recuperar" page of the backup and restore dialog, the item's
// information dialog and the two-step dialog of a restore run (the rules live in restore.cpp).
#include <memory>

#include "backup/copy_dialog.h"
#include "backup/data/catalogue_format.h"
#include "backup/data/disk_copy.h"
#include "backup/data/product.h"
#include "backup/restore.h"
#include "backup/restore_page.h"
#include "backup/shared_p.h"
#include "backup/step_dialog.h"
#include "base/date.h"
#include "base/text.h"
#include "base/value.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/views.h"

namespace backup {

using catalogue::Field;

namespace {

using base::Value;
using detail::companyField;

// A field as the catalogue shows it: dates in the date format, text without its trailing blanks.
std::string shownField(dbf::WorkArea& area, std::string_view name) {
  // A column the table does not have gives empty text; the position is checked before anything is
  // read through it.
  const int pos = area.fieldPos(name);
  if (pos <= 0) return {};
  const Value v = area.fieldGet(pos);
  if (v.isDate()) return base::dToC(v.date());
  return base::rTrim(v.textOr(""));
}


// ---- The step dialog ------------------------------------------------------------------------------

// Runs the two steps in the step dialog; true when step 2 ran and restored everything.
bool runRestoreSteps(CopySession& session, const std::string& space) {
  // The handlers below hold references to these locals, so they are valid only while this function
  // waits in Activate.
  const std::unique_ptr<StepDialog> step = makeStepDialog(" Recuperando datos...");
  const StepDisplay& display = step->display;
  bool restored = false;
  // One accept button serves both steps: the first press finds this false and runs step 1, the
  // second finds it true, runs step 2 and closes the dialog.
  bool firstDone = false;
  controls::TDialog* raw = step->dlg.get();
  StepDialog& s = *step;
  bindButtons(
      s,
      [&] {
        // Both buttons stay off while a step runs, so it can be neither started twice nor
        // cancelled halfway. They are turned on again after step 1 only, because step 2 ends the
        // dialog.
        s.accept->Disable();
        s.cancel->Disable();
        if (!firstDone) {
          if (s.files) s.files->Hide();
          TC_RECUPERAZIPS(display);
          firstDone = true;
          s.accept->Enable();
          s.cancel->Enable();
          if (s.files) s.files->Show();
          s.accept->SetText("&Finalizar");
          s.accept->SetFocus();
          return;
        }
        // Only step 2 sets the result; closing the dialog after step 1 alone leaves it false.
        restored = TC_UNZIPEMPRESAS(session, display);
        raw->End(gui::IDOK);
      },
      [&] {
        // TC_DORECUPERA erases the copies again once this dialog is closed, so eraseRestoreCopies
        // has to bear being called twice in a row.
        eraseRestoreCopies();
        raw->End(gui::IDCANCEL);
      });
  auto& dlg = step->dlg;
  dlg->bInit = [&] {
    TC_SETSAY(display, StepLabel::Explanation,
              std::string("El proceso de recuperar consta de 2 pasos. ") +
                  "Para realizar el primer paso necesitará disponer de espacio " +
                  "libre en la unidad en la que está instalado el programa.    ");
    TC_SETSAY(display, StepLabel::Progress,
              "El espacio mínimo necesario para recuperar la copia es de " + space + " Kb." + "\n\r" +
                  "Pulse el botón Aceptar para realizar el paso 1.");
  };
  (void)dlg->Activate(true);
  return restored;
}

// ---- The page ------------------------------------------------------------------------------------

struct RestorePage {
  controls::TDialog* page = nullptr;
  // The dialog that holds the page: disabled while a restore runs and ended afterwards.
  controls::TDialog* dialog = nullptr;
  // The controls belong to the page; the state only points at them, so nothing owns itself.
  std::shared_ptr<controls::TableSource> source;
  controls::TWBrowse* browse = nullptr;
  std::vector<controls::TSay*> labels;           // 90 to 94
  std::vector<controls::TButton*> rowButtons;    // enabled while the browse has rows
  // Kept as TC_CSELORIGEN left it, and handed to TC_DORECUPERA when the accept button is pressed.
  std::string origin;
  // Empty unless the last catalogue chosen was accepted.
  std::string catalogue;
};

// Finds out by moving to the top, then goes back to the record it came from: the browse and the
// information dialog depend on the current record, and the buttons use this as their condition. A
// table that is not open counts as having no rows.
bool hasRows(const CopySession& session) {
  dbf::WorkArea* area = dbf::areaOf(session.restoreCompaniesAlias);
  if (area == nullptr) return false;
  const std::uint32_t here = area->recNo();
  const bool any = area->goTop() && !area->eof();
  (void)area->goTo(here);
  return any;
}

// Brings the page in line with the table after a choice of catalogue, accepted or not.
void showCatalogue(RestorePage& p, CopySession& session, bool accepted) {
  dbf::WorkArea* area = dbf::areaOf(session.restoreCompaniesAlias);
  if (area != nullptr) (void)area->goTop();
  // Five empty texts to start with, so a refused or empty catalogue clears what the labels showed
  // of the one before.
  std::vector<std::string> texts(5);
  if (accepted && area != nullptr && !area->eof()) {
    // The order is that of the labels: texts[0], the author, goes to label 90 and texts[4], the
    // catalogue file, to label 94. The current record is the first one, so the copy's data are
    // taken from there.
    texts = {shownField(*area, catalogue::name(Field::Author)), shownField(*area, catalogue::name(Field::Comment)),
             shownField(*area, catalogue::name(Field::CopyDate)),
             shownField(*area, catalogue::name(Field::CopyTime)), base::padR(p.catalogue, 150)};
  }
  for (std::size_t i = 0; i < p.labels.size() && i < texts.size(); ++i) p.labels[i]->SetText(texts[i]);
  const bool rows = hasRows(session);
  for (auto& b : p.rowButtons) rows ? b->Enable() : b->Disable();
  // The source is refreshed before the browse, which draws its rows from it.
  p.source->refresh();
  p.browse->Refresh();
  p.browse->SetFocus();
}

}  // namespace

// Shows the record the table stands on and does not move it; with no table open, or at its end, no
// dialog appears.
void TC_CINFOEMPRESA(CopySession& session) {
  dbf::WorkArea* area = dbf::areaOf(session.restoreCompaniesAlias);
  if (area == nullptr || area->eof()) return;
  auto dlg = controls::TDialog::Resource(kInformationDialog, nullptr, "Información de empresa");
  dlg->nHelpId(kProgramHelpTopic);
  // The position decides the control: values[0] goes to 110, values[2] (PRODUCTO) to 112 and
  // values[5] to 115. The last one comes from releaseNumber(), not from the record.
  const std::vector<std::string> values = {shownField(*area, companyField(session, 1)),
                                           shownField(*area, companyField(session, companyNameField(session.product))),
                                           shownField(*area, "PRODUCTO"), shownField(*area, "VERSION"),
                                           shownField(*area, "FECHA"), releaseNumber()};
  for (std::size_t i = 0; i < values.size(); ++i)
    (void)controls::TSay::ReDefine(kInformationFirstValue + static_cast<int>(i), values[i], *dlg);
  // The buttons get a plain pointer: a shared one kept by the dialog's own button would keep the
  // dialog alive for good.
  controls::TDialog* raw = dlg.get();
  (void)controls::TButton::ReDefine(kAccept, [raw] { raw->End(gui::IDOK); }, *dlg, {}, {}, "&Continuar");
  (void)dlg->Activate(true);
}

// The list is built first, since both the selection check and the space needed are worked out from
// it. Every refusal comes before the step dialog opens.
bool TC_DORECUPERA(CopySession& session, std::string_view origin) {
  buildRestoreList(session, origin);
  // Closed before the checks that can return early, and set to 0 so that a later call does not
  // restore the same view twice.
  if (session.view != 0) {
    (void)frame::RESTOREVIEW(session.view);
    session.view = 0;
  }
  RestoreRun& run = restoreRun();
  const Outcome selected = anythingToRestore();
  for (const Message& message : selected.said) messageBoxes().tell(message);
  if (!selected.ok) return false;
  // Only entries that isRestored accepts count: of entries of 4000, 5000 and 6000 bytes with the
  // second left out, 10000 goes to kilobytesText.
  std::int64_t space = 0;
  for (const RestoreEntry& entry : run.entries)
    if (isRestored(run, entry)) space += entry.bytes;
  // The question is asked for a full restore only; a partial one goes straight to the steps.
  if (run.full && !frame::MsgYesNo(Value(fullRestoreQuestion()), Value("Atención"))) return false;
  const bool restored = runRestoreSteps(session, kilobytesText(space));
  // Reached whether the steps were finished or cancelled.
  eraseRestoreCopies();
  return restored;
}

// Without an open session, or without either dialog, nothing is bound and the page stays inert.
void TC_RECUPERAR(const std::shared_ptr<controls::TDialog>& page, const std::shared_ptr<controls::TDialog>& dialog) {
  CopySession* session = currentSession();
  if (session == nullptr || !page || !dialog) return;
  auto p = std::make_shared<RestorePage>();
  p->page = page.get();
  p->dialog = dialog.get();
  // The table may not be open yet when the page is built; the source then starts on area number 0.
  dbf::WorkArea* area = dbf::areaOf(session->restoreCompaniesAlias);
  // These are the column names for the browse. An empty one is replaced below by a pair of quotes,
  // an expression for empty text, so the browse keeps its three columns.
  const std::string code = companyField(*session, 1);
  const std::string name = companyField(*session, companyNameField(session->product));
  p->source = std::make_shared<controls::TableSource>(
      area ? area->number() : 0,
      std::vector<std::string>{catalogue::markColumn(Field::Selected), code.empty() ? "\"\"" : code,
                               name.empty() ? "\"\"" : name});
  p->browse = controls::TWBrowse::ReDefine(kBrowse, p->source, {"Sel.", "Cód. Emp", "Nombre Emp"}, {25, 100, 200}, *page)
                  .get();
  // Pushed in order of id, because showCatalogue matches labels and texts by position.
  for (int id = 90; id <= 94; ++id) p->labels.push_back(controls::TSay::ReDefine(id, std::string(), *page).get());

  // The page's controls share the page state.
  std::shared_ptr<RestorePage> state = p;
  // Shared by the double click and the three selection buttons. It captures the session as a plain
  // pointer, so the session has to outlive the page's controls.
  auto select = [session, state](SelectionKind kind) {
    dbf::WorkArea* a = dbf::areaOf(session->restoreCompaniesAlias);
    if (a == nullptr) return;
    (void)dbf::selectArea(a->number());
    // Puts the table on the highlighted row first, so that the toggle marks the record the user
    // sees; with no row highlighted the table stays where it is.
    if (state->browse->nAt() > 0) (void)state->source->goToRow(state->browse->nAt());
    if (kind == SelectionKind::Toggle)
      toggleRestoreSelection(session->restoreCompaniesAlias);
    else
      (void)TC_LSELCOM(session->restoreCompaniesAlias, kind);  // the browse shows the marks as stored
    state->source->refresh();
    state->browse->Refresh();
    state->browse->SetFocus();
  };
  auto rows = [session] { return hasRows(*session); };
  p->browse->bLDblClick = [select](int, int, unsigned) { select(SelectionKind::Toggle); };
  (void)controls::TButton::ReDefine(kOriginButton, [session, state] {
    // Both start empty on each press, so nothing of an earlier choice is carried over.
    std::string origin, file;
    const bool accepted = TC_CSELORIGEN(*session, origin, &file);
    state->origin = origin;
    state->catalogue = accepted ? file : std::string();
    showCatalogue(*state, *session, accepted);
  }, *page);
  p->rowButtons.push_back(controls::TButton::ReDefine(kInformationButton, [session] { TC_CINFOEMPRESA(*session); },
                                                      *page, rows).get());
  p->rowButtons.push_back(controls::TButton::ReDefine(kSelect, [select] { select(SelectionKind::Toggle); }, *page, rows).get());
  p->rowButtons.push_back(controls::TButton::ReDefine(kSelectAll, [select] { select(SelectionKind::All); }, *page, rows).get());
  p->rowButtons.push_back(controls::TButton::ReDefine(kSelectNone, [select] { select(SelectionKind::None); }, *page, rows).get());
  // The dialog is disabled for the whole run, so the page cannot be used behind the step dialog.
  // It closes with IDOK whatever the outcome; success or failure travels through setDialogResult,
  // which is called before End.
  p->rowButtons.push_back(controls::TButton::ReDefine(kAccept, [session, state] {
    state->dialog->Disable();
    state->browse->Hide();
    const bool restored = TC_DORECUPERA(*session, state->origin);
    setDialogResult(restored);
    state->dialog->Enable();
    state->dialog->End(gui::IDOK);
  }, *page, rows).get());
  controls::TDialog* main = dialog.get();
  (void)controls::TButton::ReDefine(kCancel, [main] { main->End(gui::IDCANCEL); }, *page);
  // "Ayuda" is F1 on the page (the page's topic, see the copy dialog).
  controls::TDialog* shown = page.get();
  (void)controls::TButton::ReDefine(kHelpButton, [shown] { (void)shown->HandleEvent(gui::WM_KEYDOWN, gui::VK_F1, 0); },
                                    *page);
}

}  // namespace backup
