// The user whose screens are in the classic look, for the groups that take classic pictures.
#pragma once

#include "controls/kit/appearance.h"

namespace shots {

class ClassicUser : public controls::Appearance {
 public:
  bool classicLook() const override { return true; }
};

}  // namespace shots
