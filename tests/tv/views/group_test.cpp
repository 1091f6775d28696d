// Groups: insertion and Z order, focus and Tab order, event phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"

using namespace tv;

namespace {

// Records which views saw an event, in order.
class TProbe : public TView {
 public:
  // A probe is selectable unless a test overwrites its options, and it also listens to broadcasts.
  // With `clears` set it ends the event after logging it.
  TProbe(const TRect& r, std::string name, std::vector<std::string>* log, bool clears = false)
      : TView(r), name_(std::move(name)), log_(log), clears_(clears) {
    Options |= ofSelectable;
    EventMask |= evBroadcast;
  }
  // Narrowing this to one class keeps events that come as side effects, such as those of a focus
  // change, out of the log.
  uint16_t Logged = 0xFFFF;  // the event classes worth a line in the log
  void HandleEvent(TEvent& e) override {
    // The base class goes first because it may use the event up, as with a click that only selects
    // the view. The event's class then no longer matches the mask and nothing is logged.
    TView::HandleEvent(e);
    if (!(e.what & Logged))
      return;
    log_->push_back(name_);
    if (clears_)
      ClearEvent(e);
  }

 private:
  std::string name_;
  // Not owned: the probes of a test share the fixture's log, which is how their order can be
  // compared.
  std::vector<std::string>* log_;
  bool clears_;
};

class GroupTest : public ::testing::Test {
 protected:
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  std::vector<std::string> log;
};

TEST_F(GroupTest, InsertingASelectableViewMakesItCurrent) {
  auto* dialog = new TDialog(TRect(0, 0, 30, 10), "");
  auto* a = new TProbe(TRect(1, 1, 5, 2), "a", &log);
  auto* b = new TProbe(TRect(1, 2, 5, 3), "b", &log);
  dialog->Insert(a);
  dialog->Insert(b);
  EXPECT_EQ(dialog->Current, b);
  EXPECT_TRUE(b->GetState(sfSelected));
  EXPECT_FALSE(a->GetState(sfSelected));
  // This dialog was never put on the desktop, so the test frees it itself.
  delete dialog;
}

TEST_F(GroupTest, TabFollowsInsertionOrderAndWraps) {
  auto* dialog = new TDialog(TRect(0, 0, 30, 10), "");
  TProbe* views[3];
  for (int i = 0; i < 3; ++i) {
    views[i] = new TProbe(TRect(1, 1 + i, 5, 2 + i), std::string(1, 'a' + i), &log);
    dialog->Insert(views[i]);
  }
  // From the last inserted, backwards in Z order wraps to the first.
  dialog->SelectNext(false);
  EXPECT_EQ(dialog->Current, views[0]);
  // On the desktop the current view can also hold the real focus, which the last two checks look
  // at.
  TProgram::DeskTop->Insert(dialog);
  // Starting from views[0], three Tabs go to 1, 2 and round to 0; Shift+Tab then wraps backwards
  // from 0 to 2.
  const uint16_t keys[] = {kbTab, kbTab, kbTab, kbShiftTab};
  TView* expected[] = {views[1], views[2], views[0], views[2]};
  for (int i = 0; i < 4; ++i) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = keys[i];
    dialog->HandleEvent(e);
    EXPECT_EQ(dialog->Current, expected[i]) << "after key " << i;
  }
  EXPECT_TRUE(views[2]->GetState(sfFocused));
  EXPECT_FALSE(views[0]->GetState(sfFocused));
}

