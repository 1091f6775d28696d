#include "finder/find_dialog.h"

#include <memory>
#include <new>

#include "dos/current_dir.h"
#include "finder/count_view.h"
#include "finder/file_list_box.h"
#include "finder/finder_commands.h"
#include "finder/mask_history.h"
#include "search/finder_model.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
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

  MaskLine = new TInputLine(TRect(15, 2, 59, 3), kMaskMax);
  MaskLine->SetData(CutToWidth(mask, kPathMax));
  Insert(MaskLine);
  Insert(new TLabel(TRect(2, 2, 14, 3), "~F~ile Mask:", MaskLine));
  // The masks searched before drop down from beside the line.
  auto* history = new THistory(TRect(59, 2, 61, 3), MaskLine, kMaskHistoryId);
  history->GrowMode = gfGrowLoX | gfGrowHiX;
  Insert(history);
  auto* scrollBar = new TScrollBar(TRect(59, 4, 60, 11));
  Insert(scrollBar);
  FileListBox = new TFileListBox(TRect(2, 4, 59, 11), 1, scrollBar, model);
  Insert(FileListBox);
  Insert(new TButton(TRect(3, 12, 13, 14), "~L~ist", cmListFiles, bfDefault | bfBroadcast));
  Insert(new TButton(TRect(16, 12, 26, 14), "~P~rint", cmPrintList, bfBroadcast));
  Insert(new TButton(TRect(29, 12, 39, 14), "~C~ancel", cmCancel, bfNormal));
  auto* counter = new TCountView(TRect(54, 12, 59, 13));
  counter->Model = &FileListBox->Model();
  counter->CountText = counter->Model->CountText();
  Insert(counter);
  Insert(new TStaticText(TRect(43, 12, 53, 13), "# Records:"));
  // The first control in insertion order, the mask, starts with the focus.
  SelectNext(false);
}

void TFindDialog::HandleEvent(TEvent& event) {
  // While a search runs, Esc and Ctrl+C stop it instead of closing.
  if (event.what == evKeyDown &&
      (event.keyDown.keyCode == kbEsc || event.keyDown.keyCode == kbCtrlC) &&
      FileListBox->Model().Running()) {
    FileListBox->Model().Stop();
    ClearEvent(event);
    return;
  }
  // A button pressed puts the mask in the history, which is kept at once.
  bool recording = event.what == evBroadcast && event.message.command == cmRecordHistory;
  TDialog::HandleEvent(event);
  if (recording)
    SaveMaskHistory();
  if (event.what == evBroadcast && event.message.command == cmShowSearchDir) {
    // The title shows where the search stands now; it is not put back
    // when the search returns.
    Title = dos::FExpand(".");
    if (Frame)
      Frame->DrawView();
    ClearEvent(event);
  }
}

std::string TFindDialog::GetTitle(int maxSize) const {
  return CutLeftToWidth(Title, maxSize, '\\');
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
  if (!TProgram::DeskTop)
    return;
  if (listAtOnce && TProgram::Application) {
    // As List does when it is pressed: the mask goes in the history, then
    // the list box lists.
    for (uint16_t command : {cmRecordHistory, cmListFiles}) {
      TEvent list;
      list.what = evBroadcast;
      list.message.command = command;
      TProgram::Application->PutEvent(list);
    }
  }
  TProgram::DeskTop->ExecView(dialog.get());
}

void RegisterFinder() {
  std::string error;
  for (const TStreamRec* rec : {&RCountView, &RFileListBox, &RFindDialog})
    if (!RegisterType(*rec, &error))
      MessageBox(error, mfError | mfOKButton);
}
