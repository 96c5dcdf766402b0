// The rich tooltip: its size with and without header, foot, table and picture, its painting (gradient,
// border, sections, the black look's greys) and a window's tooltip shown below it and hidden again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls_test_support.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_template.h"
#include "gui/dialog_window.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window.h"

namespace {

using namespace controls;

constexpr gui::Color kPictureColour = 0x2040C0;

gui::Bitmap picture(int size) {
  gui::Bitmap bmp(size, size, 0xFF00FF);  // the top-left colour is the mask
  gui::DeviceContext dc(bmp);
  dc.fillSolidRect({2, 2, size - 2, size - 2}, kPictureColour);
  return bmp;
}

int lines(const gui::Font& font, const std::string& text, int left, int right) {
  gui::Bitmap scratch(1, 1);
  gui::DeviceContext dc(scratch);
  dc.selectFont(font);
  gui::Rect r{0, left, 0, right};
  return dc.drawText(text, r, gui::DT_WORDBREAK | gui::DT_CALCRECT) / font.height();
}

class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::clearResourceBitmaps();
    gui::registerResourceBitmap("TIPLEFT", picture(32));
    gui::registerResourceBitmap("TIPFOOT", picture(16));
    owner = TWindow::New(0, 0, 300, 400, "Clientes");
    owner->widget()->resize(400, 300);
    tip = TC5Tooltip::New(0, 0, 10, 10, owner.get(), false, 16777215, 14474460, 0);
  }
  void TearDown() override {
    HideToolTip();
    tip.reset();
    owner.reset();
    gui::clearResourceBitmaps();
    controls::test_support::resetKit();
  }
  gui::Bitmap shown() {
    const gui::Size s = tip->GetSize();
    tip->Move(0, 0, s.width, s.height);
    tip->Default();
    return tip->render();
  }
  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TC5Tooltip> tip;
};

TEST_F(TooltipTest, ABodyAloneIsAtMost227PixelsWideAndWraps) {
  tip->cBody = "Corto";
  const int word = tip->oFontBody->font().textWidth("Corto");
  EXPECT_EQ(tip->GetSize().width, 13 + word + 26);
  EXPECT_EQ(tip->GetSize().height, tip->oFontBody->font().height() + 8);
  tip->cBody = "Abre la ficha del cliente elegido en la lista para cambiar sus datos de contacto y de cobro";
  const gui::Size s = tip->GetSize();
  EXPECT_EQ(s.width, TC5Tooltip::kMaxBodyWidth);
  const int n = lines(tip->oFontBody->font(), tip->cBody, 20, s.width - 10);
  EXPECT_GT(n, 1);
  EXPECT_EQ(s.height, n * tip->oFontBody->font().height() + 8);
}

TEST_F(TooltipTest, HeaderFootAndTableRowsAddTheirHeights) {
  struct Case {
    const char* header;
    const char* foot;
    int rows;
    int height;
  } cases[] = {
      {"Cliente", "", 0, 31},        {"", "Alt+C", 0, 30},          {"Cliente", "Alt+C", 0, 61},
      {"Cliente", "", 2, 31 + 40},   {"Cliente", "Alt+C", 3, 61 + 60}, {"", "", 1, 20},
  };
  for (const Case& c : cases) {
    tip->cHeader = c.header;
    tip->cFoot = c.foot;
    tip->aTabla.clear();
    for (int i = 0; i < c.rows; ++i) tip->AddLine("Código", "4300" + std::to_string(i));
    EXPECT_EQ(tip->GetSize().height, c.height) << c.header << "|" << c.foot << "|" << c.rows;
  }
}

