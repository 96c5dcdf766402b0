// The pictures of a report run's progress dialog: the information sign beside the steps and the mark
// a step shows once it is done. Registered as resource bitmaps the first time a dialog needs them.
#pragma once

namespace reports {

inline constexpr const char* kStepDoneBitmap = "TI_DONE";
inline constexpr const char* kInformationBitmap = "BMP_INFORMACION";

// Registers both pictures unless a picture of that name is already there.
void registerRunProgressPictures();

}  // namespace reports
