// The embedded web host's view on the web engine (Qt WebEngine): pages load and render as in a
// browser, local files and web addresses alike.
#pragma once

#include <QWebEngineView>

#include "controls/web/web_host.h"

namespace webhost {

class WebEngineView : public QWebEngineView, public controls::WebView {
 public:
  explicit WebEngineView(QWidget* parent);
  QWidget* widget() override { return this; }
  void navigate(std::string_view address) override;
  std::string url() const override;
  std::string title() const override;
  void pageText(std::function<void(std::string)> done) override;
  bool isWebEngine() const override { return true; }
};

}  // namespace webhost