TEST_F(TooltipTest, WidthFollowsTheWidestOfHeaderFootAndTable) {
  tip->cHeader = "Una cabecera bastante más larga que el ancho mínimo del globo";
  const int header = tip->oFontHdr->font().textWidth(tip->cHeader) + 16;
  ASSERT_GT(header, 227);
  EXPECT_EQ(tip->GetSize().width, header);
  tip->cHeader = "Saldo";
  tip->cFoot = "Pulse Alt+S para ver los movimientos de la cuenta del cliente";
  EXPECT_EQ(tip->GetSize().width, tip->oFontPie->font().textWidth(tip->cFoot) + 22);
  // A table alone: labels and values side by side fit the width.
  tip->cHeader.clear();
  tip->cFoot.clear();
  tip->AddLine("Nombre comercial", "Distribuciones del Noroeste de la Península");
  const int need = tip->oFontHdr->font().textWidth("Nombre comercial") + 20 +
                   tip->oFontBody->font().textWidth("Distribuciones del Noroeste de la Península") + 10;
  EXPECT_EQ(tip->GetSize().width, std::max(need, 39));
}

TEST_F(TooltipTest, FixedSizeWins) {
  tip->cBody = "Texto";
  tip->nFixWidth = 300;
  EXPECT_NE(tip->GetSize().width, 300);  // both must be set
  tip->nFixHeight = 90;
  EXPECT_EQ(tip->GetSize(), (gui::Size{300, 90}));
}

TEST_F(TooltipTest, LayoutWithAndWithoutAPicture) {
  tip->cHeader = "Imprimir";
  tip->cBody = "Envía el listado a la impresora elegida";
  gui::Bitmap plain = shown();
  EXPECT_EQ(tip->aLeft.right, 0);
  EXPECT_EQ(tip->aRight.left, 20);
  EXPECT_EQ(tip->aHeader, (gui::Rect{0, 0, 25, tip->nWidth()}));
  EXPECT_EQ(tip->aBody.top, 25);
  EXPECT_EQ(tip->aBody.bottom, tip->nHeight());  // no foot
  const int plainWidth = tip->nWidth();
  // With a picture of 32 pixels: wider by 14 + 32, the text past the picture's column, the
  // picture at (12, body top + 5).
  tip->cBmpLeft = "TIPLEFT";
  gui::Bitmap withPicture = shown();
  EXPECT_EQ(tip->nWidth(), plainWidth + 14 + 32);
  EXPECT_EQ(tip->aLeft.right, 12 + 32 + 12);
  EXPECT_EQ(tip->aRight.left, 12 + 32 + 12 + 20);
  // Tall enough for the whole picture below the header: its last painted row shows.
  EXPECT_GE(tip->nHeight(), 25 + 5 + 32 + 5);
  EXPECT_EQ(withPicture.pixel(12 + 16, 25 + 5 + 16), kPictureColour);
  EXPECT_EQ(withPicture.pixel(12 + 16, 25 + 5 + 29), kPictureColour);
  EXPECT_NE(withPicture.pixel(12 + 1, 25 + 5 + 1), gui::Color{0xFF00FF});  // the mask is left out
  EXPECT_NE(plain.pixel(12 + 16, 25 + 5 + 16), kPictureColour);
  // The picture may also come from the callback.
  tip->cBmpLeft.clear();
  tip->bBmpLeft = [](TC5Tooltip&) { return std::optional<gui::Bitmap>(picture(24)); };
  shown();
  EXPECT_EQ(tip->aLeft.right, 12 + 24 + 12);
}

TEST_F(TooltipTest, AOneLineBodyBesideAPictureStaysOnOneLine) {
  tip->cBmpLeft = "TIPLEFT";
  tip->cBody = "Buscar un cliente";
  shown();
  EXPECT_EQ(lines(tip->oFontBody->font(), tip->cBody, tip->aRight.left, tip->aRight.right), 1);
}

TEST_F(TooltipTest, TheMeasuredHeightHoldsEveryPaintedLine) {
  // A wide left column leaves a narrow text box: the height follows the box the text is painted in.
  tip->lLeft = true;
  tip->cHeader = "Notas";
  tip->cBody = "Las notas del cliente se guardan con la ficha y se ven al abrir cada factura suya";
  shown();
  const int n = lines(tip->oFontBody->font(), tip->cBody, tip->aRight.left, tip->aRight.right);
  EXPECT_EQ(tip->aLeft.right, tip->nWidth() / 3);
  EXPECT_GE(tip->aRight.bottom - tip->aRight.top, n * tip->oFontBody->font().height());
}

