// Calls posted to the program's own queue: they wait for the event loop, run in the order posted,
// and let go of what they hold once run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/application.h"
#include "gui/posted_call.h"

namespace {

TEST(PostedCall, RunsFromTheEventLoopInTheOrderPosted) {
  gui::ensureApplication();
  std::vector<int> ran;
  gui::postCall([&ran] { ran.push_back(1); });
  gui::postCall([&ran] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());  // not inside the caller
  EXPECT_TRUE(gui::runPendingEventsUntil([&ran] { return ran.size() == 2; }, 1000));
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(PostedCall, WhatTheCallHoldsEndsOnlyOnceItHasRun) {
  gui::ensureApplication();
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  gui::postCall([keep = std::move(held)] {});
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE(gui::runPendingEventsUntil([&watch] { return watch.expired(); }, 1000));
}

}  // namespace
