#include "finder/file_list_box.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

#include "dialogs/file_action_keys.h"
#include "dialogs/show_file_info.h"
#include "finder/find_dialog.h"
#include "finder/finder_commands.h"
#include "finder/print_file_list.h"
#include "search/order/file_entry.h"
#include "search/query/text_matcher.h"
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

// A search that has run this long is named on the status line.
constexpr auto kNamedAfter = std::chrono::milliseconds(100);
// The most lines of a search that runs that are shown in another order
// than the list's own, each time they grow (a few milliseconds of the
// screen's thread); past them the order comes when the search ends.
constexpr int kMostLinesOrdered = 50000;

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

// Bytes read as the status line says them: "512 KB", "37 MB", "1.2 GB".
std::string ReadText(std::uint64_t bytes) {
  if (bytes < (1u << 20))
    return std::to_string(bytes >> 10) + " KB";
  if (bytes < (std::uint64_t{10} << 30))
    return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes >> 30) + " GB";
}

void SetStatusHint(const std::string& hint, bool untilInput = false) {
  if (!TProgram::StatusLine)
    return;
  try {
    TProgram::StatusLine->SetHint(hint, untilInput);
  } catch (const std::bad_alloc&) {
    // The status line keeps what it said.
  }
}

}  // namespace

TFileListBox::TFileListBox(const TRect& bounds,
                           int numCols,
                           TScrollBar* scrollBar,
                           TFinderModel* model)
    : TListBox(bounds, numCols, scrollBar), model_(model) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
  if (model_ == nullptr) {
    ownModel_ = std::make_unique<TFinderModel>();
    model_ = ownModel_.get();
  }
  model_->Watch(this);
  // A model that remembers its last list shows it.
  if (!model_->Running() && model_->Count() > 0)
    ShowList();
}

TFileListBox::~TFileListBox() {
  model_->Unwatch(this);
  // A search the finder no longer shows stops, and its list is kept.
  if (model_->Running()) {
    model_->Stop();
    model_->Wait();
  }
  if (hinted_)
    SetStatusHint("");
}

std::string TFileListBox::GetText(int item, int) {
  return EntryLineText(EntryAt(item));
}

const TFileEntry& TFileListBox::EntryAt(int item) const {
  bool viewed = linesOrdered_ || (model_->List() != nullptr && view_.Count() > 0);
  if (viewed && view_.Count() == model_->Count())
    return *view_.At(item);
  return model_->At(item);
}

void TFileListBox::OrderLines() {
  bool ordered = order_ != TListOrder::Name && model_->List() == nullptr && model_->Count() > 0 &&
                 model_->Count() <= kMostLinesOrdered;
  if (!ordered && !linesOrdered_)
    return;
  linesOrdered_ = false;
  view_.Reorder(nullptr, order_);
  if (ordered) {
    view_.ReorderLines(model_->Lines(), order_);
    linesOrdered_ = true;
  }
}

int TFileListBox::IndexOfShown(const TFileEntry& entry) const {
  if (!linesOrdered_)
    return model_->IndexOf(entry);
  for (int i = 0; i < view_.Count(); ++i)
    if (view_.At(i) == &entry)
      return i;
  return -1;
}

void TFileListBox::Reorder() {
  try {
    view_.Reorder(model_->List(), order_);
  } catch (const std::bad_alloc&) {
    // No room for another order: the list's own.
    view_.Reorder(model_->List(), TListOrder::Name);
  }
}

void TFileListBox::SetOrder(TListOrder order) {
  const TFileEntry* focused = Focused < Range ? &EntryAt(Focused) : nullptr;
  TListOrder was = order_;
  order_ = order;
  try {
    if (model_->List() == nullptr) {
      OrderLines();
    } else {
      linesOrdered_ = false;
      view_.Reorder(model_->List(), order);
    }
  } catch (const std::bad_alloc&) {
    order_ = was;
    linesOrdered_ = false;
    view_.Reorder(nullptr, was);
    MessageBox("Not enough memory to put the list in another order.", mfError | mfOKButton);
    return;
  }
  if (focused != nullptr) {
    int at = 0;
    while (at < Range && &EntryAt(at) != focused)
      ++at;
    FocusItem(at < Range ? at : 0);
  }
  DrawView();
  // The title says the order.
  if (auto* dialog = dynamic_cast<TFindDialog*>(Owner); dialog && dialog->Frame)
    dialog->Frame->DrawView();
}

void TFileListBox::SelectItem(int item) {
  ShowFileInfo(item);
}

void TFileListBox::FocusItem(int item) {
  TListBox::FocusItem(item);
  focusedEntry_ = item >= 0 && item < Range ? &EntryAt(item) : nullptr;
  focusedGeneration_ = model_->Generation();
}

