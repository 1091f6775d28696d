// The list viewer and list box: navigation, the mouse, the wheel, drawing
// each line one column in and cut at the right edge, the scroll bar, and
// NewList's ownership of the list it replaces.
#include "tv/views/list_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_test_support.h"
#include "tv/core/collection.h"
#include "tv/core/string_item.h"
#include "tv/views/list_box.h"
#include "tv/views/scroll_bar.h"

using namespace tv;

namespace {

// A list of texts that records which lines were chosen.
class TTestList : public TListViewer {
 public:
  TTestList(const TRect& r, TScrollBar* bar, int numCols = 1)
      : TListViewer(r, numCols, nullptr, bar) {}
  std::string GetText(int item, int) override {
    EXPECT_LT(item, Range);  // only existing lines are asked for
    return Items[item];
  }
  void SelectItem(int item) override { Chosen.push_back(item); }
  void SetItems(std::vector<std::string> items) {
    Items = std::move(items);
    SetRange(static_cast<int>(Items.size()));
  }
  std::vector<std::string> Items;
  std::vector<int> Chosen;
};

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> items;
  for (int i = 0; i < n; ++i)
    items.push_back("item " + std::to_string(i));
  return items;
}

class ListViewerTest : public testing_support::ControlTest {
 protected:
  // A list 18 columns by 5 rows at (2, 2) of the dialog, its scroll bar at
  // its right, and a button inserted last that starts with the focus.
  void Build(std::vector<std::string> items, int numCols = 1) {
    NewDialog();
    bar = new TScrollBar(TRect(20, 2, 21, 7));
    dialog->Insert(bar);
    list = new TTestList(TRect(2, 2, 20, 7), bar, numCols);
    list->SetItems(std::move(items));
    dialog->Insert(list);
    button = new testing_support::TCountingButton(TRect(2, 8, 14, 10), "~O~K", cmOK, bfNormal);
    dialog->Insert(button);
    Show();
  }
  std::string Row(int y) const { return Text(2, 3 + y, 18); }
  TPoint Line(int y) const { return list->MakeGlobal({3, y}); }

  TScrollBar* bar = nullptr;
  TTestList* list = nullptr;
  testing_support::TCountingButton* button = nullptr;
};

TEST_F(ListViewerTest, EachLineStartsOneColumnInAndIsCutAtTheRightEdge) {
  Build({"0123456789ABCDEFGHIJ", "\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D",
         "a\tb\x1b"
         "c",
         "short"});
  EXPECT_EQ(Row(0), " 0123456789ABCDEFG");
  // Eight wide characters fill 16 of the 17 cells; the ninth would be cut
  // in half and is left out.
  EXPECT_EQ(Row(1), " \u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587 ");
  EXPECT_EQ(Row(2), " a\u2409b\u241Bc            ");
  EXPECT_EQ(Row(3), " short            ");
  EXPECT_EQ(Row(4), std::string(18, ' '));
}

TEST_F(ListViewerTest, AnEmptyListIsBlank) {
  Build({});
  for (int y = 0; y < 5; ++y)
    EXPECT_EQ(Row(y), std::string(18, ' ')) << y;
}

TEST_F(ListViewerTest, TheFocusedLineTakesTheFocusedColourOnlyWhileTheListHasTheFocus) {
  Build(Numbered(3));
  TPoint first = list->MakeGlobal({0, 0}), second = list->MakeGlobal({0, 1});
  // Another control has the focus: the focused line shows as selected.
  EXPECT_EQ(drivers.display.Attr(first.x, first.y), list->MapColor(4));
  EXPECT_EQ(drivers.display.Attr(second.x, second.y), list->MapColor(1));
  list->Focus();
  EXPECT_EQ(drivers.display.Attr(first.x, first.y), list->MapColor(3));
  EXPECT_EQ(drivers.display.Attr(first.x + 17, first.y), list->MapColor(3));
  EXPECT_EQ(drivers.display.Attr(second.x, second.y), list->MapColor(1));
  EXPECT_NE(list->MapColor(3), list->MapColor(1));
}

struct NavCase {
  const char* name;
  std::vector<uint16_t> keys;
  int focused;
  int top;
};

