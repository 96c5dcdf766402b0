// Country flags: the flag bitmap names of the resources and their resource numbers, and the lists of
// flags of the common table Bandera (bitmap, country code, resource number per record).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gui {
class Bitmap;
}

namespace frame {

// CBA2NBA(): the resource number of a flag name ("BAN_PORT" 30001 ... "BAN_YUG" 30083), 0 for any other
// name. Names compare exactly, as the Bandera table stores them (trimmed by the caller).
int CBA2NBA(std::string_view cName);

// CARGABANDERAS(): reads "..\DBF\Bandera" (shared, through a silent view, in order 1) into three
// parallel lists, one entry per record: the bitmap of resource number CBA2NBA(trimmed NOMBRE) (a null
// bitmap when the program carries no such resource), CPAIS, and that number. The caller's current
// area is put back. False, and the lists left empty, when the table does not open.
// Numbered bitmap resources are found under their number written as text ("30001").
bool CARGABANDERAS();
// The lists, loaded on first use: ABBANDERAS the bitmaps, ANBANDERAS the country codes (CPAIS),
// ARBANDERAS the resource numbers. A load that failed is tried again on the next use. (This header
// names gui::Bitmap without pulling Qt's headers into the settings code.)
const std::vector<gui::Bitmap>& ABBANDERAS();
const std::vector<std::string>& ANBANDERAS();
const std::vector<int>& ARBANDERAS();

// Forgets the lists (tests).
void resetFlags();

}  // namespace frame
