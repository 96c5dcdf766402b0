// The pictures the planning calendar's windows name: the buttons of the plans window's bar and the
// picture of the notice shown while a plan's grid is drawn. They are drawn here, 16 x 16 on a
// magenta key (the top-left pixel, which the bar leaves out), and registered as resource bitmaps
// under the names the windows ask for; a picture the program's resources hold already is kept.
#pragma once

#include <string_view>
#include <vector>

namespace services {

// The plans window's icon.
inline constexpr const char* kPlanningIcon = "LIBRERIA_PLANNING";
// The names of the bar's pictures, in the bar's order.
const std::vector<std::string_view>& planningPictureNames();
// Registers every picture not registered yet (the window's icon and the notice's "BMP_INFORMACION"
// included).
void registerPlanningPictures();

}  // namespace services
