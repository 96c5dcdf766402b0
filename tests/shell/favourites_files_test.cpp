// What the favourites bar knows of files: the program and icon of a file type read from the
// settings kept for the registry, the pictures of file types (also for files that are gone, greyed),
// "open with" for a file whose type has no program (the chosen program gets the file as its one
// argument), the in-place edits of the foot and of a group's caption, and list entries dragged on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "fixtures/children.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/common_dialogs.h"
#include "gui/device_context.h"
#include "gui/file_icons.h"
#include "gui/modal.h"
#include "os/file.h"
#include "os/registry.h"
#include "os/save_file.h"
#include "shell/favourites/favourites_list.h"
#include "shell/favourites/file_types.h"
#include "shell/favourites/rbfav.h"

namespace {

using shell::TRbFav;
using shell::TRbFavItem;

class FavouritesFilesTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::settings().deleted = true;
    controls::resetLooks();
    frame::CPATHSTART(dir());
    frame::CCODUSER("07");
    TRbFavItem::resetIds();
    os::setRegistryFile(dir() + "registry.ini");
    host = controls::TWindow::New(0, 0, 800, 1000, "Pruebas");
  }
  void TearDown() override {
    host.reset();
    os::setRegistryFile("");
    controls::resetLooks();
    FrameTest::TearDown();
  }
  std::shared_ptr<TRbFav> make() { return TRbFav::New(0, 0, 1000, 103, *host); }
  std::shared_ptr<controls::TWindow> host;
};

TEST_F(FavouritesFilesTest, ProgramAndIconOfAFileType) {
  ASSERT_TRUE(os::registryWrite("HKEY_CLASSES_ROOT\\.doc", "@", std::string_view("Word.Document\0", 14)));
  ASSERT_TRUE(os::registryWrite("HKEY_CLASSES_ROOT\\Word.Document\\DefaultIcon", "@", "C:\\Office\\winword.exe,1  "));
  ASSERT_TRUE(os::registryWrite("HKEY_CLASSES_ROOT\\Word.Document\\shell\\open\\command", "@",
                                "\"C:\\Office\\winword.exe\" /n %1"));
  ASSERT_TRUE(os::registryWrite("HKEY_CLASSES_ROOT\\.txt", "@", "txtfile"));
  ASSERT_TRUE(os::registryWrite("HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command", "@", "C:\\bloc.exe \"%1\""));
  const struct {
    const char* ext;
    const char* icon;
    const char* app;
  } cases[] = {
      {"doc", "C:\\Office\\winword.exe,1", "\"C:\\Office\\winword.exe\" /n"},
      {".doc", "C:\\Office\\winword.exe,1", "\"C:\\Office\\winword.exe\" /n"},
      {"txt", "", "C:\\bloc.exe"},  // cut before its last '"%'
      {"xyz", "", ""},                  // an unknown extension
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    EXPECT_EQ(shell::ICON4EXT(c.ext), c.icon);
    EXPECT_EQ(shell::APP4EXT(c.ext), c.app);
  }
  EXPECT_EQ(shell::REMOVE0(std::string_view("a\0b\0", 4)), "a b ");
  // By name, a value that is not text gives an empty text.
  shell::registerFileTypeFunctions();
  base::Value args[1] = {base::Value(3.0)};
  EXPECT_EQ(base::callFunction("ICON4EXT", std::span<base::Value>(args, 1)).textOr("x"), "");
  EXPECT_FALSE(shell::GETCOMPUTERNAME().empty());
  ASSERT_TRUE(os::registryWrite("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
                                "Computername", "OFICINA1"));
  EXPECT_EQ(shell::GETCOMPUTERNAME(), "OFICINA1");
}

