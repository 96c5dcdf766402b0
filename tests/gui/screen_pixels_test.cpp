// The pixels a shown window is painted into stay the program's: a worker forked while it is shown gets
// no copy of them (it shows nothing), so that the program repainting it after the fork copies no page.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "gui/application.h"
#include "os/worker.h"

namespace {

// The whole pages inside [at, at + bytes) that are mapped in this process, and how many there are.
std::pair<int, int> mappedWholePages(const uchar* at, qsizetype bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  int mapped = 0, pages = 0;
  for (std::uintptr_t p = (start + page - 1) / page * page; p + page <= start + static_cast<std::uintptr_t>(bytes); p += page) {
    ++pages;
    unsigned char resident = 0;
    if (::mincore(reinterpret_cast<void*>(p), page, &resident) == 0) ++mapped;
  }
  return {mapped, pages};
}

TEST(ScreenPixels, AWorkerForkedWhileAWindowIsShownGetsNoneOfItsPixels) {
  gui::ensureApplication();
  QWidget window;
  window.resize(400, 300);
  window.show();
  gui::runPendingEvents();
  QBackingStore* store = window.backingStore();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->paintDevice()->devType(), QInternal::Image);
  const auto* pixels = static_cast<const QImage*>(store->paintDevice());
  const uchar* bits = pixels->constBits();
  const qsizetype bytes = pixels->sizeInBytes();
  ASSERT_GT(mappedWholePages(bits, bytes).second, 0);

  std::unique_ptr<os::Worker> worker = os::startWorker([&](os::WorkerChannel&) {
    return mappedWholePages(bits, bytes).first == 0 ? 0 : 1;
  });
  ASSERT_TRUE(worker);
  EXPECT_EQ(worker->wait(), 0);
  const auto [mapped, pages] = mappedWholePages(bits, bytes);
  EXPECT_EQ(mapped, pages);  // the program keeps them
  window.hide();
}

}  // namespace
