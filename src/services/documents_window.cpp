// The documents window of a record (contract in documents_window.h).
#include "services/documents_window.h"

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tfont.h"
#include "dbf/workarea.h"
#include "frame/delrecord.h"
#include "frame/msgbox.h"
#include "frame/system_routines.h"
#include "os/winpath.h"
#include "services/documents.h"
#include "services/documents_dialogs.h"

namespace services {

namespace {

constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 24;
// The window's caption and frame take this much of its height.
constexpr int kFrameHeight = 30;

// The entries of one record in the alias's identifier order.
void scopeTo(dbf::WorkArea& area, const std::string& cId) {
  // A tag that is not found by name gives no positive number, which is how the scratch table is
  // told from gestdoc.
  const int byId = area.orderNumberOf("IDX_IDDOC");
  // The scratch table's identifier tag is its second.
  (void)area.setOrderNumber(byId > 0 ? byId : 2);
  // IDDOC is 30 characters wide, so the key is padded to match: "A1" becomes A1 and 28 spaces. The
  // same key as both ends of the scope leaves just this record's entries.
  const base::Value key(base::padR(cId, kDocIdWidth));
  area.setScope(key, key);
  (void)area.goTop();
}

}  // namespace

// The buttons keep a plain pointer to the object, so the caller must hold the returned shared_ptr
// for as long as the window is open.
std::shared_ptr<DocumentsWindow> DocumentsWindow::New(std::string_view cId, std::string_view cTitle,
                                                      controls::TWindow* oParent) {
  dbf::WorkArea* area = dbf::areaOf(currentDocumentsAlias());
  if (!ISGESTDOCOPENED() || area == nullptr) return nullptr;
  auto w = std::make_shared<DocumentsWindow>();
  w->cId = std::string(cId);
  scopeTo(*area, w->cId);
  w->oWnd = controls::TWindow::New(0, 0, kHeight, kWidth, cTitle, oParent);
  controls::TCColumn type("Tipo", "TIPODOC", "", 50);
  controls::TCColumn name("Archivo", "DOCNAME", "", 110);
  controls::TCColumn description("Descripción", "DESCRIP", "", 250);
  // The description is the one column opened for editing. DOCNAME names the file in the images
  // folder, and a change typed there would part the entry from its file.
  description.lEdit = true;
  // The browse is 560 - 10 - 90 - 10 = 450 wide from column 5, so it ends at 455, just before the
  // buttons at 460.
  w->oBrw = controls::TQZBrowse::New(5, 5, kWidth - 10 - kButtonWidth - 10, kHeight - kFrameHeight - 10, area->number(),
                                     {type, name, description}, *w->oWnd);
  w->oBrw->oFont(controls::TFont::New(frame::CFONTNAME(), frame::NFONTVSIZE(), frame::NFONTHSIZE()));
  w->oBrw->ReSize();
  DocumentsWindow* raw = w.get();
  const int left = kWidth - kButtonWidth - 10;
  const struct {
    const char* caption;
    bool (DocumentsWindow::*action)();
  } buttons[] = {{"&Añadir", &DocumentsWindow::AddFromDisk},
                 {"&Escanear", &DocumentsWindow::Scan},
                 {"A&brir", &DocumentsWindow::OpenCurrent},
                 {"E&liminar", &DocumentsWindow::DeleteCurrent}};
  // Buttons are 24 high with 6 between them, so the four tops fall at 5, 35, 65 and 95. The exit
  // button stands apart at 300 - 30 - 24 - 5 = 241.
  int top = 5;
  for (const auto& b : buttons) {
    (void)controls::TButton::New(top, left, b.caption, *w->oWnd, [raw, action = b.action] { (void)(raw->*action)(); },
                                 kButtonWidth, kButtonHeight, {}, false, true);
    top += kButtonHeight + 6;
  }
  (void)controls::TButton::New(kHeight - kFrameHeight - kButtonHeight - 5, left, "&Salir", *w->oWnd, [raw] { raw->End(); },
                               kButtonWidth, kButtonHeight, {}, false, true, true);
  w->oWnd->Show();
  return w;
}

// The alias is looked up afresh because it differs inside and outside a transaction. Setting the
// scope again also moves to the record's first entry.
void DocumentsWindow::Refresh() {
  if (dbf::WorkArea* area = dbf::areaOf(currentDocumentsAlias())) scopeTo(*area, cId);
  if (oBrw) oBrw->Refresh();
}

bool DocumentsWindow::AddFromDisk() {
  std::string file;
  if (!GETDOCUMENTFROMDISK(file, nullptr, cKey)) return false;
  // The type is left empty and the file's own name becomes the description, which the user can
  // then edit in the browse.
  const bool added = attachDocument(cId, file, {}, os::fileNameOf(file)).has_value();
  Refresh();
  return added;
}

bool DocumentsWindow::Scan() {
  std::string file;
  GETSCANNERIMAGE(file, nullptr, cKey);
  // An empty name covers the dialog being closed, no target chosen and a failed scan alike.
  if (file.empty()) return false;
  const bool added = attachDocument(cId, file, {}, "Documento escaneado").has_value();
  Refresh();
  return added;
}

bool DocumentsWindow::OpenCurrent() {
  dbf::WorkArea* area = dbf::areaOf(currentDocumentsAlias());
  // With the scope set, end of file means the record has no entry to open.
  if (area == nullptr || area->eof()) return false;
  base::Value name;
  if (!area->fieldGet("DOCNAME", name) || !name.isText()) return false;
  if (openDocument(name.text())) return true;
  frame::MsgStop(base::Value("No se puede abrir el documento " + base::allTrim(name.text())), base::Value("Atención"));
  return false;
}

bool DocumentsWindow::DeleteCurrent() {
  // The link hands the deletion the alias to work on and a way to repaint the browse. Refresh
  // afterwards sets the scope again as well.
  frame::BrowseLink link{currentDocumentsAlias(), {}, {}, {}, [this] { if (oBrw) oBrw->Refresh(); }};
  const bool deleted = LDELENTRYFROMGESTDOC(&link, true);
  Refresh();
  return deleted;
}

void DocumentsWindow::End() {
  // The table stays open after the window, so its scope is lifted; otherwise later users of the
  // alias would still see one record's entries.
  if (dbf::WorkArea* area = dbf::areaOf(currentDocumentsAlias())) area->clearScope();
  if (oWnd) (void)oWnd->End();
}

}  // namespace services
