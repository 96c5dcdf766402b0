// The pictures the programs draw in code for their bars and lists, each saved as it is (no frame, at
// its own size), and the carousel's covers in perspective, resized and reflected, so a change to how they are drawn can be compared pixel by pixel: the kit's
// record buttons', the planning calendar's icon and notice, the data dictionary's, the listing viewer's and the preview's, and a picture blended
// with a constant alpha over a colour key the way the desktop's shell draws its logos.
#include <QImage>
#include <QString>

#include <string>

#include "controls/pictures/kit_pictures.h"
#include "dictionary/dictionary_pictures.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "listings/listing_pictures.h"
#include "output/preview_pictures.h"
#include "services/planning_pictures.h"
#include "shell/navigation/cover_pictures.h"
#include "shell/navigation/shell_drawing.h"
#include "shots.h"

namespace {

void saveOwnPicture(const std::string& group, std::string_view name) {
  const auto picture = gui::findResourceBitmap(name);
  if (!picture) return;
  // Through the window kit as it is: the picture's alpha channel is part of what is compared.
  const std::string file = (shots::folder() / (group + "_" + std::string(name) + ".png")).string();
  (void)picture->image().save(QString::fromStdString(file), "PNG");
}

}  // namespace

ZS_SCREENSHOTS(own_pictures) {
  // Names are found in any case and a layer registers only the names not registered yet: each layer's
  // pictures are taken alone.
  gui::clearResourceBitmaps();
  controls::registerRecordPictures();
  for (std::string_view name : controls::recordPictureNames()) saveOwnPicture("kit", name);
  gui::clearResourceBitmaps();
  services::registerPlanningPictures();
  for (std::string_view name : {std::string_view(services::kPlanningIcon), std::string_view("BMP_INFORMACION")})
    saveOwnPicture("planning", name);
  gui::clearResourceBitmaps();
  dictionary::registerDictionaryPictures();
  for (std::string_view name : dictionary::dictionaryPictureNames()) saveOwnPicture("dictionary", name);
  gui::clearResourceBitmaps();
  listings::registerListingPictures();
  for (std::string_view name : listings::viewerBarPictureNames()) saveOwnPicture("listing", name);
  gui::clearResourceBitmaps();
  output::registerPreviewPictures();
  for (std::string_view name : {"Top", "Previous", "Next", "Bottom", "Zoom", "Unzoom", "Two_Pages", "One_Page",
                                "Printer", "PDF", "Exit"})
    saveOwnPicture("preview", name);
  // Stripes on a magenta key, blended at a third over a grey ground, once at its size and once stretched.
  gui::Bitmap logo(24, 16, gui::kMagenta);
  {
    gui::DeviceContext dc(logo);
    for (int x = 4; x < 20; x += 4) dc.fillSolidRect(gui::Rect{2, x, 14, x + 2}, gui::rgb(20 * x, 40, 200));
  }
  gui::Bitmap ground(64, 32, gui::rgb(200, 200, 200));
  {
    gui::DeviceContext dc(ground);
    shell::DRAWALPHATRANSPARENTBITMAP(dc, logo, gui::Rect{0, 0, 16, 24}, 85, gui::kMagenta);
    shell::DRAWALPHATRANSPARENTBITMAP(dc, logo, gui::Rect{0, 24, 32, 64}, 200, gui::kMagenta);
  }
  gui::registerResourceBitmap("ALPHA_LOGO", ground);
  saveOwnPicture("shell", "ALPHA_LOGO");
  gui::clearResourceBitmaps();
  // A cover of colour bands and a diagonal, so smoothing and blending show at every edge.
  gui::Bitmap cover(40, 30, gui::rgb(250, 240, 200));
  {
    gui::DeviceContext dc(cover);
    for (int x = 0; x < 40; x += 8) dc.fillSolidRect(gui::Rect{0, x, 30, x + 4}, gui::rgb(6 * x, 200 - 4 * x, 90));
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, gui::rgb(10, 10, 120)});
    (void)dc.moveTo(0, 0);
    dc.lineTo(39, 29);
  }
  const gui::Color back = gui::rgb(30, 60, 90);
  const auto saveCover = [](const std::string& name, const gui::Bitmap& picture) {
    gui::registerResourceBitmap(name, picture);
    saveOwnPicture("cover", name);
  };
  for (const bool right : {false, true})
    for (const bool shade : {false, true})
      for (const int angle : {1, 30, 45, 60})
        saveCover(std::string("BMPPER_") + (right ? "R" : "L") + (shade ? "S" : "N") + std::to_string(angle),
                  shell::BMPPER(cover, right, shade, angle, back));
  saveCover("RESIZEBMP", shell::RESIZEBMP(cover, 57, 23));
  saveCover("DUPLICATEBITMAP", shell::DUPLICATEBITMAP(cover));
  saveCover("REFLEX", shell::reflexPicture(cover, 120, back));
  saveCover("REFLEX_HALF", shell::reflexPicture(cover, 255, back, 0.5));
  gui::Bitmap stage(90, 80, back);
  {
    gui::DeviceContext dc(stage);
    (void)shell::PlgBlt(dc, {gui::Point{5, 10}, gui::Point{60, 2}, gui::Point{12, 50}}, cover);
    shell::DRAWREFLEX(dc, cover, 50, 45, 90, back);
  }
  saveCover("PLGBLT", stage);
  gui::clearResourceBitmaps();
}
