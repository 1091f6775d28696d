#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "tv/app/application.h"
#include "tv/app/services.h"
#include "tv/core/input.h"
#include "tv/core/job.h"
#include "tv/driver/headless_display.h"

namespace tv {
namespace {

// An input source that notes how long each poll was allowed to wait.
class TimedInput : public TInputSource {
 public:
  bool GetEvent(TEvent& event, int timeoutMs) override {
    timeouts.push_back(timeoutMs);
    if (events.empty())
      return false;
    event = events.front();
    events.pop_front();
    return true;
  }

  std::deque<TEvent> events;
  std::vector<int> timeouts;
};

class CountingApp : public TApplication {
 public:
  void Idle() override {
    ++idles;
    TApplication::Idle();
  }
  int idles = 0;
};

TEvent Key(uint16_t code) {
  TEvent e;
  e.what = evKeyDown;
  e.keyDown.keyCode = code;
  return e;
}

class ProgramPollTest : public ::testing::Test {
 protected:
  ProgramPollTest() { InstallDrivers(&display, &input); }
  ~ProgramPollTest() override { InstallDrivers(nullptr, nullptr); }

  // Polls once; returns how long that poll could wait.
  int Poll(TEvent& event) {
    app->GetEvent(event);
    return input.timeouts.back();
  }

  THeadlessDisplay display;
  TimedInput input;
  std::unique_ptr<CountingApp> app = std::make_unique<CountingApp>();
};

TEST_F(ProgramPollTest, IdleWorkRunsAtOnceAfterAnEventThenPollsWait) {
  TEvent event;
  // At start nothing has been idle yet: the first poll does not wait.
  EXPECT_EQ(Poll(event), 0);
  EXPECT_EQ(event.what, evNothing);
  EXPECT_EQ(app->idles, 1);

  // Once idle, a poll waits, but never past a quarter second.
  int wait = Poll(event);
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, 250);
  EXPECT_EQ(app->idles, 2);

  input.events.push_back(Key(kbEnter));
  Poll(event);
  EXPECT_EQ(event.what, evKeyDown);
  EXPECT_EQ(app->idles, 2);
  // Right after the event, idle work does not wait out a poll.
  EXPECT_EQ(Poll(event), 0);
  EXPECT_EQ(app->idles, 3);
  EXPECT_GT(Poll(event), 0);
}

TEST_F(ProgramPollTest, AnEventPutBackAlsoMakesIdleWorkDue) {
  TEvent event;
  Poll(event);
  Poll(event);
  app->PutEvent(Key(kbEsc));
  size_t polls = input.timeouts.size();
  app->GetEvent(event);
  EXPECT_EQ(event.what, evKeyDown);
  EXPECT_EQ(input.timeouts.size(), polls);
  EXPECT_EQ(Poll(event), 0);
}

// A job that counts how often it is served and asks to go on `turns` times.
class TCountedJob : public TJob {
 public:
  explicit TCountedJob(int turns) : turns_(turns) {}
  bool Serve() override {
    ++served;
    if (onServe)
      onServe();
    return served < turns_;
  }
  int served = 0;
  std::function<void()> onServe;

 private:
  int turns_;
};

TEST_F(ProgramPollTest, EveryTurnServesTheJobsAndTheirWaitIsShort) {
  TEvent event;
  Poll(event);
  TCountedJob job(3);
  job.Schedule();
  job.Schedule();  // once is enough
  EXPECT_TRUE(TJob::AnyScheduled());
  // While it is scheduled, an idle poll waits no longer than a job allows;
  // an event's turn serves it too.
  EXPECT_LE(Poll(event), TJob::kServeMs);
  input.events.push_back(Key(kbEnter));
  Poll(event);
  EXPECT_EQ(event.what, evKeyDown);
  EXPECT_EQ(job.served, 2);
  // Its third Serve says it is done: it leaves.
  Poll(event);
  EXPECT_EQ(job.served, 3);
  EXPECT_FALSE(job.Scheduled());
  EXPECT_FALSE(TJob::AnyScheduled());
  Poll(event);
  EXPECT_EQ(job.served, 3);
}

TEST_F(ProgramPollTest, AJobThatRunsALoopOfItsOwnIsNotServedInsideItAndAGoneJobLeaves) {
  TEvent event;
  TCountedJob job(100);
  int nested = -1;
  job.onServe = [&] {
    // A message box's loop inside Serve: the job is not served again.
    if (job.served == 1) {
      TEvent inner;
      app->GetEvent(inner);
      nested = job.served;
    }
  };
  job.Schedule();
  Poll(event);
  EXPECT_EQ(nested, 1);
  {
    TCountedJob gone(100);
    gone.Schedule();
    Poll(event);
    EXPECT_EQ(gone.served, 1);
  }
  // Destroyed while scheduled: the loop no longer knows it.
  Poll(event);
  EXPECT_EQ(job.served, 3);
  job.Unschedule();
  EXPECT_FALSE(TJob::AnyScheduled());
}

}  // namespace
}  // namespace tv
