#include "finder/find_dialog.h"

#include <memory>
#include <new>

#include "dialogs/show_file_info.h"
#include "dos/current_dir.h"
#include "finder/column_header.h"
#include "finder/count_view.h"
#include "finder/file_list_box.h"
#include "finder/filter_line.h"
#include "finder/finder_commands.h"
#include "finder/finder_state.h"
#include "finder/mask_history.h"
#include "finder/save_list.h"
#include "search/model/finder_model.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/core/history_list.h"
#include "tv/core/screen.h"
#include "tv/core/stream_registry.h"
#include "tv/core/text.h"
#include "tv/views/button.h"
#include "tv/views/desktop.h"
#include "tv/views/frame.h"
#include "tv/views/history.h"
#include "tv/views/input_line.h"
#include "tv/views/label.h"
#include "tv/views/scroll_bar.h"
#include "tv/views/static_text.h"

using namespace tv;

namespace {

constexpr int kPathMax = 79;

// The finder's views keep the inherited stream operations: their own
// fields are not part of a stream image. The program writes no streams.
const TStreamRec RCountView{5564, "TCountView", nullptr, nullptr};
const TStreamRec RFileListBox{5565, "TFileListBox", nullptr, nullptr};
const TStreamRec RFindDialog{5566, "TFindDialog", nullptr, nullptr};

}  // namespace

TFindDialog::TFindDialog(const std::string& title, const std::string& mask, TFinderModel* model)
    : TDialog(TRect(3, 2, 65, 17), title) {
  Options |= ofCentered;
  HelpCtx = hcFinder;
  // It opens at these bounds, and can be zoomed to the desktop and made
  // larger by its corner: the list grows, the rows under it keep their
  // distance from the bottom edge, the counter from the corner.
  Flags |= wfGrow | wfZoom;
  constexpr uint8_t kFollowBottom = gfGrowLoY | gfGrowHiY;

  MaskLine = new TInputLine(TRect(15, 2, 59, 3), kMaskMax);
  MaskLine->SetData(CutToWidth(mask, kPathMax));
  Insert(MaskLine);
  auto* label = new TLabel(TRect(2, 2, 14, 3), "~F~ile Mask:", MaskLine);
  label->GrowMode = 0;  // beside the mask line, which keeps its width
  Insert(label);
  // The masks searched before drop down from beside the line.
  auto* history = new THistory(TRect(59, 2, 61, 3), MaskLine, kMaskHistoryId);
  history->GrowMode = 0;  // beside the mask line too
  Insert(history);
  auto* scrollBar = new TScrollBar(TRect(59, 4, 60, 11));
  Insert(scrollBar);
  FileListBox = new TFileListBox(TRect(2, 4, 59, 11), 1, scrollBar, model);
  Insert(FileListBox);
  // The headings of the columns a wider list shows, over it.
  auto* header = new TColumnHeader(TRect(2, 3, 59, 4), FileListBox);
  Insert(header);
  FileListBox->Header = header;
  for (TButton* button :
       {new TButton(TRect(3, 12, 13, 14), "~L~ist", cmListFiles, bfDefault | bfBroadcast),
        new TButton(TRect(16, 12, 26, 14), "~P~rint", cmPrintList, bfBroadcast),
        new TButton(TRect(29, 12, 39, 14), "~C~ancel", cmCancel, bfNormal)}) {
    button->GrowMode = kFollowBottom;
    Insert(button);
  }
  auto* counter = new TCountView(TRect(54, 12, 59, 13));
  counter->Model = &FileListBox->Model();
  counter->CountText = counter->Model->CountText();
  counter->GrowMode = gfGrowAll;
  Insert(counter);
  Counter = counter;
  auto* caption = new TStaticText(TRect(43, 12, 53, 13), "# Records:");
  caption->GrowMode = gfGrowAll;
  Insert(caption);
  CounterCaption = caption;
  // The filter typed in the list, on the row between it and the buttons.
  FilterLine = new TFilterLine(TRect(2, 11, 59, 12), &FileListBox->Model());
  Insert(FilterLine);
  ShowFilter();
  // The first control in insertion order, the mask, starts with the focus.
  SelectNext(false);
  FileListBox->Model().Watch(this);
}

TFindDialog::~TFindDialog() {
  // The list box, and a model of its own, go after this.
  FileListBox->Model().Unwatch(this);
  FileListBox->Header = nullptr;
}

void TFindDialog::FinderChanged(unsigned what) {
  // Wherever the focus is, the mask line selects all of it again when it
  // gets the focus back.
  if ((what & TFinderModel::kEnded) && MaskLine && MaskLine->Data == FileListBox->Model().Mask())
    MaskLine->SelectAll(true);
  // The title says the order shown and the filter.
  if (what & TFinderModel::kShown) {
    ShowFilter();
    if (Frame)
      Frame->DrawView();
  }
}

void TFindDialog::ShowFilter() {
  if (!FilterLine || !Counter || !CounterCaption)
    return;
  FilterLine->Update();
  bool filtered = !FileListBox->Model().Filter().empty();
  // The counter ends where it always does; filtered, it starts where its
  // caption does, which makes way.
  TRect r = Counter->GetBounds();
  int left = filtered ? CounterCaption->Origin.x : r.b.x - 5;
  if (r.a.x != left) {
    r.a.x = left;
    Counter->Locate(r);
  }
  if (filtered)
    CounterCaption->Hide();
  else
    CounterCaption->Show();
  TEvent count;
  count.what = evBroadcast;
  count.message.command = cmCountChanged;
  Counter->HandleEvent(count);
}

