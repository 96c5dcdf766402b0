// Twips, pixels and pitch flags (contract in font_units.h).
#include "listings/font_units.h"

#include <cmath>

namespace listings {

// For example 240 twips at 600 pixels per inch give 240 * 600 / 1440 = 100 pixels.
int TWPIX(double twips, int pixelsPerInch) { return static_cast<int>(std::lround(twips * pixelsPerInch / 1440.0)); }

int PIXTW(double pixels, int pixelsPerInch) {
  // The resolution is the divisor here, so zero or a negative one answers 0.
  if (pixelsPerInch <= 0) return 0;
  return static_cast<int>(std::lround(pixels * 1440.0 / pixelsPerInch));
}

int TWLPIX(double units, int pixelsPerInch) { return TWPIX(units, pixelsPerInch); }

int PIXTWL(double pixels, int pixelsPerInch) { return PIXTW(pixels, pixelsPerInch); }

bool BITAND(long a, long b) { return (a & b) != 0; }

// A set low bit means variable pitch, the reverse of what the Windows constant TMPF_FIXED_PITCH
// suggests.
std::string CPASO(int flags) { return BITAND(flags, 1) ? "Variable" : "Fijo"; }

bool LVECTORTT(int flags) { return BITAND(flags, 2); }

bool LISTT(int flags) { return BITAND(flags, 4); }

bool LISDEVICE(int flags) { return BITAND(flags, 8); }

}  // namespace listings
