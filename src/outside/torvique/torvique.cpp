// The stand-in dashboard: a small window that shows the product, user, company and option group it
// was started with, and the favourites it is given; a click on a favourite runs its menu action in
// the program that started it. It tells that program its window, to be adopted there, and ends
// when that program goes away.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/codepage.h"
#include "gui/application.h"
#include "os/local_link.h"
#include "outside/torvique/dashboard_core.h"

namespace {

QString shown(const std::string& ansi) { return QString::fromStdString(base::ansiToUtf8(ansi)); }

class DashboardWindow : public QWidget {
 public:
  explicit DashboardWindow(torvique::DashboardCore& core) : core_(core) {
    setLayout(new QVBoxLayout);
    core_.onChanged = [this] { refresh(); };
    refresh();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_F11) (void)core_.pressF11();
    QWidget::keyPressEvent(e);
  }

 private:
  void refresh() {
    while (QLayoutItem* item = layout()->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    const std::vector<std::string> lines = core_.shownLines();
    for (std::size_t i = 0; i < 4 && i < lines.size(); ++i) layout()->addWidget(new QLabel(shown(lines[i])));
    for (std::size_t i = 0; i < core_.favourites().size(); ++i) {
      auto* button = new QPushButton(shown(core_.favourites()[i].title));
      QObject::connect(button, &QPushButton::clicked, [this, i] { (void)core_.runFavourite(i); });
      layout()->addWidget(button);
    }
  }
  torvique::DashboardCore& core_;
};

}  // namespace

int main(int argc, char** argv) {
  gui::ensureApplication();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const torvique::DashboardSwitches switches = torvique::readSwitches(arguments);
  torvique::DashboardCore core(switches);
  // Its starter listens for it: the parent process, for the MDI client "/h=" names.
  const std::optional<std::string> path = os::dashboardSocketPath(static_cast<int>(::getppid()), switches.mdiClient);
  if (!path || !core.connectTo(*path)) {
    std::fprintf(stderr, "torvique: the program that started it does not answer\n");
    return 1;
  }
  // Queued: a link lost before the event loop runs must still end it (quit() before exec() is lost).
  core.onLinkLost = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
  DashboardWindow window(core);
  window.setWindowTitle(QString::number(switches.mdiClient) + " - Zarn TorviqueForm");
  window.show();
  // The program that started it adopts this window into its own (where the platform allows).
  if (!core.tellWindow(static_cast<unsigned long long>(window.winId()))) return 1;
  return QApplication::exec();
}