void TFindDialog::SizeLimits(TPoint& min, TPoint& max) {
  TDialog::SizeLimits(min, max);
  // Never smaller than it opens: every control keeps its room.
  min = {kWidth, kHeight};
}

void TFindDialog::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown || event.what == evMouseDown)
    userActed_ = true;
  // Esc clears a filter first, wherever the focus is; the next one closes.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc &&
      !FileListBox->Model().Running() && !FileListBox->Model().Filter().empty()) {
    FileListBox->Model().SetFilter("");
    ClearEvent(event);
    return;
  }
  // While a search runs, Esc and Ctrl+C stop it instead of closing.
  if (event.what == evKeyDown &&
      (event.keyDown.keyCode == kbEsc || event.keyDown.keyCode == kbCtrlC) &&
      FileListBox->Model().Running()) {
    FileListBox->Model().Stop();
    ClearEvent(event);
    return;
  }
  // F6, or a click on one, makes an Information window opened from the
  // list active again.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbF6 && RunFileInfoAbove(this)) {
    ClearEvent(event);
    return;
  }
  if (event.what == evMouseDown && !MouseInView(event.mouse.where) &&
      RunFileInfoAbove(this, &event)) {
    ClearEvent(event);
    return;
  }
  // The keys on the chosen line act from the mask line and the buttons too.
  if (event.what == evKeyDown && Current != FileListBox &&
      FileListBox->ChosenLineKey(event.keyDown.keyCode)) {
    ClearEvent(event);
    return;
  }
  // F2 saves the list that the last search made.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbF2) {
    ClearEvent(event);
    SaveListAs(FileListBox->Model());
    return;
  }
  // The history keeps the masks searched, and is saved at once; a mask
  // typed and then left (Cancel, Print, a look at the history) is not kept.
  if (event.what == evBroadcast && event.message.command == cmRecordHistory) {
    ClearEvent(event);
    return;
  }
  if (event.what == evBroadcast && event.message.command == cmKeepsFocus) {
    if (MaskLine && Current == MaskLine && MaskLine->Data != FileListBox->Model().Mask())
      ClearEvent(event);
    else if (userActed_ && Current != FileListBox)
      ClearEvent(event);
    return;
  }
  if (event.what == evBroadcast && event.message.command == cmListFiles && MaskLine) {
    userActed_ = false;
    HistoryAdd(kMaskHistoryId, MaskLine->Data);
    SaveMaskHistory();
    FileListBox->SearchFiles(MaskLine->Data);
    ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmShowSearchDir) {
    // The title shows where the search stands now; it is not put back
    // when the search returns.
    Title = dos::FExpand(".");
    if (Frame)
      Frame->DrawView();
    ClearEvent(event);
  }
}

std::string TFindDialog::TitleNotes() const {
  std::string notes = FileListBox->Model().SearchOptions().Summary();
  if (TListOrder order = FileListBox->Model().Order(); order != TListOrder::Name) {
    if (!notes.empty())
      notes += "; ";
    notes += OrderText(order);
  }
  if (const std::string& filter = FileListBox->Model().Filter(); !filter.empty()) {
    if (!notes.empty())
      notes += "; ";
    notes += "filter \"" + filter + "\"";
  }
  return notes.empty() ? notes : " [" + notes + "]";
}

std::string TFindDialog::GetTitle(int maxSize) const {
  std::string notes = TitleNotes();
  int room = maxSize - TextWidth(notes);
  // The directory's tail first; the notes as far as they fit.
  if (room < 12)
    return CutToWidth(CutLeftToWidth(Title, maxSize, '\\') + notes, maxSize);
  return CutLeftToWidth(Title, room, '\\') + notes;
}

void OpenFindDialog(const std::string& mask, TFinderModel* memory, bool listAtOnce) {
  std::unique_ptr<TFindDialog> dialog;
  try {
    // What the last search left, until a new one replaces it.
    // A finder that lists at once lists the mask it is given.
    bool remembered =
        memory != nullptr && memory->State() != TFinderModel::TState::Empty && !listAtOnce;
    std::string title =
        remembered && !memory->SearchDir().empty() ? memory->SearchDir() : dos::FExpand(".");
    dialog = std::make_unique<TFindDialog>(title, remembered ? memory->Mask() : mask, memory);
  } catch (const std::bad_alloc&) {
    MessageBox("Not enough memory to open the finder.", mfError | mfOKButton);
    return;
  }
  TDeskTop* desk = TProgram::DeskTop;
  if (!desk)
    return;
  if (listAtOnce && TProgram::Application) {
    // As List does when it is pressed.
    TEvent list;
    list.what = evBroadcast;
    list.message.command = cmListFiles;
    TProgram::Application->PutEvent(list);
  }
  // The finder opens as the last one was closed, zoomed or not, also in an
  // earlier run; zoomed, it shows filling the desktop at once.
  if (FinderZoomed()) {
    TScreenLock lock;
    desk->Insert(dialog.get());
    dialog->Zoom();
  }
  desk->ExecView(dialog.get());
  SetFinderZoomed(dialog->Zoomed());
  desk->Remove(dialog.get());
}

void RegisterFinder() {
  std::string error;
  for (const TStreamRec* rec : {&RCountView, &RFileListBox, &RFindDialog})
    if (!RegisterType(*rec, &error))
      MessageBox(error, mfError | mfOKButton);
}