TEST_F(TooltipTest, GradientBorderAndEngravedFootLine) {
  tip->cHeader = "Cliente";
  tip->cFoot = "Alt+C";
  tip->cBmpFoot = "TIPFOOT";
  gui::Bitmap bmp = shown();
  const int w = tip->nWidth(), h = tip->nHeight();
  EXPECT_EQ(bmp.pixel(w / 2, 0), gui::Color{7763574});      // border
  EXPECT_EQ(bmp.pixel(w - 1, h / 2), gui::Color{7763574});  // border
  // The gradient runs from white at the top to the second colour at the bottom.
  const gui::Color top = bmp.pixel(w - 3, 2), bottom = bmp.pixel(w - 3, h - 3);
  EXPECT_GT(top & 0xFF, bottom & 0xFF);
  EXPECT_NEAR(static_cast<int>(bottom & 0xFF), 220, 4);
  // The foot: 30 pixels at the bottom, the engraved line along its top.
  EXPECT_EQ(tip->aFoot, (gui::Rect{h - 30, 0, h, w}));
  EXPECT_EQ(bmp.pixel(w / 2, h - 30), gui::Color{14400669});
  EXPECT_EQ(bmp.pixel(w / 2, h - 29), gui::Color{16777215});
  EXPECT_EQ(bmp.pixel(4, h - 30) == gui::Color{14400669}, false);  // 5 pixels inside the edge
  EXPECT_EQ(bmp.pixel(5 + 8, h - 15), kPictureColour);           // foot picture, centred
}

TEST_F(TooltipTest, TheBlackLookPaintsTheGreySet) {
  tip->cBody = "Texto";
  tip->nClrBorder = 255;
  setBlackLookFlag(true);
  gui::Bitmap bmp = shown();
  EXPECT_EQ(bmp.pixel(tip->nWidth() / 2, 0), gui::Color{14474460});
  // Light grey at the top to darker grey at the bottom, grey in every channel.
  const gui::Color top = bmp.pixel(2, 1), bottom = bmp.pixel(2, tip->nHeight() - 2);
  EXPECT_NEAR(static_cast<int>(top & 0xFF), 230, 6);
  EXPECT_NEAR(static_cast<int>(bottom & 0xFF), 183, 6);
  EXPECT_EQ(top & 0xFF, (top >> 16) & 0xFF);
  setBlackLookFlag(false);
  bmp = shown();
  EXPECT_EQ(bmp.pixel(tip->nWidth() / 2, 0), gui::Color{255});
}

TEST_F(TooltipTest, TableRowsPaintLabelAndValue) {
  tip->cHeader = "Cliente 4300";
  tip->AddLine("Saldo", "1.250,00");
  tip->AddLine("Riesgo", "3.000,00");
  gui::Bitmap bmp = shown();
  EXPECT_EQ(tip->aBody.top, 25);
  // Some dark text pixels in each row's value column and none beyond it.
  const int labels = std::max(tip->oFontHdr->font().textWidth("Saldo"), tip->oFontHdr->font().textWidth("Riesgo"));
  for (int row = 0; row < 2; ++row) {
    int dark = 0;
    for (int y = 25 + row * 20; y < 25 + (row + 1) * 20; ++y)
      for (int x = labels + 20; x < tip->nWidth() - 2; ++x) dark += (bmp.pixel(x, y) & 0xFF) < 100;
    EXPECT_GT(dark, 10) << row;
  }
}

TEST_F(TooltipTest, TheRoundedShapeLeavesTheCornersOut) {
  tip->cBody = "Texto";
  tip->nWRadio = tip->nHRadio = 8;
  shown();
  EXPECT_FALSE(tip->hRgn.contains(0, 0));
  EXPECT_TRUE(tip->hRgn.contains(tip->nWidth() / 2, 0));
  EXPECT_EQ(tip->hRgn.bounds(), (gui::Rect{0, 0, tip->nHeight(), tip->nWidth()}));
}