TEST_F(FavouritesFilesTest, PicturesOfFileTypesAndTheGreyOfAMissingFile) {
  for (bool small : {true, false}) {
    const gui::Bitmap icon = shell::GETICONEXT("informe.pdf", small);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.width(), small ? 16 : 32);
    EXPECT_EQ(icon.height(), small ? 16 : 32);
  }
  EXPECT_NE(gui::fileKindColor("text/plain"), gui::fileKindColor("image/png"));
  EXPECT_EQ(gui::fileKindColor("application/x-nada"), gui::fileKindColor("chemical/x-nada"));

  gui::Bitmap surface(40, 40, 0x0000FF);
  {
    gui::DeviceContext dc(surface);
    EXPECT_FALSE(shell::DRAWICONEX(dc, gui::Bitmap(), 0, 0, 16, 16));
    EXPECT_TRUE(shell::DRAWICONEX(dc, gui::Bitmap(8, 8, 0x00FF00), 0, 0, 16, 16));  // stretched to 16
    shell::RECTDISABLE(dc, {20, 20, 30, 30});
  }
  EXPECT_EQ(surface.pixel(15, 15), 0x00FF00u);
  const gui::Color grey = surface.pixel(25, 25);
  EXPECT_EQ(gui::redOf(grey), gui::greenOf(grey));
  EXPECT_EQ(gui::greenOf(grey), gui::blueOf(grey));
  EXPECT_GE(gui::redOf(grey), 128);
  EXPECT_EQ(surface.pixel(35, 35), 0x0000FFu);  // outside: as it was

  // A dropped file keeps both pictures; one that is gone is drawn greyed.
  auto bar = make();
  ASSERT_TRUE(os::writeFileAtomically(dir() + "informe.pdf", "%PDF"));
  TRbFavItem& here = *bar->AddFile(dir() + "informe.pdf");
  TRbFavItem& gone = *bar->AddFile(dir() + "borrado.pdf");
  bar->GetCoors();
  EXPECT_EQ(here.hIcon.width(), 32);
  EXPECT_EQ(here.hSmlIcon.width(), 16);
  const gui::Bitmap painted = bar->render();
  auto iconColours = [&](const TRbFavItem& item) {
    const gui::Rect r = item.aCoors;
    int coloured = 0;
    for (int y = r.top + 6; y < r.top + 38; ++y)
      for (int x = r.left - 16 + r.width() / 2; x < r.left + 16 + r.width() / 2; ++x) {
        const gui::Color c = painted.pixel(x, y);
        if (gui::redOf(c) != gui::greenOf(c) || gui::greenOf(c) != gui::blueOf(c)) ++coloured;
      }
    return coloured;
  };
  EXPECT_GT(iconColours(here), 0);
  EXPECT_EQ(iconColours(gone), 0);
}

TEST_F(FavouritesFilesTest, AFileWithoutProgramIsOpenedWithTheProgramChosen) {
  auto bar = make();
  const std::string file = dir() + "datos; rm -rf x.raro";
  fixtures::writeBytes(file, "printf '%s' \"$0\" > '" + dir() + "visto'\n");
  TRbFavItem& item = *bar->AddFile(file);
  bar->GetCoors();
  bar->bOpenFile = [](const std::string&) { return 31; };  // no program for the type
  std::vector<std::string> asked;
  bar->bOpenAs = [&](const std::string& f) {
    asked.push_back(f);
    return true;
  };
  const gui::Rect r = item.aCoors;
  bar->LButtonDown(r.top + 10, r.left + 10);
  bar->LButtonUp(r.top + 10, r.left + 10);
  EXPECT_EQ(asked, std::vector<std::string>{dir() + "datos; rm -rf x.raro"});

  // The chooser itself: the program gets the file as its one argument. The shell run as the
  // program reads the file as its script: it is only found when its whole name is that argument.
  std::vector<std::string> titles;
  gui::ScopedModalHandler answer([&](gui::ModalRun& run) {
    titles.push_back(run.title());
    run.typeText(gui::kPathEdit, "/bin/sh");
    run.pressButton(1);
  });
  ASSERT_TRUE(shell::OPENAS(file));
  EXPECT_EQ(titles, std::vector<std::string>{"Abrir con"});
  // The program runs on its own: its mark is read once it has ended.
  fixtures::waitForChildren();
  EXPECT_EQ(fixtures::readBytes(dir() + "visto"), file);
}

TEST_F(FavouritesFilesTest, NothingChosenOpensNothing) {
  gui::ScopedModalHandler answer([](gui::ModalRun& run) { run.close(); });
  EXPECT_FALSE(shell::OPENAS(dir() + "informe.pdf"));
  EXPECT_FALSE(shell::OPENAS(""));
}

