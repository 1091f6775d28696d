#pragma once

#include <string>

#include "search/entry_line.h"
#include "search/list_order.h"
#include "tv/views/list_box.h"

class TFileCollection;

// The scrolling list of found files in the finder dialog. It owns the list
// of the last search, runs the search on cmListFiles and the printout on
// cmPrintList, and opens an Information window for a chosen line.
class TFileListBox : public tv::TListBox {
 public:
  TFileListBox(const tv::TRect& bounds, int numCols, tv::TScrollBar* scrollBar);
  ~TFileListBox() override;

  void HandleEvent(tv::TEvent& event) override;
  // Shows `list` (FileList or none) in the order chosen.
  void NewList(tv::TCollection* list) override;
  std::string GetText(int item, int maxLen) override;
  void SelectItem(int item) override;

  // Lists every file below the directory the mask names (or the current
  // one) that matches its name and extension.
  void SearchFiles(const std::string& mask);
  void PrintFileList();
  void ShowFileInfo(int item);

  // The order the lines stand in: the list's own (by name) unless the user
  // chose another, which then holds for later searches too.
  TListOrder Order() const { return view_.Order(); }
  // Shows the list in `order`, the focused file kept focused; Ctrl+O goes
  // through the orders in turn.
  void SetOrder(TListOrder order);
  // The entry on line `item` as it is shown.
  TFileEntry* EntryAt(int item) const;

  TFileCollection* FileList = nullptr;
  std::string StartDir;

 private:
  // FileList in the order chosen.
  TOrderedList view_;
};
