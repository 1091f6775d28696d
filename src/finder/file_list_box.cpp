#include "finder/file_list_box.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/file_action_keys.h"
#include "dialogs/show_file_info.h"
#include "finder/count_view.h"
#include "finder/find_dialog.h"
#include "finder/finder_commands.h"
#include "finder/live_search.h"
#include "finder/print_file_list.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/file_search.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/core/text.h"
#include "tv/views/desktop.h"
#include "tv/views/frame.h"
#include "tv/views/input_line.h"
#include "tv/views/static_text.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

// A message box wide and tall enough for what the search has to say, which
// names directories of any length, within the desktop.
void ShowSearchProblems(const std::string& text) {
  TPoint desk = TProgram::DeskTop ? TProgram::DeskTop->Size : TPoint{80, 23};
  int longest = 0;
  for (const TStaticText::Line& line : TStaticText::Layout(text, 1 << 16))
    longest = std::max(longest, TextWidth(line.text));
  int width = std::clamp(longest + 6, 40, std::max(40, desk.x - 4));
  int rows = static_cast<int>(TStaticText::Layout(text, width - 5).size());
  int height = std::clamp(rows + 5, 9, std::max(9, desk.y - 2));
  TRect r(0, 0, width, height);
  r.Move((desk.x - width) / 2, (desk.y - height) / 2);
  MessageBoxRect(r, text, mfError | mfOKButton);
}

}  // namespace

TFileListBox::TFileListBox(const TRect& bounds, int numCols, TScrollBar* scrollBar)
    : TListBox(bounds, numCols, scrollBar) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

TFileListBox::~TFileListBox() {
  // The list shown is the last search's, destroyed here once.
  if (List == FileList)
    List = nullptr;
  delete FileList;
}

std::string TFileListBox::GetText(int item, int) {
  return EntryLineText(*EntryAt(item));
}

void TFileListBox::SelectItem(int item) {
  ShowFileInfo(item);
}

void TFileListBox::HandleEvent(TEvent& event) {
  TListBox::HandleEvent(event);
  // F3 and F4 act on the focused file, when there is one.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbCtrlO) {
    SetOrder(static_cast<TListOrder>((static_cast<int>(Order()) + 1) % kListOrders));
    ClearEvent(event);
    return;
  }
  if (event.what == evKeyDown && FileList && Focused < Range) {
    TFileEntry* entry = EntryAt(Focused);
    if (FileActionKey(event.keyDown.keyCode, HostPathOf(*entry), std::string(entry->Name()), this))
      ClearEvent(event);
    return;
  }
  if (event.what != evBroadcast)
    return;
  switch (event.message.command) {
    case cmPrintList:
      PrintFileList();
      ClearEvent(event);
      break;
    case cmListFiles: {
      auto* dialog = dynamic_cast<TFindDialog*>(Owner);
      SearchFiles(dialog && dialog->MaskLine ? dialog->MaskLine->Data : std::string());
      ClearEvent(event);
      break;
    }
    default:
      break;
  }
}

void TFileListBox::SearchFiles(const std::string& mask) {
  // The previous search's list goes now; the screen shows the list empty
  // while the walk runs.
  NewList(nullptr);
  FileList = nullptr;
  TFileSearch search(mask);
  if (!search.Begin()) {
    MessageBox("Not enough memory to search.", mfError | mfOKButton);
    return;
  }
  if (search.Entered()) {
    try {
      Message(TProgram::DeskTop, evBroadcast, cmShowSearchDir, this);
      search.Start();
      std::string shown = search.SearchDir();
      if (shown.empty() || shown.back() != '\\')
        shown += '\\';
      WaitForSearch(search, this, shown + search.Pattern());
    } catch (const std::bad_alloc&) {
      search.OutOfMemory();
    }
  }
  TSearchResult result = search.Finish();
  StartDir = std::move(result.StartDir);
  RecordCountText = std::to_string(result.Count);
  FileList = result.Files.release();
  NewList(FileList);
  Message(TProgram::DeskTop, evBroadcast, cmCountChanged, this);
  if (result.Stopped && TProgram::StatusLine)
    TProgram::StatusLine->SetHint("Search stopped: " + RecordCountText + " found", true);
  if (result.Problems.Any())
    ShowSearchProblems(SearchProblemsText(result.Problems));
}

void TFileListBox::PrintFileList() {
  if (FileList != nullptr && Order() != TListOrder::Name)
    ::PrintFileList(view_);
  else
    ::PrintFileList(FileList);
}

void TFileListBox::ShowFileInfo(int item) {
  ::ShowFileInfo(*EntryAt(item));
}

void TFileListBox::NewList(TCollection* list) {
  auto* files = list == FileList ? FileList : nullptr;
  try {
    view_.Reorder(files, Order());
  } catch (const std::bad_alloc&) {
    // No room for another order: the list's own.
    view_.Reorder(files, TListOrder::Name);
  }
  TListBox::NewList(list);
}

TFileEntry* TFileListBox::EntryAt(int item) const {
  return view_.At(item);
}

void TFileListBox::SetOrder(TListOrder order) {
  TFileEntry* focused = FileList != nullptr && Focused < Range ? EntryAt(Focused) : nullptr;
  try {
    view_.Reorder(FileList, order);
  } catch (const std::bad_alloc&) {
    MessageBox("Not enough memory to put the list in another order.", mfError | mfOKButton);
    return;
  }
  if (focused != nullptr) {
    int at = 0;
    while (at < Range && EntryAt(at) != focused)
      ++at;
    FocusItem(at < Range ? at : 0);
  }
  DrawView();
  // The title says the order.
  if (auto* dialog = dynamic_cast<TFindDialog*>(Owner); dialog && dialog->Frame)
    dialog->Frame->DrawView();
}