TEST_F(FavouritesFilesTest, FootAndGroupCaptionEditedInPlace) {
  auto bar = make();
  bar->cPie = "Pie antiguo";
  bar->EditPie();
  ASSERT_TRUE(bar->oGet);
  EXPECT_EQ(bar->oGet->VarGet().textOr("").size(), 200u);  // padded
  bar->oGet->SetValue(base::Value("Mis favoritos   "));
  bar->oGet->bKeyDown(13, 0);
  EXPECT_EQ(bar->cPie, "Mis favoritos");
  bar->EditPie();
  bar->oGet->SetValue(base::Value("Otro"));
  bar->oGet->bKeyDown(27, 0);  // Esc keeps the foot
  EXPECT_EQ(bar->cPie, "Mis favoritos");

  TRbFavItem& group = *bar->AddGroup("Grupo");
  group.EditGroupName();
  ASSERT_TRUE(bar->oGet);
  EXPECT_EQ(bar->oGet->VarGet().textOr("").size(), 100u);
  bar->oGet->SetValue(base::Value("Ventas"));
  bar->oGet->bLostFocus();  // leaving the field keeps what it holds
  EXPECT_EQ(group.cText, "Ventas");
  EXPECT_EQ(group.cGroupName, "Ventas");
}

TEST_F(FavouritesFilesTest, AListEntryDraggedOnAFavouriteIsAppended) {
  auto bar = make();
  bar->InsertItem(1, "Carrusel pantallas", "carrusel", "WndPhoto()")->nItem = 1;
  auto group = bar->InsertItem(2, "Favoritos Zarn QZ", "", "", true);
  group->nItem = 2;
  (void)bar->AddItem("Agenda", "", "AbreAgenda()");
  bar->GetCoors();
  shell::TFavItem entry;
  entry.cText = "Clientes";
  entry.cAction = "AbreClientes()";
  entry.nDateTime = 12345;
  const gui::Rect fixed = bar->aItems[0]->aCoors;
  EXPECT_EQ(bar->AddDragItem(entry, fixed.top + 5, fixed.left + 5), 0);  // the chooser: nothing
  EXPECT_EQ(bar->nItems(), 3);
  EXPECT_EQ(bar->AddDragItem(entry, 50, 990), 0);  // over nothing: nothing
  EXPECT_EQ(bar->nItems(), 3);
  const gui::Rect agenda = bar->aItems[2]->aCoors;
  (void)bar->AddDragItem(entry, agenda.top + 5, agenda.left + 5);
  ASSERT_EQ(bar->nItems(), 4);
  EXPECT_EQ(bar->aItems[3]->cText, "Clientes");
  EXPECT_EQ(bar->aItems[3]->cAction, "AbreClientes()");
  EXPECT_EQ(bar->aItems[3]->nDateTime, 12345);

  group->AddItem("Facturas");
  group->AddItem("Pedidos");
  ASSERT_EQ(group->oLastItem()->cText, "Pedidos");
  group->nDeleteItem(1);
  ASSERT_EQ(group->aItems.size(), 1u);
  EXPECT_EQ(group->aItems[0]->cText, "Pedidos");
}

}  // namespace

namespace {

TEST_F(FavouritesFilesTest, TheDesktopButtonOpensTheMenuOfTheGroups) {
  auto bar = make();
  ASSERT_TRUE(bar->oCombo);
  EXPECT_EQ(bar->oCombo->GetText(), "Escritorio");
  EXPECT_EQ(bar->oCombo->nTop(), 103 - 22);
  EXPECT_EQ(bar->oCombo->nLeft(), 2);
  EXPECT_EQ(bar->oCombo->nWidth(), 76);
  EXPECT_EQ(bar->oCombo->nHeight(), 21);
  EXPECT_TRUE(bar->aControls().empty());  // not one of the bar's buttons
  int shown = 0, row = -1, col = -1;
  controls::setContextMenuRunner([&](controls::TMenu&, controls::TWindow*, int r, int c) {
    ++shown;
    row = r;
    col = c;
  });
  auto* button = dynamic_cast<controls::TButton*>(bar->oCombo.get());
  ASSERT_NE(button, nullptr);
  button->Click();
  controls::setContextMenuRunner(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(row, 103);
  EXPECT_EQ(col, 3);
  // The bar's own painting leaves the button's place to the button.
  const gui::Bitmap bmp = bar->render();
  EXPECT_EQ(bmp.pixel(10, 103 - 10), bar->nClrPane());
  EXPECT_NE(bmp.pixel(100, 103 - 10), bar->nClrPane());
}

}  // namespace
