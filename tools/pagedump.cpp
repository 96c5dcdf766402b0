// pagedump FILE...: prints each recorded page file as text, one drawing call a line, with its
// coordinates in page pixels and its texts. Exit code 1 when a file is not a readable page file.
#include <cstdio>
#include <string>

#include <QGuiApplication>

#include "base/codepage.h"
#include "output/page_file.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pagedump FILE...\n");
    return 2;
  }
  // Fonts and images in the recorded calls need Qt's GUI side, on no screen.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::optional<output::PageData> page = output::readPageFile(base::utf8ToAnsi(argv[i]));
    if (!page) {
      std::fprintf(stderr, "pagedump: %s: not a readable page file\n", argv[i]);
      status = 1;
      continue;
    }
    if (argc > 2) std::printf("== %s\n", argv[i]);
    std::fputs(output::dumpPage(*page).c_str(), stdout);
  }
  return status;
}
