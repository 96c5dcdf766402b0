// The users window and its dialogs (contract in users_window.h).
//
//   1. The browse of the users
//   2. The users window (USUARIOS)
//   3. The user dialog (LINSMODUSER)
//   4. The groups window and the group dialog (GRPUSER, LINSMODGRP)
#include "users/users_window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "base/registry.h"
#include "base/text.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/mdi/mdi_classic.h"
#include "controls/mdi/tmdi.h"
#include "controls/pictures/tbitmap.h"
#include "controls/tabs/tfolder.h"
#include "dbf/workarea.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/validators.h"
#include "frame/views.h"
#include "gui/device_context.h"
#include "gui/dialog_template.h"
#include "gui/window_rects.h"
#include "os/file.h"
#include "users/access_editors.h"
#include "users/access_report.h"
#include "users/admin_help.h"
#include "users/login.h"
#include "users/login_state.h"
#include "users/menu_bar.h"
#include "users/password_rules.h"
#include "users/users_tables.h"

namespace users {

namespace {

// The window stays alive after its opener returns; a closed one is dropped at the next open or
// reset (never while one of its own callbacks runs). The holder is never destroyed: at the
// program's exit the window kit is gone before static objects are, and a window must not outlive it.
std::shared_ptr<UsersWindow>& windowHolder() {
  static auto* holder = new std::shared_ptr<UsersWindow>();
  return *holder;
}

// Reads one field as trimmed text whatever its type: a logical becomes "T" or "F", and a field the
// table lacks is never asked for, so it gives an empty text instead of an error. Callers compare
// the result with these texts.
std::string fieldText(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  if (area.fieldPos(name) != 0) (void)area.fieldGet(name, v);
  if (v.isLogical()) return v.logical() ? "T" : "F";
  return base::trim(v.textOr(""));
}

// ---------------------------------------------------------------------------------------------
// 1. The browse of the users
// ---------------------------------------------------------------------------------------------

// The users in the area's current order: the state and situation columns hold "1"/"2" and "T"/"F"
// for the painter, which draws them as green and red marks; the last column is the group's
// description.
class UsersSource : public controls::BrowseSource {
 public:
  // The rows are read at once, so the browse built on this source has its row count and current
  // row from the start. The aliases must therefore name open tables before the source is made.
  UsersSource(std::string usersAlias, std::string groupsAlias)
      : users_(std::move(usersAlias)), groups_(std::move(groupsAlias)) {
    refresh();
  }
  // Takes a snapshot of both tables. The groups go first into a map from code to description, then
  // the users are walked in the order active at that moment, so changing the order and calling
  // this again re-sorts the browse. The groups' record pointer is put back afterwards. The users'
  // pointer decides the current row.
  void refresh() {
    rows_.clear();
    recnos_.clear();
    std::map<std::string, std::string> descriptions;
    if (dbf::WorkArea* g = dbf::areaOf(groups_)) {
      const std::uint32_t at = g->recNo();
      for ((void)g->goTop(); !g->eof(); (void)g->skip(1)) descriptions[fieldText(*g, "CODIGO")] = fieldText(*g, "DESCRIPC");
      (void)g->goTo(at);
    }
    dbf::WorkArea* u = dbf::areaOf(users_);
    if (u == nullptr) return;
    const std::uint32_t at = u->recNo();
    // Row numbers count from 1, so 0 means that the record the table stood on was not met in the
    // walk. With records 5, 2 and 9 in this order and the pointer on 2, the current row becomes 2.
    long current = 0;
    for ((void)u->goTop(); !u->eof(); (void)u->skip(1)) {
      // The order of these five texts is the column order of the browse, and cellText and raw
      // index into it. A group code without a group gets an empty description, because the map
      // makes an empty entry for an unknown key.
      rows_.push_back({fieldText(*u, "ESTADO"), fieldText(*u, "lActivo"), fieldText(*u, "cCodigo"),
                       fieldText(*u, "cNombre"), descriptions[fieldText(*u, "Grupo")]});
      recnos_.push_back(u->recNo());
      if (u->recNo() == at) current = static_cast<long>(rows_.size());
    }
    // When the remembered record is not among the rows (the pointer was at the end, for instance),
    // the first row is taken, or 0 when there are no rows.
    current_ = current ? current : (rows_.empty() ? 0 : 1);
    // The walk leaves the table at its end, so the pointer must be moved back to the current row.
    // The window's actions work on the record the table stands on and would otherwise find no
    // user.
    if (current_) (void)u->goTo(recnos_[static_cast<std::size_t>(current_ - 1)]);
  }
  long rowCount() const override { return static_cast<long>(rows_.size()); }
  long currentRow() const override { return current_; }
  // Moves the row and the table's record pointer together. The dialogs read the user from the
  // table and not from the browse, so the highlighted row and the record must stay the same. A row
  // out of range changes nothing.
  bool goToRow(long row) override {
    if (row < 1 || row > rowCount()) return false;
    current_ = row;
    if (dbf::WorkArea* u = dbf::areaOf(users_)) (void)u->goTo(recnos_[static_cast<std::size_t>(row - 1)]);
    return true;
  }
  int columnCount() const override { return 5; }
  std::string cellText(int column) const override {
    if (current_ < 1 || column < 1 || column > 5) return "";
    if (column <= 2) return "";  // drawn as marks
    return rows_[static_cast<std::size_t>(current_ - 1)][static_cast<std::size_t>(column - 1)];
  }
  // The raw text of a cell of any row.
  std::string raw(long row, int column) const {
    // Rows and columns count from 1. Anything outside gives an empty text, so the painter can ask
    // for a row without moving the current one or checking the bounds itself.
    if (row < 1 || row > rowCount() || column < 1 || column > 5) return "";
    return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }

