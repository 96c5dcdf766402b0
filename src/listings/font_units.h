// Small conversions of the printer and window-font tables: twips and device pixels, and the tests
// on the pitch-and-family flags a device reports for a font.
#pragma once

#include <string>

namespace listings {

// TWPIX / PIXTW: twips to device pixels and back along one axis of a device with that many pixels
// to the inch (a twip is 1/1440 inch), rounded to the nearest pixel or twip.
int TWPIX(double twips, int pixelsPerInch);
int PIXTW(double pixels, int pixelsPerInch);
// TWLPIX / PIXTWL: the same on a device whose logical inch is 1440 units (a logical unit is a twip).
int TWLPIX(double units, int pixelsPerInch);
int PIXTWL(double pixels, int pixelsPerInch);

// BITAND(a, b): the two numbers share a set bit.
bool BITAND(long a, long b);
// CPASO: "Variable" when bit 1 of the flags is set, else "Fijo".
std::string CPASO(int flags);
// LVECTORTT: bit 2; LISTT: TrueType (bit 4); LISDEVICE: a device font (bit 8).
bool LVECTORTT(int flags);
bool LISTT(int flags);
bool LISDEVICE(int flags);

}  // namespace listings
