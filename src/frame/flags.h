// Country flags: the flag bitmap names of the resources and their resource numbers.
#pragma once

#include <string_view>

namespace frame {

// CBA2NBA(): the resource number of a flag name ("BAN_PORT" 30001 ... "BAN_YUG" 30083), 0 for any other
// name. Names compare exactly, as the Bandera table stores them (trimmed by the caller).
int CBA2NBA(std::string_view cName);

}  // namespace frame
