#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "search/model/finder_model.h"
#include "search/output/entry_line.h"
#include "tv/views/list_box.h"

// The scrolling list of found files in the finder dialog. It shows the
// lines the finder's model shows (the list of the last search, or the one
// running, in the order chosen and narrowed by the filter), starts the
// printout on cmPrintList, and opens an Information window for a chosen
// line.
class TFileListBox : public tv::TListBox, private TFinderModel::TWatcher {
 public:
  // Shows `model`, which outlives the list box; without one the list box
  // has a model of its own.
  TFileListBox(const tv::TRect& bounds,
               int numCols,
               tv::TScrollBar* scrollBar,
               TFinderModel* model = nullptr);
  ~TFileListBox() override;

  void HandleEvent(tv::TEvent& event) override;
  void Draw() override;
  // The line's text: the list's own line at the width the finder opens
  // with, aligned columns (name, size, date and time, directory) on a
  // wider list.
  std::string GetText(int item, int maxLen) override;
  void SelectItem(int item) override;
  void FocusItem(int item) override;

  // Lists every file below the directory the mask names (or the current
  // one) that matches its name and extension: the list is emptied, the
  // model searches, and the list follows it from the event loop.
  void SearchFiles(const std::string& mask);
  void PrintFileList();
  void ShowFileInfo(int item);

  TFinderModel& Model() const { return *model_; }

  // The list's width in the finder as it opens: its lines are the list's
  // own there; wider, they stand in columns under a header.
  static constexpr int kLineWidth = 57;
  bool InColumns() const { return Size.x > kLineWidth; }
  // The headings over the columns, as wide as the lines on show need.
  std::string HeaderText() const;
  // The view that shows the headings, told when they change.
  tv::TView* Header = nullptr;

  // Asks the model for the lines in `order` (the model keeps it for later
  // searches); once they show, the focused file stays focused. Ctrl+S goes
  // through the orders in turn.
  void SetOrder(TListOrder order);
  // The entry on line `item` as it is shown.
  const TFileEntry& EntryAt(int item) const { return model_->At(item); }
  // F3, F4, Ctrl+O, Ctrl+Ins and Ctrl+S on the chosen line, wherever the
  // focus is in the finder; true when `keyCode` was one of them.
  bool ChosenLineKey(uint16_t keyCode);
  // The keys of the filter line, typed in the list: a printable key adds
  // to the filter (Space only to one begun; alone it opens the chosen
  // file's window), Backspace takes its last character back. True when
  // the key was one of them.
  bool FilterKey(const tv::TEvent& event);
  // Whether the user has moved to a line of the list since it was emptied;
  // until then its first line is the chosen one.
  bool UserChose() const { return userChose_; }

 private:
  void FinderChanged(unsigned what) override;
  // Shows the model's list from its first line.
  void ShowList();
  // Shows the model's lines as they have grown: the focused line stays on
  // its entry, and on its row unless the page is at the list's top.
  void FollowList();
  // Shows the model's lines in a new order or filter as FollowList does:
  // the focused entry stays focused where it is shown, else the first line.
  void ShowReordered();

  // Moves the finder's focus to the list, once the search shows a line.
  void TakeFocus();

  // The columns' widths for the lines on show, as last drawn.
  TColumnWidths widths_;
  std::unique_ptr<TFinderModel> ownModel_;
  TFinderModel* model_;
  // The entry of the focused line, of the model's list of that generation.
  const TFileEntry* focusedEntry_ = nullptr;
  std::uint64_t focusedGeneration_ = 0;
  // The status line names the running search.
  bool hinted_ = false;
  // The user moved in the list since the search began: the line chosen
  // stays chosen as lines come; until then the first line is.
  bool userChose_ = false;
  // The search began here: its first line takes the finder's focus.
  bool takeFocus_ = false;
};
