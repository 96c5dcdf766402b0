// Private to the chart files: the setting both the chart's menu and its dialogs keep the folder of
// the last saved picture under.
#pragma once

namespace output::detail {

inline constexpr const char* kChartFolderKey = "graficos.saveto.bmp";

}  // namespace output::detail
