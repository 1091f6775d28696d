#include "finder/file_list_box.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

#include "dialogs/file_action_keys.h"
#include "dialogs/show_file_info.h"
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

// How many directories an index read afresh, as the status line says it.
std::string AfreshText(std::uint64_t dirs) {
  if (dirs == 0)
    return "none changed";
  return std::to_string(dirs) + (dirs == 1 ? " dir" : " dirs") + " read afresh";
}

// `hint` drawn as it is, then `keys` with their ~ marks: a path's own ~
// stays a ~.
void SetStatusHint(const std::string& hint, bool untilInput = false, const std::string& keys = "") {
  if (!TProgram::StatusLine)
    return;
  try {
    TProgram::StatusLine->SetHintWithKeys(hint, keys, untilInput);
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
  if (InColumns())
    return ColumnLineText(EntryAt(item), widths_);
  return EntryLineText(EntryAt(item));
}

void TFileListBox::Draw() {
  if (InColumns()) {
    // The names as wide as the longest on show, within a third of the
    // list, so that the directories keep their room.
    std::vector<const TFileEntry*> shown;
    for (int i = TopItem; i < Range && i < TopItem + Size.y; ++i)
      shown.push_back(&EntryAt(i));
    TColumnWidths widths = ColumnWidthsFor(shown, std::clamp((Size.x - 2) / 3, 12, 48));
    bool changed = widths.Name != widths_.Name || widths.Size != widths_.Size;
    widths_ = widths;
    if (changed && Header)
      Header->DrawView();
  }
  TListBox::Draw();
}

std::string TFileListBox::HeaderText() const {
  return InColumns() ? ColumnHeaderText(widths_) : std::string();
}

void TFileListBox::SetOrder(TListOrder order) {
  if (Focused < Range) {
    focusedEntry_ = &EntryAt(Focused);
    focusedGeneration_ = model_->Generation();
  }
  model_->SetOrder(order);
}

void TFileListBox::ShowReordered() {
  FollowList();
  DrawView();
  // The counter says how many of how many show.
  Message(TProgram::DeskTop, evBroadcast, cmCountChanged, this);
  if (model_->ShownNoRoom())
    MessageBox("Not enough memory to put the list in another order.", mfError | mfOKButton);
}

void TFileListBox::SelectItem(int item) {
  ShowFileInfo(item);
}

void TFileListBox::FocusItem(int item) {
  TListBox::FocusItem(item);
  focusedEntry_ = item >= 0 && item < Range ? &EntryAt(item) : nullptr;
  focusedGeneration_ = model_->Generation();
}

bool TFileListBox::ChosenLineKey(uint16_t keyCode) {
  if (keyCode == kbCtrlS) {
    SetOrder(static_cast<TListOrder>((static_cast<int>(model_->Order()) + 1) % kListOrders));
    return true;
  }
  // F3, F4, Ctrl+O and Ctrl+Ins act on the focused file, when there is one.
  if (Focused >= Range)
    return false;
  const TFileEntry& entry = EntryAt(Focused);
  // After a search inside files the viewer opens at the first match.
  std::shared_ptr<const TTextMatcher> find;
  const TTextQuery& text = model_->SearchOptions().Containing;
  if (keyCode == kbF3 && !text.Text.empty())
    find = TTextMatcher::Make(text, nullptr);
  return FileActionKey(keyCode, HostPathOf(entry), std::string(entry.Name()), this,
                       std::move(find));
}

bool TFileListBox::FilterKey(const TEvent& event) {
  if (event.what != evKeyDown)
    return false;
  std::string typed = model_->Filter();
  char32_t c = event.keyDown.text;
  if (event.keyDown.keyCode == kbBack) {
    if (typed.empty())
      return false;
    // The last character goes, all its bytes.
    size_t end = typed.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80)
      --end;
    typed.erase(end);
  } else if (c >= 0x20 && c != 0x7F && GetAltChar(event.keyDown.keyCode) == 0 &&
             (c != ' ' || !typed.empty())) {
    AppendUtf8(typed, c);
  } else {
    return false;
  }
  model_->SetFilter(typed);
  return true;
}