TEST_F(TooltipTest, AWindowsTooltipShowsBelowItAndHidesAgain) {
  auto target = TWindow::New(0, 0, 40, 120, "Botón", owner.get());
  target->widget()->setParent(owner->widget());
  target->widget()->setGeometry(30, 50, 120, 40);
  struct Case {
    const char* tip;
    const char* body;
    const char* msg;
    const char* foot;
    const char* header;
    const char* wantBody;
    const char* wantFoot;
  } cases[] = {
      {"Guardar", "Guarda la ficha", "Alt+G guarda", "", "Guardar", "Guarda la ficha", "Alt+G guarda"},
      {"Guardar", "", "Guarda la ficha", "", "", "Guardar", ""},
      {"Guardar", "Guarda", "Alt+G", "Pie propio", "Guardar", "Guarda", "Pie propio"},
  };
  for (const Case& c : cases) {
    target->cToolTip(c.tip);
    target->cToolTipEx(c.body);
    target->cMsg(c.msg);
    target->cFoot(c.foot);
    auto t = ShowToolTip(*target);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(currentToolTip(), t);
    EXPECT_EQ(t->cHeader, c.header);
    EXPECT_EQ(t->cBody, c.wantBody);
    EXPECT_EQ(t->cFoot, c.wantFoot);
    EXPECT_TRUE(t->IsVisible());
    const QPoint below = target->widget()->mapToGlobal(QPoint(7, 40 + 7));
    EXPECT_EQ(t->nTop(), below.y());
    EXPECT_EQ(t->nLeft(), below.x());
    EXPECT_EQ((gui::Size{t->nWidth(), t->nHeight()}), t->GetSize());
    HideToolTip();
    EXPECT_FALSE(t->IsVisible());
    EXPECT_EQ(currentToolTip(), nullptr);
  }
  target->cToolTip("");
  EXPECT_EQ(ShowToolTip(*target), nullptr);
  // Near the right edge of the screen the tooltip ends 20 pixels before it.
  target->cToolTip("Guardar");
  const int screen = gui::getSystemMetrics(gui::SM_CXSCREEN);
  const QPoint origin = target->widget()->mapToGlobal(QPoint(0, 0));
  auto t = ShowToolTip(*target, 10, screen - origin.x() - 30);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nLeft(), screen - t->nWidth() - 20);
}

TEST_F(TooltipTest, AHostedDialogSizesTheTooltipAndStaysOnTheScreen) {
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG TIPFICHA 120 40\n"
                                           "  LABEL -1 5 5 100 10 \"Saldo\"\n"
                                           "  LABEL 101 5 20 100 10 \"1.250,00\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  tip->cResName = "TIPFICHA";
  int redefined = 0, taken = 0;
  bool allow = false;
  tip->bRedefine = [&](TDialog& dlg) {
    ++redefined;
    EXPECT_EQ(dlg.cResName, "TIPFICHA");
    return allow;
  };
  base::registerFunction("SACARDEMAIN", base::Effects::None, [&](base::Args) {
    ++taken;
    return base::Value();
  });
  // Cancelled by its set-up: nothing shows.
  EXPECT_FALSE(tip->Show(100, 50));
  EXPECT_EQ(redefined, 1);
  EXPECT_EQ(tip->oDlg, nullptr);
  EXPECT_FALSE(tip->IsVisible());
  // Shown near the bottom of the screen: moved up to end 30 pixels above it, the dialog's size + 3.
  allow = true;
  const int screen = gui::getSystemMetrics(gui::SM_CYSCREEN);
  ASSERT_TRUE(tip->Show(screen - 20, 50));
  ASSERT_NE(tip->oDlg, nullptr);
  EXPECT_TRUE(tip->IsVisible());
  EXPECT_EQ(tip->nWidth(), tip->oDlg->nWidth() + 3);
  EXPECT_EQ(tip->nHeight(), tip->oDlg->nHeight() + 3);
  EXPECT_EQ(tip->nTop() + tip->nHeight(), screen - 30);
  EXPECT_EQ(tip->nLeft(), 50);
  EXPECT_EQ(tip->oDlg->nTop(), 1);
  EXPECT_EQ(tip->oDlg->nLeft(), 1);
  // Its static texts are bold, the others keep their font.
  gui::DialogWindow* window = tip->oDlg->dialogWindow();
  ASSERT_NE(window, nullptr);
  for (gui::ControlWidget* c : window->controls())
    EXPECT_EQ(c->controlFont().logFont().bold, c->id() == -1) << c->id();
  // Hiding ends the dialog and tells the application.
  tip->Hide();
  EXPECT_EQ(tip->oDlg, nullptr);
  EXPECT_EQ(taken, 1);
  EXPECT_FALSE(tip->IsVisible());
  // High enough on the screen it stays where it was asked.
  ASSERT_TRUE(tip->Show(100, 60));
  EXPECT_EQ(tip->nTop(), 100);
  tip->Hide();
}

