// The pictures the planning calendar's windows name: the buttons of the plans window's bar (the
// kit's record pictures, controls/pictures/kit_pictures.h), the window's icon and the picture of the
// notice shown while a plan's grid is drawn. The icon and the notice's are drawn here on a
// transparent ground; all are registered as resource bitmaps under the names the windows ask for,
// and a picture the program's resources hold already is kept.
#pragma once

#include <string_view>
#include <vector>

namespace services {

// The plans window's icon.
inline constexpr const char* kPlanningIcon = "LIBRERIA_PLANNING";
// The names of the bar's pictures, in the bar's order.
const std::vector<std::string_view>& planningPictureNames();
// Registers every picture not registered yet (the bar's, the window's icon and the notice's
// "BMP_INFORMACION").
void registerPlanningPictures();

}  // namespace services