TEST_F(ListViewerTest, NavigationKeys) {
  const NavCase cases[] = {
      {"Down", {kbDown}, 1, 0},
      {"Up at the top stays", {kbUp}, 0, 0},
      {"Down past the page scrolls", {kbDown, kbDown, kbDown, kbDown, kbDown}, 5, 1},
      {"End: the last line of the page", {kbEnd}, 4, 0},
      {"PgDn", {kbPgDn}, 5, 1},
      {"PgDn twice then PgUp", {kbPgDn, kbPgDn, kbPgUp}, 5, 5},
      {"Ctrl+PgDn: the last line", {kbCtrlPgDn}, 19, 15},
      {"Home: the first line of the page", {kbCtrlPgDn, kbHome}, 15, 15},
      {"Ctrl+PgUp: the first line", {kbCtrlPgDn, kbCtrlPgUp}, 0, 0},
      {"Ctrl+End and Ctrl+Home", {kbCtrlEnd, kbUp, kbCtrlHome}, 0, 0},
      {"Down at the end stays", {kbCtrlPgDn, kbDown}, 19, 15},
  };
  for (const NavCase& c : cases) {
    Build(Numbered(20));
    list->Focus();
    for (uint16_t k : c.keys)
      EXPECT_TRUE(Key(k)) << c.name;
    EXPECT_EQ(list->Focused, c.focused) << c.name;
    EXPECT_EQ(list->TopItem, c.top) << c.name;
    EXPECT_EQ(bar->Value, c.focused) << c.name;  // the bar tracks the focus
    delete dialog;
  }
  // One column: Left and Right are left to others.
  Build(Numbered(20));
  list->Focus();
  EXPECT_FALSE(Key(kbRight));
}

TEST_F(ListViewerTest, ColumnsStandSideBySideWithADivider) {
  Build(Numbered(12), 2);
  // Columns of 10 cells: a blank, 8 of text, the divider; the last one is
  // cut at the right edge.
  EXPECT_EQ(Row(0), " item 0  \u2502 item 5 ");
  EXPECT_EQ(Row(4), " item 4  \u2502 item 9 ");
  list->Focus();
  EXPECT_TRUE(Key(kbRight));
  EXPECT_EQ(list->Focused, 5);
  EXPECT_TRUE(Key(kbRight));
  EXPECT_EQ(list->Focused, 10);
  EXPECT_EQ(list->TopItem, 5);
  EXPECT_EQ(Row(0), " item 5  \u2502 item 10");
  EXPECT_TRUE(Key(kbLeft));
  EXPECT_EQ(list->Focused, 5);
  Click(list->MakeGlobal({12, 1}));  // the second column's second row
  EXPECT_EQ(list->Focused, 11);
}

TEST_F(ListViewerTest, TheScrollBarDrivesTheList) {
  Build(Numbered(20));
  Click(bar->MakeGlobal({0, 4}));  // the down arrow
  EXPECT_EQ(list->Focused, 1);
  EXPECT_TRUE(list->GetState(sfFocused));  // a click on its bar focuses the list
  bar->SetValue(12);
  EXPECT_EQ(list->Focused, 12);
  EXPECT_EQ(list->TopItem, 8);
  EXPECT_EQ(Row(4), " item 12          ");
}

TEST_F(ListViewerTest, AClickFocusesAnExistingLineOnly) {
  Build(Numbered(3));
  Click(Line(2));
  EXPECT_EQ(list->Focused, 2);
  EXPECT_TRUE(list->GetState(sfFocused));
  Click(Line(4));  // below the last line
  EXPECT_EQ(list->Focused, 2);
  EXPECT_TRUE(list->Chosen.empty());
}

TEST_F(ListViewerTest, DoubleClickAndSpaceChooseOnlyAnExistingLine) {
  Build(Numbered(3));
  Click(Line(1));
  Click(Line(1), true);
  EXPECT_EQ(list->Chosen, std::vector<int>{1});
  Click(Line(4), true);  // no line there
  EXPECT_EQ(list->Chosen, std::vector<int>{1});
  Key(kbDown);
  EXPECT_TRUE(Key(kbSpace));
  EXPECT_EQ(list->Chosen, (std::vector<int>{1, 2}));
  EXPECT_EQ(button->Presses, 0);

  Build({});
  list->Focus();
  Click(Line(0), true);
  EXPECT_TRUE(Key(kbSpace));
  EXPECT_TRUE(list->Chosen.empty());
}