void TFileListBox::HandleEvent(TEvent& event) {
  // Typed in the list, letters, digits and signs go to the filter line.
  if ((State & sfFocused) && FilterKey(event)) {
    ClearEvent(event);
    return;
  }
  // A move of the focus, or a click on a line, is the user's choice.
  int before = Focused;
  bool clicked = event.what == evMouseDown;
  TListBox::HandleEvent(event);
  if (Range > 0 && (Focused != before || clicked))
    userChose_ = true;
  if (event.what == evKeyDown) {
    if (ChosenLineKey(event.keyDown.keyCode))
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
    default:
      break;
  }
}

void TFileListBox::SearchFiles(const std::string& mask) {
  // The previous search's list goes now; the screen shows the list empty
  // while the walk runs.
  NewList(nullptr);
  userChose_ = false;
  takeFocus_ = true;
  model_->Search(mask);
}

void TFileListBox::TakeFocus() {
  if (!takeFocus_ || Range == 0)
    return;
  takeFocus_ = false;
  // A mask being edited for the next search keeps the focus, as the
  // finder answers.
  if (Message(Owner, evBroadcast, cmKeepsFocus, this) != nullptr)
    return;
  if (Owner && Owner->Current != this)
    Select();
}

void TFileListBox::FinderChanged(unsigned what) {
  if (what & TFinderModel::kDirEntered)
    Message(TProgram::DeskTop, evBroadcast, cmShowSearchDir, this);
  if (what & TFinderModel::kLines)
    FollowList();
  else if ((what & TFinderModel::kShown) && !(what & TFinderModel::kEnded))
    ShowReordered();
  if (what & TFinderModel::kProgress) {
    // Named once it has run a moment, with its count as it grows, and
    // how much a search inside files has read.
    if (hinted_ || model_->Elapsed() >= kNamedAfter) {
      hinted_ = true;
      bool reading = !model_->SearchOptions().Containing.Text.empty();
      std::string read = reading ? ", " + ReadText(model_->BytesRead()) + " read" : "";
      SetStatusHint(
          "Searching " + model_->Shown() + ": " + model_->CountText() + " found" + read + "   ",
          false, "~Esc~ Stop");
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
  // that shows only now starts at its first.
  if (Range > 0)
    FollowList();
  else
    ShowList();
  if ((what & TFinderModel::kShown) && model_->ShownNoRoom())
    MessageBox("Not enough memory to put the list in another order.", mfError | mfOKButton);
  Message(TProgram::DeskTop, evBroadcast, cmCountChanged, this);
  // A search the status line named says how it ended, until the next key;
  // one that came from an index always says so.
  if (model_->State() == TFinderModel::TState::Stopped)
    SetStatusHint("Search stopped: " + model_->CountText() + " found", true);
  else if (model_->FromIndex())
    SetStatusHint("Index: " + model_->CountText() + " found, " + AfreshText(model_->DirsAfresh()),
                  true);
  else if (!model_->IndexProblem().empty())
    SetStatusHint("Search complete: " + model_->CountText() + " found; index not used", true);
  else if (hinted_)
    SetStatusHint("Search complete: " + model_->CountText() + " found", true);
  hinted_ = false;
  if (model_->Problems().Any())
    ShowSearchProblems(SearchProblemsText(model_->Problems()));
}

void TFileListBox::ShowList() {
  SetRange(model_->Count());
  if (Range > 0)
    FocusItem(0);
  DrawView();
  TakeFocus();
}

void TFileListBox::FollowList() {
  int row = std::max(Focused - TopItem, 0);
  // Until the user moves, the first line stays the chosen one, in every
  // order.
  int at = 0;
  if (userChose_ && focusedEntry_ != nullptr && focusedGeneration_ == model_->Generation())
    at = std::max(model_->IndexOf(*focusedEntry_), 0);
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
  TakeFocus();
}

void TFileListBox::PrintFileList() {
  // The lines shown when Print is pressed, in the order shown: a finished
  // list as it stands, else line by line.
  model_->WaitShown();
  if (!model_->Running() && model_->ShowsWholeList()) {
    ::PrintFileList(model_->List());
    return;
  }
  ::PrintFileList(model_->Lines());
}

void TFileListBox::ShowFileInfo(int item) {
  ::ShowFileInfo(EntryAt(item), this);
}
