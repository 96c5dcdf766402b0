// TBrush: a brush object of the kit over gui::Brush: a solid colour, a style by name ("NULL" is the
// hollow brush; "HORIZONTAL", "VERTICAL", "FDIAGONAL", "BDIAGONAL", "CROSS", "DIAGCROSS" hatch in
// the colour) or a pattern from a bitmap file or resource.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/value.h"
#include "gui/brush.h"

namespace controls {

class TBrush : public base::Object {
 public:
  std::string className() const override { return "TBRUSH"; }

  std::string cStyle;
  gui::Color nRGBColor = 0;
  std::string cBmpFile;
  std::string cBmpRes;

  static std::shared_ptr<TBrush> New(std::string_view cStyle = {}, gui::Color nRGBColor = 0,
                                     std::string_view cBmpFile = {}, std::string_view cBmpRes = {});

  const gui::Brush& brush() const { return brush_; }
  void End() {}

 private:
  gui::Brush brush_;
};

}  // namespace controls