TEST_F(GroupTest, KeysGoToPreProcessThenFocusedThenPostProcessViews) {
  auto* group = new TGroup(TRect(0, 0, 30, 10));
  auto* pre = new TProbe(TRect(0, 0, 1, 1), "pre", &log);
  // Plain assignment drops ofSelectable, so this view and the post-process one cannot become
  // current and see the key through their phase alone.
  pre->Options = ofPreProcess;
  auto* post = new TProbe(TRect(0, 1, 1, 2), "post", &log);
  post->Options = ofPostProcess;
  auto* focused = new TProbe(TRect(0, 2, 1, 3), "focused", &log);
  auto* other = new TProbe(TRect(0, 3, 1, 4), "other", &log);
  group->Insert(pre);
  group->Insert(post);
  group->Insert(other);
  // Inserted last, so it is the current view. "other" is selectable but not current and has no
  // phase flag, hence it is missing from the log.
  group->Insert(focused);
  TEvent e;
  e.what = evKeyDown;
  e.keyDown.keyCode = 'a';
  group->HandleEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"pre", "focused", "post"}));
  delete group;
}

TEST_F(GroupTest, BroadcastsReachEveryViewUntilOneClearsIt) {
  auto* group = new TGroup(TRect(0, 0, 30, 10));
  // The first view inserted lies at the back. Broadcasts run from front to back, so "middle"
  // clears the event before "back" is reached.
  group->Insert(new TProbe(TRect(0, 0, 1, 1), "back", &log));
  group->Insert(new TProbe(TRect(0, 1, 1, 2), "middle", &log, /*clears=*/true));
  group->Insert(new TProbe(TRect(0, 2, 1, 3), "front", &log));
  void* answer = Message(group, evBroadcast, 999, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"front", "middle"}));
  EXPECT_NE(answer, nullptr);  // the view that cleared it
  delete group;
}

TEST_F(GroupTest, MouseGoesToTheFrontmostViewUnderIt) {
  auto* group = new TGroup(TRect(0, 0, 30, 10));
  TProgram::DeskTop->Insert(group);
  auto* back = new TProbe(TRect(0, 0, 10, 5), "back", &log);
  auto* front = new TProbe(TRect(5, 0, 15, 5), "front", &log);
  back->Logged = front->Logged = evMouse;
  group->Insert(back);
  group->Insert(front);
  // The front view starts out current as the last inserted. x = 2 hits only the back view and
  // selects it, x = 7 lies in the overlap and selects the front one again, x = 12 is delivered to
  // it, and x = 20 is right of both.
  for (int x : {2, 7, 12, 20}) {
    TEvent e;
    e.what = evMouseDown;
    e.mouse.where = group->MakeGlobal({x, 1});
    group->HandleEvent(e);
  }
  // A click on a view that is not selected only selects it; the third click
  // reaches the front view, already selected; the last one hits nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"front"}));
  EXPECT_EQ(group->Current->GetBounds(), TRect(5, 0, 15, 5));
}

TEST_F(GroupTest, AModalCurrentKeepsTheFocusWhenAWindowIsInserted) {
  auto* dialog = new TDialog(TRect(0, 0, 30, 10), "modal");
  // Set by hand to get the state of a modal run without starting one; it is taken off again at the
  // end for the same reason.
  dialog->State |= sfModal;
  TProgram::DeskTop->Insert(dialog);
  TProgram::DeskTop->SetCurrent(dialog, TGroup::normalSelect);
  auto* window = new TWindow(TRect(40, 0, 60, 8), "info", 0);
  TProgram::DeskTop->Insert(window);
  // Being current and being in front are separate: the new window goes on top in Z order while the
  // modal dialog keeps the focus.
  EXPECT_EQ(TProgram::DeskTop->Current, dialog);
  EXPECT_EQ(TProgram::DeskTop->Front(), window);  // in front, all the same
  dialog->State &= ~sfModal;
}

TEST_F(GroupTest, DestroyedViewsLeaveAtOnceAndAreFreedLater) {
  auto* window = new TWindow(TRect(0, 0, 20, 8), "w", 0);
  TProgram::DeskTop->Insert(window);
  Destroy(window);
  // The pointer serves only as an address to look for here; after the collection below it must not
  // be used at all.
  EXPECT_FALSE(TProgram::DeskTop->Contains(window));
  CollectGarbage();  // the program does this at its next poll
}

}  // namespace
