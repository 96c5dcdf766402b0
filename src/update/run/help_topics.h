// The help of the data updates: the help file upgrade2011 and upgrade2012 open (beside them, built
// from help/actualiza) and the help topics of their windows, each with its page inside the file's
// "html" folder. The programs register them with the help service at their start.
#pragma once

namespace update {

inline constexpr const char* kHelpFile = "ACTUALIZA.CHM";
inline constexpr const char* kHelpTitle = "Proceso de actualización";
// The progress dialog DLGINS of upgrade2011 and of upgrade2012.
inline constexpr int kUpdate2011HelpTopic = 999000120;
inline constexpr int kUpdate2012HelpTopic = 999000121;

struct HelpPage {
  const char* topic;  // the help number as text
  const char* page;
};
inline constexpr HelpPage kHelpPages[] = {{"999000120", "actualizacion"}, {"999000121", "actualizacion2012"}};

}  // namespace update