void TFileListBox::HandleEvent(TEvent& event) {
  TListBox::HandleEvent(event);
  if (event.what == evKeyDown && event.keyDown.keyCode == kbCtrlS) {
    SetOrder(static_cast<TListOrder>((static_cast<int>(order_) + 1) % kListOrders));
    ClearEvent(event);
    return;
  }
  // F3 and F4 act on the focused file, when there is one.
  if (event.what == evKeyDown && Focused < Range) {
    const TFileEntry& entry = EntryAt(Focused);
    // After a search inside files the viewer opens at the first match.
    std::shared_ptr<const TTextMatcher> find;
    const TTextQuery& text = model_->SearchOptions().Containing;
    if (event.keyDown.keyCode == kbF3 && !text.Text.empty())
      find = TTextMatcher::Make(text, nullptr);
    if (FileActionKey(event.keyDown.keyCode, HostPathOf(entry), std::string(entry.Name()), this,
                      std::move(find)))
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
  view_.Reorder(nullptr, order_);
  linesOrdered_ = false;
  model_->Search(mask);
}

void TFileListBox::FinderChanged(unsigned what) {
  if (what & TFinderModel::kDirEntered)
    Message(TProgram::DeskTop, evBroadcast, cmShowSearchDir, this);
  if (what & TFinderModel::kLines)
    FollowList();
  if (what & TFinderModel::kProgress) {
    // Named once it has run a moment, with its count as it grows, and
    // how much a search inside files has read.
    if (hinted_ || model_->Elapsed() >= kNamedAfter) {
      hinted_ = true;
      bool reading = !model_->SearchOptions().Containing.Text.empty();
      std::string read = reading ? ", " + ReadText(model_->BytesRead()) + " read" : "";
      SetStatusHint("Searching " + model_->Shown() + ": " + model_->CountText() + " found" + read +
                    "   ~Esc~ Stop");
    }
    Message(TProgram::DeskTop, evBroadcast, cmCountChanged, this);
  }
  if (!(what & TFinderModel::kEnded))
    return;
  if (model_->NoMemoryToBegin()) {
    MessageBox("Not enough memory to search.", mfError | mfOKButton);
    return;
  }
  // A list that showed while the search ran keeps its focused line; one
  // that shows only now starts at its first. Another order chosen is the
  // whole list's now (past the most lines ordered as they come, the lines
  // came in the list's own order).
  if (Range > 0) {
    FollowList();
    if (order_ != TListOrder::Name)
      SetOrder(order_);
  } else {
    ShowList();
  }
  Message(TProgram::DeskTop, evBroadcast, cmCountChanged, this);
  // A search the status line named says how it ended, until the next key.
  if (model_->State() == TFinderModel::TState::Stopped)
    SetStatusHint("Search stopped: " + model_->CountText() + " found", true);
  else if (hinted_)
    SetStatusHint("Search complete: " + model_->CountText() + " found", true);
  hinted_ = false;
  if (model_->Problems().Any())
    ShowSearchProblems(SearchProblemsText(model_->Problems()));
}

void TFileListBox::ShowList() {
  Reorder();
  SetRange(model_->Count());
  if (Range > 0)
    FocusItem(0);
  DrawView();
}

void TFileListBox::FollowList() {
  int row = std::max(Focused - TopItem, 0);
  try {
    OrderLines();
  } catch (const std::bad_alloc&) {
    // No room to order them: the lines in the list's own order.
    linesOrdered_ = false;
    view_.Reorder(nullptr, order_);
  }
  int at = 0;
  if (focusedEntry_ != nullptr && focusedGeneration_ == model_->Generation())
    at = std::max(IndexOfShown(*focusedEntry_), 0);
  Focused = at;
  // A page at the list's top stays there, so the first lines show as they
  // come; a page further down keeps the focused line on its row.
  if (TopItem > 0)
    TopItem = std::max(at - row, 0);
  else if (at >= Size.y)
    TopItem = at - Size.y + 1;
  SetRange(model_->Count());
  focusedEntry_ = Focused < Range ? &EntryAt(Focused) : nullptr;
  focusedGeneration_ = model_->Generation();
}

void TFileListBox::PrintFileList() {
  // What the list shows when Print is pressed, in the order shown: a
  // finished list in its own order as it stands, else line by line (while
  // the search runs, or its stopped list is being made, or in another
  // order).
  if (!model_->Running() && model_->List() != nullptr && !linesOrdered_ &&
      order_ == TListOrder::Name) {
    ::PrintFileList(model_->List());
    return;
  }
  std::vector<const TFileEntry*> lines(static_cast<size_t>(model_->Count()));
  for (int i = 0; i < model_->Count(); ++i)
    lines[static_cast<size_t>(i)] = &EntryAt(i);
  ::PrintFileList(std::move(lines));
}

void TFileListBox::ShowFileInfo(int item) {
  ::ShowFileInfo(EntryAt(item));
}