 private:
  std::string users_, groups_;
  std::vector<std::vector<std::string>> rows_;
  // Record number of each row, parallel to rows_: both are cleared and filled together, and
  // goToRow relies on equal indexes.
  std::vector<std::uint32_t> recnos_;
  // Current row from 1, or 0 when the list is empty.
  long current_ = 0;
};

// Draws the state (green when enabled) and situation (green when not logged in) marks.
void paintMarks(controls::TWBrowse& browse, const UsersSource& source, gui::DeviceContext& dc) {
  constexpr int kEdge = 2;
  const std::vector<int> widths = browse.columnWidths();
  // The two marks need the widths of the first two columns, so with fewer there is nothing to
  // draw.
  if (widths.size() < 2) return;
  const int h = browse.nRowHeight();
  for (long row = browse.nTopRow(), shown = 0; row <= source.rowCount() && shown < browse.nRowsVisible(); ++row, ++shown) {
    // Top of the row inside the browse, below the edge and the header. With a header of 20 and
    // rows of 18, the third visible row (shown = 2) starts at 2 + 20 + 36 = 58.
    const int top = kEdge + browse.nHeaderHeight() + static_cast<int>(shown) * h;
    // The two tests have opposite senses: the state must be exactly "1" to be green, while the
    // situation is red only for "T". An empty situation is therefore drawn green.
    const bool green[2] = {source.raw(row, 1) == "1", source.raw(row, 2) != "T"};
    int x = kEdge;
    for (int c = 0; c < 2; ++c) {
      // The circle fits the smaller of row height and column width, less 4, and is centred in its
      // column. With a row of 18 and a column of 20 the side is min(14, 16) = 14, and the circle
      // starts 3 to the right of the column's left edge.
      const int side = std::min(h - 4, widths[static_cast<std::size_t>(c)] - 4);
      const int left = x + (widths[static_cast<std::size_t>(c)] - side) / 2;
      const gui::Color colour = green[c] ? gui::rgb(0, 160, 0) : gui::rgb(210, 0, 0);
      dc.selectBrush(gui::Brush::solid(colour));
      dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, colour});
      dc.ellipse({top + 2, left, top + 2 + side, left + side});
      x += widths[static_cast<std::size_t>(c)];
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 2. The users window
// ---------------------------------------------------------------------------------------------

std::shared_ptr<UsersWindow> UsersWindow::open(std::string_view cMenuTable) {
  auto window = std::shared_ptr<UsersWindow>(new UsersWindow());
  frame::VIEWBEGIN();
  const std::string start = frame::CPATHSTART();
  // The tables are only announced here and are opened together by NOPENVIEW further down. Their
  // aliases go into tables_, which the window's actions and dialogs use later to find the work
  // areas.
  frame::VIEWADD("Usuarios", &window->tables_.users, {}, "EXCLUSIVE", false, true, start);
  frame::VIEWADD("ColorW", &window->tables_.colours, {}, "EXCLUSIVE", false, true, start);
  std::string menuAlias;
  const std::string menu = base::isBlank(cMenuTable) ? std::string("Menu") : base::allTrim(cMenuTable);
  // The menu table joins the view only when its file exists in the start folder, so a missing one
  // does not keep the window from opening. Its name is the caller's, or "Menu" when that is blank.
  if (os::fileExists(start + menu + ".dbf")) frame::VIEWADD(menu, &menuAlias, {}, "", false, false, start);
  frame::VIEWADD("GrpUser", &window->tables_.groups, {}, "EXCLUSIVE", false, true, start);
  if (LCONFIG()) frame::VIEWADD("Config", &window->tables_.config, {}, "EXCLUSIVE", false, true, start);
  window->view_ = frame::NOPENVIEW();
  // Without a view there is nothing to undo: the pane and the document window do not exist yet and
  // view_ is 0, so the close() run by the destructor skips both the release of the tables and the
  // backup copy.
  if (window->view_ == 0) return nullptr;
  // Order 1 is the code, which matches the first tab. It must be set before the source is built,
  // because the source reads the rows in the active order.
  if (dbf::WorkArea* u = dbf::areaOf(window->tables_.users)) (void)u->setOrderNumber(1);

  window->menuTable_ = menu;
  // Only the first character of the access text counts, and '2' is the full level the buttons ask
  // for. The supervisor gets it whatever the access map says.
  window->level_ = CACCESOMENU("Usuarios")[0];
  if (isSupervisorCode(frame::CCODUSER())) window->level_ = '2';

  // The document window of the main frame, with the resource's controls on a pane that fills it.
  const gui::DialogTemplate* resource = gui::findDialogTemplate(kUsersWindow);
  const std::string title = resource && !resource->title.empty() ? resource->title : std::string("Usuarios");
  auto child = controls::TMdiChild::New(0, 0, 0, 0, title);
  window->child_ = child;
  // The place and the browse columns the user left the window with: the shell keeps them (a layer
  // above this one) and is reached by name; without it the window opens as designed.
  const base::Value savedRect = base::Value::makeArray();
  {
    // The main frame's client window goes along as the last argument and stays empty when there is
    // no frame. The answer comes back inside the array of savedRect, which is read only after the
    // pane has its size.
    base::Value client;
    if (child->frame() && child->frame()->oWndClient) client = base::Value(std::static_pointer_cast<base::Object>(child->frame()->oWndClient));
    std::vector<base::Value> args = {base::Value(title), savedRect, base::Value(1), base::Value(), client};
    (void)base::tryCallFunction("LEERCONFBROWSE", args);
  }
  // Designed widths, one for each browse column. They stay in force for a column without a saved
  // width, and for all of them when the shell's function is absent or answers false.
  std::vector<int> widths = {20, 20, 40, 200, 200};
  std::shared_ptr<controls::TFont> savedFont;
  {
    base::Value columns = base::Value::makeArray({base::Value(0), base::Value(0), base::Value(0), base::Value(0), base::Value(0)});
    base::Value font = base::Value::makeArray();
    std::vector<base::Value> args = {base::Value(title), columns, base::Value(2), font};
    if (base::tryCallFunction("LEERCONFBROWSE", args).value_or(base::Value(false)).logicalOr(false)) {
      // A column saved as 0 keeps its width.
      for (std::size_t i = 0; i < widths.size() && i < columns.array()->size(); ++i)
        if (const double w = (*columns.array())[i].numberOr(0); w > 0) widths[i] = static_cast<int>(w);
      // The font is taken only when all ten values are there and the face name is not blank. The
      // height is always passed as negative, whichever sign was saved: both 12 and -12 arrive as
      // -12.
      const base::Array& f = *font.array();
      if (f.size() >= 10 && !base::allTrim(f[0].textOr("")).empty())
        savedFont = controls::TFont::New(base::allTrim(f[0].text()), static_cast<int>(std::abs(f[1].numberOr(0))),
                                         -static_cast<int>(std::abs(f[2].numberOr(0))), false, f[3].logicalOr(false),
                                         static_cast<int>(f[4].numberOr(0)), static_cast<int>(f[5].numberOr(0)),
                                         static_cast<int>(f[6].numberOr(0)), f[7].logicalOr(false), f[8].logicalOr(false),
                                         f[9].logicalOr(false));
    }
  }
  auto dlg = controls::TDialog::Page(kUsersWindow, *child, child->widget());
  dlg->cCaption(title);
  // The pane is the window's face, not a folder page.
  dlg->nClrPane(controls::dialogPaneColour(gui::kNoColor, dlg->lClassic(), false, false));
  // Black text is set only together with a pane colour of our own. When the pane has no colour,
  // the text is left without one too, so the two stay a matching pair.
  dlg->nClrText(dlg->nClrPane() == gui::kNoColor ? gui::kNoColor : 0);
  window->dlg_ = dlg;
  auto source = std::make_shared<UsersSource>(window->tables_.users, window->tables_.groups);
  window->browse_ = controls::TWBrowse::ReDefine(kUsersBrowse, source, {"", "", "Cód.", "Nombre", "Grupo"}, widths, *dlg);
  if (savedFont) window->browse_->SetFont(savedFont);
  // The browse owns this block, so the block keeps a plain pointer to it. A shared pointer would
  // make the browse hold itself and it would never be freed. The source can be shared, since it
  // does not point back.
  window->browse_->bPainted = [raw = window->browse_.get(), source](gui::DeviceContext& dc) { paintMarks(*raw, *source, dc); };
  auto tabs = controls::TFolder::ReDefine(kUsersTabs, {"Código", "Nombre", "Grupo"}, {"USRTAB", "USRTAB", "USRTAB"}, *dlg);
  window->tabs_ = tabs;
  // The tab number is used directly as the order number, so the tabs must stay in the sequence of
  // the index tags: code, name, group. The record pointer does not move, so after the refresh the
  // same user is still the current row.
  tabs->bChange = [w = window.get(), raw = tabs.get()] {
    if (dbf::WorkArea* u = dbf::areaOf(w->tables_.users)) (void)u->setOrderNumber(raw->nOption());
    w->refresh();
  };

  // The blocks below hold the window by plain pointer, because the window owns the pane and the
  // document window that own these blocks. Shared pointers would close the circle and keep
  // everything alive.
  UsersWindow* w = window.get();
  const bool full = window->level_ == '2';
  // Makes a button that is enabled at the full level, or at any level when needsFull is false. The
  // inner condition copies both values, because it is evaluated long after this helper and its
  // arguments are gone.
  auto button = [&](int id, std::function<void()> act, bool needsFull, bool shown = true) {
    auto b = controls::TButton::ReDefine(id, std::move(act), *dlg, [full, needsFull] { return full || !needsFull; });
    if (!shown) b->Hide();
  };
  button(kBtnAdd, [w] { w->add(); }, true);
  button(kBtnChange, [w] { w->change(); }, true);
  button(kBtnDelete, [w] { w->remove(); }, true);
  button(kBtnZoom, [w] { w->zoom(); }, false);
  button(kBtnFree, [w] { w->free(); }, true);
  button(kBtnFind, [w] { UDBLUSER(w->tables_, w->browse_.get(), w->dlg_.get()); }, false);
  // Without a Config table in the view its alias is empty, and the button is hidden and not merely
  // disabled.
  button(kBtnConfig, [w] {
    if (w->atUser()) (void)CONFIGUSER(w->tables_, w->dlg_.get());
  }, true, !window->tables_.config.empty());
  button(kBtnLog, [w] { (void)REPORTINCACCESO(w->tables_.users, "", w->dlg_.get()); }, true, full);
  button(kBtnMaps, [w] {
    if (w->atUser()) (void)MAPUSER(w->tables_, MapOwnerKind::User, w->menuTable_, w->dlg_.get());
  }, true);
  // The reports and listings dialogs give the focus back to the browse when they end, even when
  // there was no user to work on.
  button(kBtnReports, [w] {
    if (w->atUser()) (void)USRINFORMES(w->tables_, w->dlg_.get());
    if (w->browse_) w->browse_->SetFocus();
  }, true);
  button(kBtnListings, [w] {
    if (w->atUser()) (void)USRLISTADOS(w->tables_, "Listados", "Lista&dos", w->dlg_.get());
    if (w->browse_) w->browse_->SetFocus();
  }, true);
  button(kBtnGroups, [w] { w->groups(); }, true);
  button(kBtnFont, [w] {
    if (w->browse_) w->browse_->SelFont();
  }, false);
  button(kBtnExit, [w] { w->close(); }, false);
  // Esc on the pane and the end of the document window (its close box, Ctrl+F4, its tab) both
  // close the whole window once.
  dlg->bValid = [w] {
    // The mark must be set before close() is called, since close() reads it to leave out the End()
    // of a pane that is already ending. The document window's block does the same with its own
    // mark.
    w->dialogEnding_ = true;
    w->close();
    return true;
  };
  child->bValid = [w] {
    w->childEnding_ = true;
    w->close();
    return true;
  };
  (void)dlg->Activate(false, true);
  if (QWidget* pane = dlg->widget()) {
    const gui::Rect paneRect = gui::childRect(*pane);
    // The size of the pane as the resource made it is kept as the minimum that layout() never goes
    // below.
    window->paneWidth_ = paneRect.width();
    window->paneHeight_ = paneRect.height();
    // Where the frame does not lay its windows out, the window takes the resource's size: its client
    // area the pane's, inside the frame a classic-look document window draws around it.
    if (child->nWidth() <= 1 || child->nHeight() <= 1) {
      const bool framed = child->placedWidget() != child->widget();
      const int frameWidth = framed ? 2 * controls::kMdiFrameWidth : 0;
      const int frameHeight = framed ? controls::kMdiCaptionHeight + 2 * controls::kMdiFrameWidth : 0;
      child->Move(0, 0, window->paneWidth_ + frameWidth, window->paneHeight_ + frameHeight);
    }
  }
  // The saved place is top, left, bottom, right. For {10, 20, 410, 620} the window goes to 10, 20
  // with width 620 - 20 = 600 and height 410 - 10 = 400. An empty array or a size that is not
  // positive leaves the place as it is.
  if (const base::Array& r = *savedRect.array(); r.size() == 4) {
    const int top = static_cast<int>(r[0].numberOr(0)), left = static_cast<int>(r[1].numberOr(0));
    const int width = static_cast<int>(r[3].numberOr(0)) - left, height = static_cast<int>(r[2].numberOr(0)) - top;
    if (width > 0 && height > 0) child->Move(top, left, width, height);
  }
  child->oClient = window->browse_;
  child->oControl = window->browse_;
  // Set only now, when the pane's minimum size is known, and before the window is activated, so
  // that a resize during activation already goes through layout().
  child->bResized = [w](int nWidth, int nHeight) { w->layout(nWidth, nHeight); };
  (void)child->Activate();
  // The client area: inside the frame a classic-look document window draws.
  const gui::Rect childArea = gui::childRect(*child->widget());
  // One layout by hand with the real client area, so the first arrangement does not depend on a
  // resize being reported.
  window->layout(childArea.width(), childArea.height());
  (void)SETMNUOPEN("Usuarios", true);
  // From here the holder keeps the window alive after the opener returns. Assigning also drops a
  // closed window left from the last time.
  windowHolder() = window;
  return window;
}

// Covers a window that is dropped without having been closed. After a normal close the call
// returns at once.
UsersWindow::~UsersWindow() { close(); }

// Tells whether the table is open and stands on a user. The actions on a user ask this first,
// because with no users the pointer is at the end and there is no record to read.
bool UsersWindow::atUser() const {
  dbf::WorkArea* u = dbf::areaOf(tables_.users);
  return u != nullptr && !u->eof();
}

void UsersWindow::layout(int nWidth, int nHeight) {
  if (!dlg_ || !dlg_->widget() || nWidth <= 0 || nHeight <= 0) return;
  // Never smaller than the resource: the buttons keep their places and the window scrolls nothing.
  const int width = std::max(nWidth, paneWidth_), height = std::max(nHeight, paneHeight_);
  // The rectangle is given as top, left, bottom, right, hence height before width.
  gui::moveWindow(*dlg_->widget(), gui::Rect{0, 0, height, width});
  if (browse_ && browse_->widget()) {
    // The browse keeps its place and takes the rest, with its left margin repeated on the right
    // and at the bottom. With a pane of 600 by 400 and the browse at left 10, top 60, it becomes
    // 580 wide and 330 high. The floor of 1 avoids a negative size.
    const int left = browse_->nLeft(), top = browse_->nTop();
    browse_->Move(top, left, std::max(1, width - 2 * left), std::max(1, height - top - left));
  }
  if (tabs_ && tabs_->widget()) {
    const int left = tabs_->nLeft();
    tabs_->Move(tabs_->nTop(), left, std::max(1, width - 2 * left), tabs_->nHeight());
  }
}

// Reads the tables again and then repaints. Repainting alone would show the old rows, because the
// source holds copies.
void UsersWindow::refresh() {
  if (!browse_) return;
  if (auto source = std::dynamic_pointer_cast<UsersSource>(browse_->oSource)) source->refresh();
  browse_->Refresh();
}

// A cancelled or refused dialog returns the table to the record it stood on before, so the browse
// keeps its row. After a successful add the pointer stays where the save left it, and the refresh
// takes that record as current.
void UsersWindow::add() {
  dbf::WorkArea* u = dbf::areaOf(tables_.users);
  const std::uint32_t at = u ? u->recNo() : 0;
  if (!LINSMODUSER(tables_, UserDialogMode::Add, dlg_.get()) && u) (void)u->goTo(at);
  refresh();
}
void UsersWindow::change() {
  if (atUser()) (void)LINSMODUSER(tables_, UserDialogMode::Change, dlg_.get());
  refresh();
}
void UsersWindow::zoom() {
  if (atUser()) (void)LINSMODUSER(tables_, UserDialogMode::View, dlg_.get());
}
// The administrator is worked out at each call and not kept in the window. If the record is no
// longer met when the rows are read again, the refresh goes to the first row.
void UsersWindow::remove() {
  if (atUser()) (void)DELUSER(tables_, currentAdministrator(tables_.users));
  refresh();
}
void UsersWindow::free() {
  if (atUser()) (void)GETFREE(tables_.users, currentAdministrator(tables_.users));
  refresh();
}
void UsersWindow::groups() {
  (void)GRPUSER(tables_, false, nullptr, dlg_.get());
  // The last column of the browse comes from the groups table, so a changed description must be
  // read again here.
  refresh();
}

void UsersWindow::close() {
  if (closing_) return;
  // Set before anything else: ending the pane or the document window runs their closing blocks,
  // which call close() again. The second call must find the mark and return.
  closing_ = true;
  if (view_ != 0) {
    // The layout is the shell's to keep (a layer above this one), reached by name: without it the
    // window simply closes.
    if (child_ && browse_ && !child_->isEnded()) {
      std::vector<base::Value> args = {base::Value(std::static_pointer_cast<base::Object>(child_)),
                                       base::Value(std::static_pointer_cast<base::Object>(browse_))};
      (void)base::tryCallFunction("CONFBROWSE", args);
    }
    const int view = view_;
    view_ = 0;
    (void)frame::RESTOREVIEW(view);
    (void)SETMNUOPEN("Usuarios", false);
    // The copy comes after the view is given back, because until then Usuarios is held
    // exclusively. It is made at each close of a window whose view was open, whether or not
    // something changed.
    COPIAFINUSUARIOS();
  }
  // The pane and the document window end here unless they are ending on their own already.
  if (dlg_ && !dialogEnding_ && !dlg_->isEnded()) (void)dlg_->End();
  if (child_ && !childEnding_ && !child_->isEnded()) (void)child_->End();
}

bool USUARIOS(std::string_view cMenuTable) {
  // The answer is true on every path, including no access and a window that did not open, so
  // callers cannot learn from it whether the window is there.
  if (CACCESOMENU("Usuarios") == "0") return true;
  if (auto open = openUsersWindow()) {
    // One users window at a time: the open one comes forward.
    open->window().SetFocus();
    return true;
  }
  if (!LCHKMENU("Usuarios")) return true;
  // Must run before the view is opened: a missing Usuarios.dbf is brought back here from its
  // backup copy.
  COMPRUEBAFICHEROUSUARIOS();
  (void)UsersWindow::open(cMenuTable);
  return true;
}

std::shared_ptr<UsersWindow> openUsersWindow() {
  // A closed window may still sit in the holder until the next open or reset, so the holder alone
  // does not tell whether one is open.
  const std::shared_ptr<UsersWindow>& w = windowHolder();
  return w && !w->isClosed() ? w : nullptr;
}

// ---------------------------------------------------------------------------------------------
// 3. The user dialog
// ---------------------------------------------------------------------------------------------

bool LINSMODUSER(const AdminTables& tables, UserDialogMode mode, controls::TWindow* owner) {
  // The dialog edits copies in v and in the locals below. Nothing is written to the table before
  // the save button calls SAVUSER, so leaving by cancel needs no undoing.
  const Administrator who = currentAdministrator(tables.users);
  UserValues v;
  if (mode == UserDialogMode::Add) {
    const std::optional<std::string> code = CNEWCODIGO(tables.users);
    if (!code) return false;
    v = newUserValues(*code);
  } else {
    v = readUserValues(tables.users);
  }
  // The rights are checked before the dialog is built. A refusal brings its own text and title,
  // and the caller gets false as for a cancelled dialog.
  if (auto refusal = mayOpenUser(who, mode, v.code)) {
    frame::MsgStop(base::Value(refusal->text), base::Value(refusal->title));
    return false;
  }
  const bool policy = mayEditPolicy(who, mode, v.code);
  const bool editable = mode != UserDialogMode::View;
  const bool supervisor = isSupervisorCode(who.code);
  if (auto g = readGroup(tables.groups, v.group)) v.groupDescription = g->description;

  const char* titles[] = {" Añadir usuario", " Modificar usuario", " Visualizar usuario"};
  // The modes count from 1 in the sequence add, change, view, so the title index is one less.
  auto dlg = controls::TDialog::Resource(kUserDialog, owner, titles[static_cast<int>(mode) - 1]);
  // The password field never holds a stored password: a fixed mask stands for it, and only a text
  // typed over the mask is a new password.
  std::string code = v.code, name = base::padR(v.name, 25), group = base::padR(v.group, 3);
  // The field is as wide as a password; the mask fills its start.
  std::string password = padPassword(v.hasPassword ? std::string(kPasswordMask) : std::string());
  // Remembers what the password field showed at the start. The save compares the two: as long as
  // they are equal nothing was typed and the stored password stays.
  std::string typedOver = password;
  int state = v.enabled ? 1 : 2;
  bool flags[5];
  for (int i = 0; i < 5; ++i) flags[i] = v.flags[i];
  auto isEditable = [editable] { return editable; };
  auto policyWhen = [policy] { return policy; };

  (void)controls::TGet::ReDefine(100, controls::SetGet(code), *dlg, {}, {}, [] { return false; });
  (void)controls::TGet::ReDefine(110, controls::SetGet(name), *dlg, {},
                                 [&name] { return frame::LNOTEMPTY(base::Value(base::trim(name))); }, isEditable);
  auto passwordGet = controls::TGet::ReDefine(120, controls::SetGet(password), *dlg, {}, {}, isEditable);
  passwordGet->lPassword = true;
  auto description = controls::TSay::ReDefine(90, controls::TextSource(std::function<base::Value()>([&v] { return base::Value(v.groupDescription); })), *dlg);
  // Declared before the group field, whose check refers to them, but filled only further down.
  // That is why the blocks test them before refreshing.
  std::shared_ptr<controls::TGet> days, warning;
  // An empty group is accepted and clears the description, while an unknown one is refused with a
  // message.
  auto groupGet = controls::TGet::ReDefine(130, controls::SetGet(group), *dlg, {}, [&] {
    const std::string g = base::upper(base::allTrim(group));
    if (g.empty()) {
      v.groupDescription.clear();
      v.group.clear();
      description->Refresh();
      return true;
    }
    const std::optional<GroupValues> found = readGroup(tables.groups, g);
    if (!found) {
      frame::MsgStop(base::Value("Grupo NO existe"), base::Value("Atención"));
      return false;
    }
    // Only a different group brings its password policy along. A user of group 001 with his own 45
    // days keeps them when the field is left unchanged, and gets 30 and 7 on moving to a group
    // with those values. The test must come before v.group takes the new code.
    if (g != base::upper(v.group)) {
      v.expires = found->expires;
      v.days = found->days;
      v.warning = found->warning;
      if (days) days->Refresh();
      if (warning) warning->Refresh();
    }
    v.group = g;
    v.groupDescription = found->description;
    description->Refresh();
    return true;
  }, isEditable);
  (void)controls::TBitmap::ReDefine(600, "Lupa", "", *dlg);
  (void)controls::TRadMenu::ReDefine(controls::SetGet(state), *dlg, {140, 150}, {}, policyWhen);
  (void)controls::TCheckBox::ReDefine(160, controls::SetGet(v.forceChange), *dlg, {}, policyWhen);
  std::shared_ptr<controls::TCheckBox> expires;
  // Clearing the mark sets both periods to 0, and setting it takes them from the user's group.
  // Without a known group the values stay as they are.
  expires = controls::TCheckBox::ReDefine(170, controls::SetGet(v.expires), *dlg, [&] {
    if (!v.expires) {
      v.days = 0;
      v.warning = 0;
    } else if (auto g = readGroup(tables.groups, v.group)) {
      v.days = g->days;
      v.warning = g->warning;
    }
    if (days) days->Refresh();
    if (warning) warning->Refresh();
  }, policyWhen);
  days = controls::TGet::ReDefine(180, controls::SetGet(v.days), *dlg, "999", [&v] { return v.days >= 0; }, policyWhen);
  // The warning may run from 0 up to the days of validity. With 30 days, 31 or a negative value
  // shows the message, goes back to 0 and keeps the field from being left.
  warning = controls::TGet::ReDefine(190, controls::SetGet(v.warning), *dlg, "99", [&] {
    if (v.warning > v.days || v.warning < 0) {
      frame::MsgInfo(base::Value("El valor introducido debe ser menor al periodo de validez."),
                     base::Value("Valor no válido"));
      v.warning = 0;
      warning->Refresh();
      return false;
    }
    return true;
  }, policyWhen);
  std::shared_ptr<controls::TCheckBox> boxes[5];
  for (int i = 0; i < 5; ++i) {
    // The index is copied into the blocks, because the loop variable is gone by the time they run.
    // The other locals are taken by reference and outlive the dialog, which runs to its end inside
    // this function.
    boxes[i] = controls::TCheckBox::ReDefine(91 + i, controls::SetGet(flags[i]), *dlg, [&, i] {
      // The desktop may be personalised only where it is seen.
      if (i == 0 && !flags[0]) {
        flags[1] = false;
        boxes[1]->Refresh();
      }
    }, [&, i, editable, supervisor] {
      // The first four rights belong to the supervisor alone, and the fifth is open to whoever may
      // edit. The second also needs the first: with flags[0] off it is disabled even for the
      // supervisor.
      if (!editable || (i < 4 && !supervisor)) return false;
      return i != 1 || flags[0];
    });
  }
  controls::TButton::ReDefine(200, [&, raw = dlg.get()] {
    // The password dialog works on the user's own row; a new user types his password in the field.
    if (mode != UserDialogMode::Change) return;
    const std::optional<NewPassword> fresh = DEFPASS(raw, isSupervisorCode(v.code), 1, true, tables.users);
    if (!fresh) return;
    password = padPassword(base::trim(fresh->password));
    // With typedOver empty, the test in the save button counts the password as edited even if it
    // happens to read the same as the mask.
    typedOver.clear();  // a new password, whatever its text
    v.question = base::trim(fresh->question);
    v.answer = base::trim(fresh->answer);
    // The answer is marked as edited only on the supervisor's own record.
    v.answerEdited = isSupervisorCode(v.code);
    passwordGet->Refresh();
  }, *dlg, isEditable);
  controls::TButton::ReDefine(550, [&, raw = dlg.get()] {
    v.name = base::trim(name);
    v.group = base::upper(base::allTrim(group));
    v.enabled = state == 1;
    for (int i = 0; i < 5; ++i) v.flags[i] = flags[i];
    // Edited means that the field differs from its start, or that it started blank. An untouched
    // mask gives false and the stored password is kept. A user without a password gives true even
    // when nothing was typed, and then ends up with an empty password and hasPassword false.
    v.passwordEdited = password != typedOver || base::isBlank(typedOver);
    v.password = base::trim(password);
    if (v.passwordEdited) v.hasPassword = !v.password.empty();
    // A blank password is not checked against the rules here. The dialog has a single password
    // field, so the entry is given as its own confirmation.
    if (v.passwordEdited && !v.password.empty()) {
      PasswordEntry entry;
      entry.newPassword = padPassword(v.password);
      entry.confirmation = entry.newPassword;
      if (auto broken = checkPasswordField(PasswordFieldKind::New, entry, PasswordRuleContext{"", false, false})) {
        frame::MsgInfo(base::Value(broken->text), base::Value(broken->title));
        return;
      }
    }
    // When the save is refused the dialog stays open with the typed values, so they can be
    // corrected.
    if (SAVUSER(tables, mode, v, who)) raw->End(550);
  }, *dlg, isEditable);
  controls::TButton::ReDefine(551, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(540, [raw = dlg.get()] { showAdminHelp(*raw); }, *dlg, {}, {}, {}, true);
  (void)groupGet;
  (void)expires;
  // Only the save button ends the dialog with 550, so true means that the user was saved.
  return dlg->Activate(true) == 550;
}

// ---------------------------------------------------------------------------------------------
// 4. The groups window and the group dialog
// ---------------------------------------------------------------------------------------------

bool GRPUSER(const AdminTables& tables, bool lSelect, std::string* cGroup, controls::TWindow* owner) {
  dbf::WorkArea* g = dbf::areaOf(tables.groups);
  if (g == nullptr) return false;
  auto dlg = controls::TDialog::Resource(kGroupsDialog, owner);
  // The browse works directly on the groups' work area, so the record pointer follows the
  // highlighted row and the buttons can act on the current record.
  auto source = std::make_shared<controls::TableSource>(g->number(), std::vector<std::string>{"CODIGO", "DESCRIPC"});
  auto browse = controls::TWBrowse::ReDefine(100, source, {"Código", "Descripción"}, {50, 250}, *dlg);
  bool selected = false;
  // Returns the code of the current group through cGroup, which may be null, and ends the dialog.
  // With no groups it does nothing.
  auto select = [&, raw = dlg.get()] {
    if (g->eof()) return;
    if (cGroup) *cGroup = fieldText(*g, "CODIGO");
    selected = true;
    raw->End(201);
  };
  auto refresh = [&] {
    source->refresh();
    browse->Refresh();
  };
  // This button has two uses: it picks the current group when the dialog was opened to select one,
  // and adds a group otherwise.
  controls::TButton::ReDefine(201, [&] {
    if (lSelect) select();
    else if (LINSMODGRP(tables, true, dlg.get())) refresh();
  }, *dlg);
  auto change = controls::TButton::ReDefine(202, [&] {
    if (!g->eof() && LINSMODGRP(tables, false, dlg.get())) refresh();
  }, *dlg);
  auto remove = controls::TButton::ReDefine(203, [&] {
    if (deleteGroup(tables)) refresh();
  }, *dlg);
  auto map = controls::TButton::ReDefine(204, [&] {
    if (!g->eof()) (void)MAPUSER(tables, MapOwnerKind::Group, "Menu", dlg.get());
  }, *dlg);
  auto font = controls::TButton::ReDefine(205, [&] { browse->SelFont(); }, *dlg);
  auto exit = controls::TButton::ReDefine(206, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg);
  // For selecting, the dialog shows only the list and the renamed first button. The controls that
  // change groups are hidden, and a double click picks a group as well.
  if (lSelect) {
    dlg->control(201)->SetText("Seleccionar");
    for (auto* b : {change.get(), remove.get(), map.get(), font.get(), exit.get()}) b->Hide();
    for (int label : {80, 81})
      if (auto c = dlg->control(label)) c->Hide();
    browse->bLDblClick = [&](int, int, unsigned) { select(); };
  }
  (void)dlg->Activate(true);
  // False when the dialog was left without a pick, and then cGroup keeps the caller's value.
  return selected;
}

bool LINSMODGRP(const AdminTables& tables, bool lAdd, controls::TWindow* owner) {
  GroupValues values;
  if (!lAdd) {
    dbf::WorkArea* g = dbf::areaOf(tables.groups);
    if (g == nullptr || g->eof()) return false;
    values = *readGroup(tables.groups, fieldText(*g, "CODIGO"));
  }
  auto dlg = controls::TDialog::Resource(kGroupDialog, owner,
                                         lAdd ? "Añadir grupo de usuarios" : "Modificar grupo de usuarios");
  std::string code = base::padR(values.code, 3), description = base::padR(values.description, 25);
  // The administrators' group cannot have its expiry mark changed. The test uses the code read
  // from the table, before any editing.
  const bool admins = isAdminGroup(values.code);
  std::shared_ptr<controls::TGet> days, warning;
  (void)controls::TGet::ReDefine(100, controls::SetGet(code), *dlg, "@!", [&] {
    return frame::LNOTEMPTY(base::Value(base::trim(code)));
  }, [lAdd] { return lAdd; });
  (void)controls::TGet::ReDefine(110, controls::SetGet(description), *dlg);
  (void)controls::TCheckBox::ReDefine(120, controls::SetGet(values.expires), *dlg, [&] {
    // Setting the mark proposes 30 days with a warning 7 days ahead, and clearing it sets both to
    // 0. Values typed earlier are replaced either way.
    values.days = values.expires ? 30 : 0;
    values.warning = values.expires ? 7 : 0;
    days->Refresh();
    warning->Refresh();
  }, [admins] { return !admins; });
  days = controls::TGet::ReDefine(130, controls::SetGet(values.days), *dlg, "999");
  warning = controls::TGet::ReDefine(140, controls::SetGet(values.warning), *dlg, "99");
  bool saved = false;
  controls::TButton::ReDefine(550, [&, raw = dlg.get()] {
    values.code = base::upper(base::allTrim(code));
    values.description = base::trim(description);
    // A refused save leaves the dialog open and saved false, so the caller refreshes its list only
    // after a real change.
    if (saveGroup(tables, lAdd, values)) {
      saved = true;
      raw->End(550);
    }
  }, *dlg);
  controls::TButton::ReDefine(551, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(540, [raw = dlg.get()] { showAdminHelp(*raw); }, *dlg, {}, {}, {}, true);
  (void)dlg->Activate(true);
  return saved;
}

// ---------------------------------------------------------------------------------------------
// 5. Find, configuration and hidden controls
// ---------------------------------------------------------------------------------------------

void UDBLUSER(const AdminTables& tables, controls::TWBrowse* browse, controls::TWindow* owner) {
  dbf::WorkArea* u = dbf::areaOf(tables.users);
  if (u == nullptr) return;
  const int order = u->orderNumber();
  auto dlg = controls::TDialog::Resource(kFindDialog, owner);
  int by = order == 2 ? 2 : 1;
  std::string key(25, ' ');
  auto label = controls::TSay::ReDefine(99, controls::TextSource(std::function<base::Value()>(
                                                [&by] { return base::Value(by == 1 ? "Código" : "Nombre"); })),
                                        *dlg);
  auto get = controls::TGet::ReDefine(100, controls::SetGet(key), *dlg, {}, [&] {
    const std::string wanted = base::upper(base::trim(key));
    if (wanted.empty()) return true;
    // Codes are two characters; names are looked for by their start, in capitals.
    const std::uint32_t at = u->recNo();
    const bool found = u->seek(base::Value(by == 1 ? wanted.substr(0, 2) : wanted), false) && u->found();
    if (!found) {
      (void)u->goTo(at);
      return false;
    }
    if (browse) {
      if (auto source = browse->oSource) {
        for (long row = 1; row <= source->rowCount(); ++row) {
          (void)source->goToRow(row);
          if (u->recNo() == at) break;
        }
      }
    }
    return true;
  });
  (void)controls::TRadMenu::ReDefine(controls::SetGet(by), *dlg, {102, 103}, [&] {
    (void)u->setOrderNumber(by);
    label->Refresh();
  });
  controls::TButton::ReDefine(105, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  (void)get;
  (void)dlg->Activate(true);
  // The record the dialog ended on is kept while the order goes back to the one of the window's
  // tab. The source is then read again in that order and finds its current row by this record.
  const std::uint32_t at = u->recNo();
  (void)u->setOrderNumber(order);
  (void)u->goTo(at);
  if (browse) {
    if (auto source = std::dynamic_pointer_cast<UsersSource>(browse->oSource)) source->refresh();
    browse->Refresh();
  }
}

bool CONFIGUSER(const AdminTables& tables, controls::TWindow* owner) {
  dbf::WorkArea* u = dbf::areaOf(tables.users);
  dbf::WorkArea* config = tables.config.empty() ? nullptr : dbf::areaOf(tables.config);
  if (u == nullptr || u->eof() || config == nullptr) return false;
  const std::string code = fieldText(*u, "cCodigo");
  const bool supervisorRow = isSupervisorCode(code);
  // The supervisor's settings can be opened by the supervisor alone, even when another user has
  // the full level.
  if (supervisorRow && !isSupervisorCode(frame::CCODUSER())) {
    frame::MsgStop(base::Value("Sólo el usuario Supervisor puede modificar o visualizar sus datos."), base::Value(" Atención"));
    return false;
  }
  // The record is looked for one by one and without regard to capitals, so no index order is
  // needed. The pointer advances only while nothing is found, so it stays on the match that is
  // edited below.
  bool there = false;
  for ((void)config->goTop(); !config->eof() && !there; ) {
    if (base::upper(fieldText(*config, "cCodigo")) == base::upper(code)) there = true;
    else (void)config->skip(1);
  }
  // The settings are read and written by position, up to field 9, so a shorter Config table is
  // refused.
  if (!there || config->fieldCount() < 9) return false;
  // The lock function takes no table and works on the current work area, so Config is selected for
  // it. The earlier area is selected again on the failure path here and after the dialog.
  const int previous = dbf::currentAreaNumber();
  if (!dbf::selectArea(config->number()) || !frame::LNETRECLOCK()) {
    (void)dbf::selectArea(previous);
    return false;
  }
  // On the supervisor's record both marks start set, whatever is stored, and are written that way
  // if they are saved unchanged.
  bool check1 = supervisorRow || config->fieldGet(2).logicalOr(false);
  bool check2 = supervisorRow || config->fieldGet(4).logicalOr(false);
  int digit = static_cast<int>(config->fieldGet(9).numberOr(0));
  // An empty or zero value is shown as 9, because the field accepts only 1 to 9.
  if (digit == 0) digit = 9;
  auto dlg = controls::TDialog::Resource(kConfigDialog, owner, "  Configuración de usuarios");
  (void)controls::TCheckBox::ReDefine(100, controls::SetGet(check1), *dlg);
  (void)controls::TCheckBox::ReDefine(101, controls::SetGet(check2), *dlg);
  (void)controls::TGet::ReDefine(102, controls::SetGet(digit), *dlg, "9", [&digit] { return digit >= 1 && digit <= 9; },
                                 [supervisorRow] { return !supervisorRow; });
  bool saved = false;
  controls::TButton::ReDefine(550, [&, raw = dlg.get()] {
    // The writes stop at the first field that is refused.
    saved = config->fieldPut(2, base::Value(check1)) && config->fieldPut(4, base::Value(check2)) &&
            config->fieldPut(9, base::Value(digit));
    // The commit stands first in the expression so that it runs even after a refused field. The
    // result is true only when all the writes and the commit succeeded.
    saved = config->commit() && saved;
    raw->End(550);
  }, *dlg);
  controls::TButton::ReDefine(551, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  (void)dlg->Activate(true);
  (void)config->unlock();
  (void)dbf::selectArea(previous);
  // Runs only when the saved record is that of the user now logged in. Changes to other users'
  // settings do not touch the running session.
  if (saved && base::upper(code) == base::upper(base::allTrim(frame::CCODUSER())))
    (void)QZ_AUSUARIO(true, 0, {}, tables.config);
  return saved;
}

void HIDECTRLS(controls::TWindow& oDlg, const std::vector<std::string>& aTexts) {
  // The text must match exactly, capitals and any "&" included. Every control with that text is
  // hidden, and texts that match none are ignored.
  for (const auto& control : oDlg.aControls())
    for (const std::string& text : aTexts)
      if (control->GetText() == text) control->Hide();
}

void resetUsersWindow() {
  // The window is closed while the holder still owns it, so the blocks that run during the close
  // find it alive. Only then is it dropped.
  if (windowHolder()) windowHolder()->close();
  windowHolder().reset();
}

}  // namespace users
