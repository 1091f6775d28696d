#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "search/model/finder_model.h"
#include "search/order/list_order.h"
#include "search/output/entry_line.h"
#include "tv/views/list_box.h"

// The scrolling list of found files in the finder dialog. It shows the
// finder's model (the list of the last search, or the one running), starts
// the search on cmListFiles and the printout on cmPrintList, and opens an
// Information window for a chosen line.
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

  // The order the lines stand in: the list's own (by name) unless the user
  // chose another, which then holds for later searches too. A running
  // search shows its lines in that order too while they are not many, and
  // in the list's own past that, until it ends.
  TListOrder Order() const { return order_; }
  // Shows the list in `order`, the focused file kept focused; Ctrl+S goes
  // through the orders in turn.
  void SetOrder(TListOrder order);
  // The entry on line `item` as it is shown.
  const TFileEntry& EntryAt(int item) const;

 private:
  void FinderChanged(unsigned what) override;
  // Shows the model's list from its first line.
  void ShowList();
  // Shows the model's list as it has grown: the focused line stays on its
  // entry, and on its row unless the page is at the list's top.
  void FollowList();

  // Makes the view of the model's list in the order chosen.
  void Reorder();
  // Makes the view of the lines of a search that runs in the order chosen,
  // while they are not many; else shows them in the list's own. Throws
  // std::bad_alloc (the lines then show in the list's own order).
  void OrderLines();
  // Where `entry` stands among the lines as shown; -1 when it is not there.
  int IndexOfShown(const TFileEntry& entry) const;

  std::unique_ptr<TFinderModel> ownModel_;
  TListOrder order_ = TListOrder::Name;
  // The model's finished list in order_, or the lines of the search that
  // runs in order_ (linesOrdered_), or empty.
  TOrderedList view_;
  bool linesOrdered_ = false;
  TFinderModel* model_;
  // The entry of the focused line, of the model's list of that generation.
  const TFileEntry* focusedEntry_ = nullptr;
  std::uint64_t focusedGeneration_ = 0;
  // The status line names the running search.
  bool hinted_ = false;
};
