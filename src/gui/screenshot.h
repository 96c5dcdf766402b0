// Pictures of windows as a person would see them: the client area as Qt paints it, framed with a
// classic Windows caption and border, for reviews and for tests that look at a whole window.
#pragma once

#include <QImage>

#include <string_view>

class QWidget;

namespace gui {

class DeviceContext;

// The widget painted into an image. With `frame`, a top-level window gets the classic frame
// (system_metrics.h: kDialogFrame on each side, a kCaptionHeight caption in the active-caption
// gradient with its title and a close box) unless it has no caption.
QImage grabWindow(QWidget& widget, bool frame = true);

// PrintWindow: grabWindow drawn at the device context's origin.
void printWindow(QWidget& widget, DeviceContext& dc, bool frame);

// grabWindow saved as PNG to a host path (UTF-8); false when it cannot be written.
[[nodiscard]] bool saveWindowPicture(QWidget& widget, std::string_view hostPath, bool frame = true);

}  // namespace gui
