// The quick report of the output layer writes its text files through this layer's text-file device
// (TQZRFile); installed with the report routines.
#pragma once

namespace reports {

void installQuickReportFileDevice();

}  // namespace reports
