// The column designer's preview (DoPreview): one page with no data printed by the report engine from
// the designer's work copy, so the user sees the columns as they stand before saving them: the
// report's header model, fonts, page-total and grand-total texts and margin, and each printed
// column's title at its line, start position, width and alignment.
#pragma once

#include <memory>

#include "reports/print/report_device.h"
#include "reports/print/report_print.h"

namespace reports {

struct ColumnsWork;

// The preview printed onto oDevice, or onto the default destination's device (the printer recording
// pages for the preview, one copy; the virtual page when the system has no printer). A work copy
// without columns says kNoPreviewColumnsText and prints nothing.
PrintedReport designPreview(const ColumnsWork& work, std::unique_ptr<ReportDevice> oDevice = nullptr);

// DoPreview(): designPreview() shown in the preview window. Whether a page was made.
bool DoPreview(const ColumnsWork& work);

}  // namespace reports
