// The tooltip module's helpers: the built-in samples, the child windows of a window by class and the
// picture-or-icon loader.
#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/registration.h"
#include "controls_test_support.h"
#include "gui/bitmap.h"
#include "gui/reset.h"
#include "gui/window.h"
#include "gui/window_classes.h"

namespace {

using namespace controls;

// Exercises the tooltip's sample texts, the listing of child windows and the image loader, the
// last two both directly and by name through the function registry. Each test gets a fresh window,
// a tooltip created on it and an empty scratch folder. Resource bitmaps are shared by the whole
// process, so they are cleared before and after, and registerControlsFunctions must run before any
// call by name.
class TooltipModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::clearResourceBitmaps();
    owner = TWindow::New(0, 0, 300, 400, "Clientes");
    tip = TC5Tooltip::New(0, 0, 10, 10, owner.get());
    // The process id keeps test programs running at the same time apart; tests within one process
    // reuse the name, so TearDown removes the folder.
    folder = std::filesystem::temp_directory_path() / ("zs-tooltip-module-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    tip.reset();
    owner.reset();
    gui::clearResourceBitmaps();
    controls::test_support::resetKit();
  }
  std::string write(const char* name, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its path is handed out. Binary mode keeps the icon's bytes unchanged.
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  }
  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TC5Tooltip> tip;
  std::filesystem::path folder;
};

TEST_F(TooltipModuleTest, EachSampleFillsTheSectionsAndAnyOtherNumberIsUnnamed) {
  struct Case {
    int sample;
    const char* header;
    bool body, foot;
  };
  const Case cases[] = {
      {1, "Nuevo documento", true, true}, {2, "Guardar", true, false}, {3, "", true, false},
      {4, "Copia de seguridad", true, true}, {9, "Salir", true, true}, {0, "Unnamed", false, false},
      {10, "Unnamed", false, false},      {-3, "Unnamed", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    // A table row is added before each sample so that the empty table below proves the sample
    // removed it. The one tooltip serves every case, so a foot left over from sample 1 would show
    // up in sample 2.
    tip->AddLine("Saldo", "1,00");
    tip->DatosExamp(c.sample);
    EXPECT_EQ(tip->cHeader, c.header);
    EXPECT_EQ(!tip->cBody.empty(), c.body);
    EXPECT_EQ(tip->lFoot(), c.foot);
    EXPECT_TRUE(tip->aTabla.empty());  // a sample is a text body
  }
  tip->DatosExamp(4);
  EXPECT_EQ(tip->cBmpLeft, "BMP_COPIA");
  // Sample 3 has no picture, so it must clear the one sample 4 has just set.
  tip->DatosExamp(3);
  EXPECT_EQ(tip->cBmpLeft, "");
  EXPECT_LE(tip->GetSize().width, TC5Tooltip::kMaxBodyWidth);  // a body alone
}

TEST_F(TooltipModuleTest, ChildWindowsAllOrOfOneClass) {
  gui::Window parent;
  // The parent deletes its children when it goes out of scope, so these pointers need no delete.
  auto* a = new QWidget(&parent);
  auto* b = new QWidget(&parent);
  gui::setWindowClass(a, "Edit");
  gui::setWindowClass(b, "Button");
  EXPECT_EQ(AGETCHILDS(parent.handle()), (std::vector<int>{gui::handleOf(a), gui::handleOf(b)}));
  // The class name matches whatever its case: "BUTTON" finds the window classed "Button".
  EXPECT_EQ(AGETCHILDS(parent.handle(), "BUTTON"), (std::vector<int>{gui::handleOf(b)}));
  EXPECT_TRUE(AGETCHILDS(parent.handle(), "Static").empty());
  EXPECT_TRUE(AGETCHILDS(0).empty());
  // The window classes name their windows after themselves.
  EXPECT_EQ(gui::windowClass(tip->widget()), "TC5TOOLTIP");
  EXPECT_EQ(gui::windowClass(owner->widget()), "TWINDOW");
  registerControlsFunctions();
  // Numbers travel through the registry as doubles, so the handle is converted here and the result
  // is compared as a double.
  base::Value args[] = {base::Value(static_cast<double>(parent.handle())), base::Value("edit")};
  const base::Value byName = base::callFunction("AGETCHILDS", args);
  ASSERT_TRUE(byName.isArray());
  ASSERT_EQ(byName.array()->size(), 1u);
  EXPECT_EQ(byName.array()->at(0).number(), static_cast<double>(gui::handleOf(a)));
}

// An icon file of one 2 x 2 true-colour image: the directory, its one entry and the image (a bitmap
// header of twice the height, the colour rows and the transparency mask rows).
std::string iconFile() {
  // Icon files store numbers with the low byte first, and u32 builds on this by writing the low
  // half first.
  auto u16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; };
  auto u32 = [&](int v) { return u16(v & 0xFFFF) + u16((v >> 16) & 0xFFFF); };
  // The header is 40 bytes. The size field counts 2 x 2 pixels of 4 bytes, 16, plus two mask rows
  // padded to 4 bytes each, 8.
  std::string image = u32(40) + u32(2) + u32(4) + u16(1) + u16(32) + u32(0) + u32(16 + 8) + u32(0) + u32(0) +
                      u32(0) + u32(0);
  for (int i = 0; i < 4; ++i) image += std::string("\x20\x40\xC0\xFF", 4);  // blue-green-red-alpha
  image += std::string(8, '\0');                                           // every pixel shows
  std::string file = u16(0) + u16(1) + u16(1);
  // The image is 40 + 16 + 8 = 64 bytes long and starts at offset 22, after the 6-byte directory
  // and this 16-byte entry.
  file += std::string{2, 2, 0, 0} + u16(1) + u16(32) + u32(static_cast<int>(image.size())) + u32(22);
  return file + image;
}

TEST_F(TooltipModuleTest, OnlyAnIconAnswersTrue) {
  gui::registerResourceBitmap("TIPRES", gui::Bitmap(8, 8, 0x00FF00));
  const std::string png = (folder / "picture.png").string();
  ASSERT_TRUE(gui::saveBitmapFile(gui::Bitmap(5, 3, 0x0000FF), png));
  const std::string ico = write("icon.ico", iconFile());
  struct Case {
    std::string name;
    bool loaded;
    bool icon;
    int width;
  };
  // The widths 8, 5 and 2 all differ, so the width shows which image was really loaded.
  const Case cases[] = {
      {"TIPRES", true, false, 8},   // a resource bitmap: the image loader's
      {png, true, false, 5},        // a picture file: the image loader's
      {ico, true, true, 2},         // an icon file: an icon
      {(folder / "none.ico").string(), false, false, 0},
      {"", false, false, 0},
  };
  registerControlsFunctions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedImage loaded = LOADIMAGEEX2(c.name);
    EXPECT_EQ(loaded.picture.has_value(), c.loaded);
    EXPECT_EQ(loaded.lIcon, c.icon);
    if (loaded.picture) {
      EXPECT_EQ(loaded.picture->width(), c.width);
    }
    base::Value name(c.name);
    // Called by name the function answers only the icon flag, so a picture that loads and a file
    // that is missing both give false.
    EXPECT_EQ(base::callFunction("LOADIMAGEEX2", std::span<base::Value>(&name, 1)).logical(), c.icon);
  }
}

}  // namespace