TEST_F(TooltipTest, ALayoutFileIsReadUpToItsFirstEmptyField) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zs-tooltip-test";
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
    return (folder / name).string();
  };
  tip->Move(0, 0, 200, 120);
  // All fields: colours, section heights, texts with their line-break marks, flags, width.
  const std::string full = write("full.c5t",
                                 "255|65280|16711680|25|10|40|50|30|Cabecera|Uno\xE2\x95\x9A" "Dos|Cuerpo\xE2\x95\x9A"
                                 "final|Pie|1|1|1|1|1|0|IZQ|PIE|200|mini|1|CAB|0");
  ASSERT_TRUE(tip->Load(full));
  EXPECT_EQ(tip->nClrPane(), 255u);
  EXPECT_EQ(tip->nClrPane2, 65280u);
  EXPECT_EQ(tip->nClrBorder, 16711680u);
  EXPECT_EQ(tip->aHeader.bottom, 25);
  EXPECT_EQ(tip->aHeader2.bottom, 35);
  EXPECT_EQ(tip->aBody.bottom, 75);
  EXPECT_EQ(tip->aLeft.right, 50);
  EXPECT_EQ(tip->aFoot.bottom, 105);
  EXPECT_EQ(tip->cHeader, "Cabecera");
  EXPECT_EQ(tip->cHeader2, "Uno\r\nDos");
  EXPECT_EQ(tip->cBody, "Cuerpo\r\nfinal");
  EXPECT_EQ(tip->cFoot, "Pie");
  EXPECT_TRUE(tip->lSplitHdr);
  EXPECT_TRUE(tip->lLeft);
  EXPECT_TRUE(tip->lLineHeader);
  EXPECT_FALSE(tip->lBorder);
  EXPECT_EQ(tip->cBmpLeft, "IZQ");
  EXPECT_EQ(tip->cBmpHeader, "CAB");
  EXPECT_TRUE(tip->lBtnClose);
  EXPECT_EQ(tip->nWidth(), 318);
  // An empty fifth field: only the first four are read.
  auto other = TC5Tooltip::New(0, 0, 10, 10, owner.get());
  ASSERT_TRUE(other->Load(write("short.c5t", "1|2|3|20||40|Nada")));
  EXPECT_EQ(other->nClrPane(), 1u);
  EXPECT_EQ(other->nClrBorder, 3u);
  EXPECT_EQ(other->aHeader.bottom, 20);
  EXPECT_EQ(other->aHeader2.bottom, 0);
  EXPECT_EQ(other->cHeader, "");
  // A missing file is told to the user and nothing is read.
  std::string told;
  base::registerFunction("MSGINFO", base::Effects::None, [&](base::Args a) {
    told = a.empty() ? std::string() : a[0].text();
    return base::Value();
  });
  const std::string missing = (folder / "no-esta.c5t").string();
  EXPECT_FALSE(other->Load(missing));
  EXPECT_EQ(told, "No se encontró " + missing);
  EXPECT_EQ(other->nClrPane(), 1u);
  std::filesystem::remove_all(folder);
}

}  // namespace
