// The toolkit's one input queue: every yield, however deeply nested, takes
// the next waiting event, so input that came behind a long handler is handled
// inside it, in the order it came.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/test/test_backend.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/toolkit.h"

namespace {

class Panel : public platform::Form {
 public:
  explicit Panel(const char* name) : Form(name) {}
  platform::Button first{*this, "first"}, second{*this, "second"}, third{*this, "third"};
};

class EventQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    b = &platform::test::Install();
    panel.Show();
  }
  platform::test::TestBackend* b = nullptr;
  Panel panel{"panel"};
  std::vector<std::string> log;
};

TEST_F(EventQueueTest, AHandlerThatYieldsHandlesTheInputBehindItInsideItself) {
  panel.first.onClick = [&] {
    log.push_back("first starts");
    for (int i = 0; i < 3; ++i) platform::DoEvents();
    log.push_back("first ends");
  };
  panel.second.onClick = [&] { log.push_back("second"); };
  panel.third.onClick = [&] { log.push_back("third"); };
  // Two clicks behind the first in the same pass, one more in the pass after.
  int passes = 0;
  b->onYield = [&] {
    if (++passes == 2) b->Click(panel.third);
  };
  b->Click(panel.first);
  b->Click(panel.second);
  platform::DoEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"first starts", "second", "third", "first ends"}));
  log.clear();
  b->onYield = nullptr;
  platform::DoEvents();
  EXPECT_TRUE(log.empty()) << "each event is handled once";
}

TEST_F(EventQueueTest, AWindowThatGoesAwayTakesItsWaitingInputWithIt) {
  auto gone = std::make_unique<Panel>("gone");
  gone->Show();
  gone->first.onClick = [&] { log.push_back("gone"); };
  // A handler that fails leaves the input behind it waiting.
  panel.first.onClick = [] { throw std::runtime_error("handler failed"); };
  panel.second.onClick = [&] { log.push_back("second"); };
  b->Click(panel.first);
  b->Click(gone->first);
  b->Click(panel.second);
  EXPECT_THROW(platform::DoEvents(), std::runtime_error);
  gone.reset();
  platform::DoEvents();
  EXPECT_EQ(log, std::vector<std::string>{"second"});
}

}  // namespace
