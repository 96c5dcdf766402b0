// The process-wide bitmap cache of bitmap controls (load once, free with the last user) and the
// combo box's strip of item bitmaps.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QWidget>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/tdialog.h"
#include "controls/pictures/bitmap_cache.h"
#include "controls/pictures/tbitmap.h"
#include "controls_test_support.h"
#include "fixtures/tables.h"
#include "gui/dialog_template.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "os/path.h"
#include "os/save_file.h"

namespace {

using namespace controls;
using base::Value;

class BitmapCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::registerResourceBitmap("LOGO", gui::Bitmap(8, 8, gui::rgb(200, 0, 0)));
    gui::registerResourceBitmap("101", gui::Bitmap(4, 4, gui::rgb(0, 0, 200)));
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
};

TEST_F(BitmapCacheTest, AKeyIsLoadedOnceAndFreedWithItsLastUse) {
  const int a = RegBmp(Value("LOGO"));
  const int b = RegBmp(Value("logo"));  // texts match ignoring case
  ASSERT_NE(a, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(bitmapCacheLoads(), 1);
  EXPECT_EQ(bitmapCacheUses(Value("LOGO")), 2);
  EXPECT_EQ(DelBmp(a), a);
  EXPECT_EQ(bitmapCacheUses(Value("LOGO")), 1);
  EXPECT_NE(cachedBitmap(a), nullptr);
  DelBmp(a);
  EXPECT_EQ(bitmapCacheUses(Value("LOGO")), 0);
  EXPECT_EQ(cachedBitmap(a), nullptr);
  DelBmp(a);  // not in the cache any more: left alone
  EXPECT_TRUE(cachedBitmapKeys().empty());
}

TEST_F(BitmapCacheTest, KeysOfEveryKind) {
  struct Case {
    Value key;
    bool loads;
  } cases[] = {
      {Value(101), true},    // a resource number
      {Value("101"), false}, // a different key: no resource named "101" as a name... see below
      {Value(""), false},
      {Value("   "), false},
      {Value("NO_EXISTE"), false},
      {Value("no_existe.bmp"), false},
  };
  // A number and a text are different entries even when they read alike.
  for (const Case& c : cases) {
    const int h = RegBmp(c.key);
    if (c.key.isNumber()) EXPECT_NE(h, 0);
    else if (c.key.textOr("") == "101") EXPECT_NE(h, RegBmp(Value(101)));
    else EXPECT_EQ(h, 0) << c.key.textOr("");
  }
  EXPECT_EQ(PBMPWIDTH(RegBmp(Value(101))), 4);
  EXPECT_EQ(PBMPHEIGHT(0), 0);
}

TEST_F(BitmapCacheTest, TwoControlsShareOneBitmapUntilBothEnd) {
  auto dlg = TDialog::New(0, 0, 100, 100, "Logo", {}, nullptr, true);
  auto first = TBitmap::New(0, 0, 20, 20, "LOGO", {}, *dlg);
  auto second = TBitmap::New(0, 30, 20, 20, "logo", {}, *dlg);
  EXPECT_EQ(first->hBitmap, second->hBitmap);
  EXPECT_EQ(bitmapCacheLoads(), 1);
  EXPECT_EQ(bitmapCacheUses(Value("LOGO")), 2);
  first->Destroy();
  EXPECT_EQ(bitmapCacheUses(Value("LOGO")), 1);
  EXPECT_NE(cachedBitmap(second->hBitmap), nullptr);
  second->Destroy();
  EXPECT_EQ(bitmapCacheUses(Value("LOGO")), 0);
  dlg->End();
}

TEST_F(BitmapCacheTest, LoadImageReleasesThePreviousPictureFirst) {
  auto dlg = TDialog::New(0, 0, 100, 100, "Logo", {}, nullptr, true);
  auto bmp = TBitmap::New(0, 0, 20, 20, "LOGO", {}, *dlg);
  // The same picture again, as its only user: freed and loaded again.
  EXPECT_TRUE(bmp->LoadImage("LOGO"));
  EXPECT_EQ(bitmapCacheLoads(), 2);
  EXPECT_EQ(bitmapCacheUses(Value("LOGO")), 1);
  // A file that does not exist loads nothing and keeps the names.
  EXPECT_FALSE(bmp->LoadImage(std::string(), std::string("C:\\NO\\EXISTE.BMP")));
  EXPECT_EQ(bmp->cResName, "LOGO");
  bmp->Destroy();
  dlg->End();
}

TEST_F(BitmapCacheTest, AMissingFileIsTriedAgainAtEveryPaint) {
  fixtures::TempFolder folder;
  const std::string file = folder.file("logo.bmp");
  auto dlg = TDialog::New(0, 0, 100, 100, "Logo", {}, nullptr, true);
  auto bmp = TBitmap::New(0, 0, 20, 20, {}, file, *dlg);
  EXPECT_EQ(bmp->hBitmap, 0);
  (void)bmp->widget()->grab();
  EXPECT_EQ(bmp->hBitmap, 0);
  // The file appears: the next paint shows it.
  QImage picture(6, 5, QImage::Format_RGB32);
  picture.fill(QColor(0, 128, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP"));
  ASSERT_TRUE(os::writeFileAtomically(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
  (void)bmp->widget()->grab();
  EXPECT_NE(bmp->hBitmap, 0);
  EXPECT_EQ(bmp->bitmap().width(), 6);
  EXPECT_EQ(bitmapCacheUses(Value(file)), 1);
  bmp->Destroy();
  dlg->End();
}

TEST_F(BitmapCacheTest, ATransparentDialogBackgroundRepaintsTheDialogUnderIt) {
  const char* kTemplates =
      "DIALOG FONDOS 100 60\n"
      "  BITMAP 600 5 5 20 20\n"
      "  BITMAP 601 30 5 20 20\n"
      "END\n";
  ASSERT_TRUE(gui::registerDialogTemplates(kTemplates, "test").empty());
  auto dlg = TDialog::Resource("FONDOS");
  auto background = TBitmap::ReDefine(600, "l7", {}, *dlg, {}, true);
  auto plain = TBitmap::ReDefine(601, "LOGO", {}, *dlg, {}, true);
  EXPECT_TRUE(background->lFondo());
  EXPECT_FALSE(plain->lFondo());
  EXPECT_TRUE(plain->lTransparent);
  dlg->End();
}

// ---- The combo box's strip ----

TEST_F(BitmapCacheTest, AComboKeepsEachBitmapOnceInItsStrip) {
  // Pictures are drawn masked: the colour of their top-left pixel is left out.
  gui::Bitmap red(16, 12, gui::rgb(255, 0, 0));
  red.image().setPixelColor(0, 0, QColor(255, 0, 255));
  gui::registerResourceBitmap("ROJO", red);
  gui::Bitmap green(20, 18, gui::rgb(255, 255, 255));
  green.image().fill(QColor(0, 200, 0));
  green.image().setPixelColor(0, 0, QColor(255, 0, 255));  // the mask colour of the picture
  gui::registerResourceBitmap("VERDE", green);
  auto dlg = TDialog::New(0, 0, 200, 100, "Colores", {}, nullptr, true);
  std::string choice = "Uno";
  auto combo = TComboBox::New(1, 1, choice, {"Uno", "Dos", "Tres", "Cuatro"}, 150, 100, *dlg);
  combo->SetBitmaps({Value("ROJO"), Value("VERDE"), Value("ROJO"), Value("FALTA")});
  EXPECT_TRUE(combo->lOwnerDraw);
  EXPECT_EQ(combo->aBitmaps, (std::vector<int>{1, 2, 1, 3}));  // a missing bitmap still takes a slot
  EXPECT_EQ(combo->aBmpCbx.size(), 3u);
  EXPECT_EQ(combo->nBmpWidth, 20);
  EXPECT_EQ(combo->nBmpHeight, 18);
  ASSERT_EQ(combo->hCbxBuff.width(), 6400);
  EXPECT_EQ(combo->hCbxBuff.height(), 25);
  // Slot 1 from x = 1, slot 2 from x = 33; the strip is white elsewhere and under masked pixels.
  EXPECT_EQ(combo->hCbxBuff.pixel(0, 0), gui::rgb(255, 255, 255));
  EXPECT_EQ(combo->hCbxBuff.pixel(1, 0), gui::rgb(255, 255, 255));
  EXPECT_EQ(combo->hCbxBuff.pixel(2, 1), gui::rgb(255, 0, 0));
  EXPECT_EQ(combo->hCbxBuff.pixel(33, 0), gui::rgb(255, 255, 255));
  EXPECT_EQ(combo->hCbxBuff.pixel(34, 1), gui::rgb(0, 200, 0));
  EXPECT_EQ(combo->hCbxBuff.pixel(65, 1), gui::rgb(255, 255, 255));
  EXPECT_TRUE(combo->itemBitmap(4).pixel(2, 2) == gui::rgb(255, 255, 255));

  // An item drawn: its bitmap at the left, its text from x = 36, selected on the highlight.
  QImage image(150, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    gui::DeviceContext dc(&image);
    combo->DrawItem(dc, gui::Rect{0, 0, 20, 150}, 1, true, false);
  }
  EXPECT_EQ(gui::fromQColor(image.pixelColor(3, 3)), gui::rgb(255, 0, 0));
  EXPECT_EQ(gui::fromQColor(image.pixelColor(30, 10)), gui::rgb(255, 255, 255));
  EXPECT_EQ(gui::fromQColor(image.pixelColor(140, 10)), gui::getSysColor(gui::COLOR_HIGHLIGHT));
  EXPECT_EQ(combo->nOption(2), 2);
  EXPECT_EQ(choice, "Dos");
  dlg->End();
}

TEST_F(BitmapCacheTest, ABitmapBeyondTheStripsLastSlotIsNotShown) {
  auto dlg = TDialog::New(0, 0, 200, 100, "Muchos", {}, nullptr, true);
  std::string choice;
  std::vector<std::string> items;
  std::vector<Value> bitmaps;
  for (int i = 1; i <= 201; ++i) {
    const std::string name = "B" + std::to_string(i);
    gui::registerResourceBitmap(name, gui::Bitmap(6, 6, gui::rgb(0, 0, 255)));
    items.push_back(name);
    bitmaps.emplace_back(name);
  }
  auto combo = TComboBox::New(1, 1, choice, items, 150, 100, *dlg);
  combo->SetBitmaps(bitmaps);
  EXPECT_EQ(combo->aBitmaps[199], 200);
  EXPECT_FALSE(combo->itemBitmap(200).isNull());
  EXPECT_EQ(combo->aBitmaps[200], 201);
  EXPECT_TRUE(combo->itemBitmap(201).isNull());
  dlg->End();
}

TEST_F(BitmapCacheTest, TheFirstComboStripIsWrittenOrTheUserTold) {
  std::vector<std::string> told;
  base::registerFunction("MSGINFO", base::Effects::None, [&](base::Args a) {
    told.push_back(a.empty() ? std::string() : a[0].text());
    return Value();
  });
  char pattern[] = "/tmp/combostripXXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  std::filesystem::create_directory(root / "temp");
  os::setDrive('C', root.string());
  // No combo box has a strip yet.
  EXPECT_FALSE(PINTACBXS());
  EXPECT_EQ(told, std::vector<std::string>{"No se pudo crear el bitmap"});
  told.clear();
  // Pictures go in masked by their top-left pixel: that one is of another colour.
  const auto picture = [](gui::Color colour) {
    gui::Bitmap bmp(6, 6, colour);
    bmp.image().setPixelColor(0, 0, QColor(255, 0, 255));
    return bmp;
  };
  gui::registerResourceBitmap("AZUL", picture(gui::rgb(0, 0, 255)));
  gui::registerResourceBitmap("ROJO", picture(gui::rgb(255, 0, 0)));
  auto dlgRed = TDialog::New(0, 0, 200, 100, "Rojo", {}, nullptr, true);
  auto dlgBlue = TDialog::New(0, 0, 200, 100, "Azul", {}, nullptr, true);
  std::string a, b;
  auto blue = TComboBox::New(1, 1, a, {"Uno"}, 150, 100, *dlgBlue);
  auto red = TComboBox::New(1, 1, b, {"Dos"}, 150, 100, *dlgRed);
  red->SetBitmaps({Value("ROJO")});
  blue->SetBitmaps({Value("AZUL")});
  EXPECT_TRUE(PINTACBXS());
  EXPECT_TRUE(told.empty());
  std::optional<gui::Bitmap> back = gui::loadBitmapFile(kComboStripFile);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), TComboBox::kStripSlots * TComboBox::kSlotWidth);
  EXPECT_EQ(back->pixel(3, 3), gui::rgb(255, 0, 0));  // the strip made first
  // When that combo box goes, the next one's strip is the first.
  dlgRed->End();
  dlgRed.reset();
  red.reset();
  EXPECT_TRUE(PINTACBXS());
  back = gui::loadBitmapFile(kComboStripFile);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixel(3, 3), gui::rgb(0, 0, 255));
  dlgBlue->End();
  dlgBlue.reset();
  blue.reset();
  EXPECT_FALSE(PINTACBXS());
  DELBMPCBX();
  std::filesystem::remove_all(root);
}

TEST_F(BitmapCacheTest, LenBmpsShowsEachCachedKey) {
  std::vector<std::string> told;
  base::registerFunction("MSGINFO", base::Effects::None, [&](base::Args a) {
    told.push_back(a.empty() ? std::string() : a[0].text());
    return Value();
  });
  RegBmp(Value("LOGO"));
  RegBmp(Value("logo"));
  RegBmp(Value(101));
  LENBMPS();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], "LOGO");
}

}  // namespace