TEST_F(ListViewerTest, TheDefaultChoiceTellsTheOwner) {
  NewDialog();
  auto* plain = new TListViewer(TRect(2, 2, 20, 7), 1, nullptr, nullptr);
  plain->SetRange(2);
  dialog->Insert(plain);
  Show();
  int seen = 0;
  struct TListener : TView {
    int* seen;
    TListener(int* s) : TView(TRect(0, 0, 1, 1)), seen(s) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& e) override {
      if (e.what == evBroadcast && e.message.command == cmListItemSelected)
        ++*seen;
    }
  };
  dialog->Insert(new TListener(&seen));
  plain->SelectItem(1);
  EXPECT_EQ(seen, 1);
}

TEST_F(ListViewerTest, ADragMovesTheFocusAndScrollsWhenHeldBelow) {
  Build(Numbered(20));
  Drag(Line(0), {Line(1), Line(3)});
  EXPECT_EQ(list->Focused, 3);
  // Held below the list, it scrolls a line per tick.
  drivers.input.PushMouse(evMouseDown, Line(4));
  for (int i = 0; i < 3; ++i)
    drivers.input.PushMouse(evMouseAuto, list->MakeGlobal({3, 6}));
  drivers.input.PushMouse(evMouseUp, list->MakeGlobal({3, 6}));
  Pump();
  EXPECT_EQ(list->Focused, 7);
  EXPECT_EQ(list->TopItem, 3);
}

TEST_F(ListViewerTest, TheWheelScrollsThreeLines) {
  Build(Numbered(20));
  Wheel(Line(2), mwDown);
  EXPECT_EQ(list->TopItem, 3);
  EXPECT_EQ(list->Focused, 3);
  EXPECT_EQ(Row(0), " item 3           ");
  for (int i = 0; i < 10; ++i)
    Wheel(Line(2), mwDown);
  EXPECT_EQ(list->TopItem, 15);
  EXPECT_EQ(list->Focused, 19);
  Wheel(Line(2), mwUp);
  EXPECT_EQ(list->TopItem, 12);
  EXPECT_EQ(list->Focused, 16);
}

// An item that counts how often items of its kind are destroyed.
class TCounted : public TObject {
 public:
  explicit TCounted(int* destroyed) : destroyed_(destroyed) {}
  ~TCounted() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TCollection* CountedList(int n, int* destroyed) {
  auto* c = new TCollection(n, 1);
  for (int i = 0; i < n; ++i)
    c->Insert(new TCounted(destroyed));
  return c;
}

TEST_F(ListViewerTest, NewListDestroysTheListItReplacesOnce) {
  int first = 0, second = 0;
  NewDialog();
  auto* box = new TListBox(TRect(2, 2, 20, 7), 1, nullptr);
  dialog->Insert(box);
  Show();
  EXPECT_EQ(box->Range, 0);
  box->NewList(CountedList(2, &first));
  EXPECT_EQ(box->Range, 2);
  EXPECT_EQ(box->Focused, 0);
  box->NewList(CountedList(3, &second));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(box->Range, 3);
  box->NewList(box->List);  // the same list again is kept
  EXPECT_EQ(second, 0);
  box->NewList(nullptr);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(box->Range, 0);
  EXPECT_EQ(first, 2);
  // The list box leaves the list it holds to its owner.
  int third = 0;
  TCollection* kept = CountedList(1, &third);
  box->NewList(kept);
  delete dialog;
  EXPECT_EQ(third, 0);
  delete kept;
  EXPECT_EQ(third, 1);
}

TEST_F(ListViewerTest, AListBoxShowsStringItemsAndFocusesTheFirst) {
  NewDialog();
  auto* bar2 = new TScrollBar(TRect(20, 2, 21, 7));
  dialog->Insert(bar2);
  auto* box = new TListBox(TRect(2, 2, 20, 7), 1, bar2);
  dialog->Insert(box);
  Show();
  auto* c = new TCollection(3, 1);
  for (const char* s : {"alpha", "beta", "gamma"})
    c->Insert(new TStringItem(s));
  box->NewList(c);
  EXPECT_EQ(Row(0), " alpha            ");
  EXPECT_EQ(Row(2), " gamma            ");
  EXPECT_EQ(bar2->Max, 2);
  box->FocusItem(2);
  auto* others = new TCollection(1, 1);
  others->Insert(new TObject);
  box->NewList(others);  // items that are no strings: blank lines
  EXPECT_EQ(box->Range, 1);
  EXPECT_EQ(box->Focused, 0);
  EXPECT_EQ(Row(0), std::string(18, ' '));
  box->NewList(nullptr);
}

}  // namespace
