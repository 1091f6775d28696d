#include "finder/file_list_box.h"

#include <algorithm>
#include <memory>
#include <new>

#include "app/commands.h"
#include "dialogs/show_file_info.h"
#include "dos/current_dir.h"
#include "dos/path.h"
#include "finder/count_view.h"
#include "finder/date_text.h"
#include "finder/file_collection.h"
#include "finder/file_entry.h"
#include "finder/file_search.h"
#include "finder/find_dialog.h"
#include "finder/print_file_list.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/core/text.h"
#include "tv/views/desktop.h"
#include "tv/views/input_line.h"
#include "tv/views/static_text.h"

using namespace tv;

namespace {

constexpr int kNameColumns = 13;
constexpr int kMaskMax = 79;
// Kept aside during a search so that, should the heap run out, there is
// room left to show what was found and to say what happened.
constexpr size_t kReserveBytes = 64 * 1024;

bool HoldsWildcards(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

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

std::string EntryLineText(const TFileEntry& entry) {
  // Long names are the host's; nothing is cut, so the printout and the
  // Information window never lose a character.
  std::string line = TFileEntry::Text(entry.Name);
  int width = TextWidth(line);
  for (int w = width; w < kNameColumns; ++w)
    line += ' ';
  // A long name still keeps one blank before the date, as a 12-character
  // name does.
  if (width >= kNameColumns)
    line += ' ';
  line += DateTimeText(entry.Time);
  line += ' ';
  line += TFileEntry::Text(entry.Dir);
  return line;
}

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
  return EntryLineText(*static_cast<TFileEntry*>(FileList->At(item)));
}

void TFileListBox::SelectItem(int item) {
  ShowFileInfo(item);
}

void TFileListBox::HandleEvent(TEvent& event) {
  TListBox::HandleEvent(event);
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

void TFileListBox::SearchFiles(const std::string& maskText) {
  std::string mask = CutToWidth(maskText, kMaskMax);
  // The previous search's list goes now; the screen shows the list empty
  // while the walk runs.
  NewList(nullptr);
  FileList = nullptr;
  TSearchProblems problems;
  std::unique_ptr<char[]> reserve;
  std::unique_ptr<TFileCollection> files;
  try {
    reserve.reset(new char[kReserveBytes]);
    files = std::make_unique<TFileCollection>(500, 100);
    StartDir = dos::GetDir();
  } catch (const std::bad_alloc&) {
    reserve.reset();
    files.reset();
    MessageBox("Not enough memory to search.", mfError | mfOKButton);
    return;
  }
  FileList = files.release();

  // The heap may run out at any step up to the end of the walk, not only
  // while entries are collected; the reserve pays for what comes after.
  try {
    dos::SplitPath parts = dos::FSplit(mask);
    std::string pattern = parts.Name + parts.Ext;
    bool entered = true;
    if (!IsRelativeMask(mask)) {
      std::string dir = PrepareMaskDir(parts.Dir);
      dos::Status s;
      if (HoldsWildcards(dir)) {
        problems.StartReason = "wildcards belong in the file name, not in the directory";
        entered = false;
      } else if (!(s = dos::ChDir(dir)).Ok()) {
        problems.StartReason = s.Message();
        entered = false;
      }
      if (!entered)
        problems.StartDir = dos::FExpand(dir);
    }
    if (entered) {
      Message(TProgram::DeskTop, evBroadcast, cmShowSearchDir, this);
      TTreeWalk(pattern, *FileList, problems).WalkTree();
    }
  } catch (const std::bad_alloc&) {
    reserve.reset();
    problems.OutOfMemory = true;
  }
  reserve.reset();
  RecordCountText = std::to_string(FileList->Count());
  ReturnToDir(StartDir, problems);
  NewList(FileList);
  Message(TProgram::DeskTop, evBroadcast, cmCountChanged, this);
  if (problems.Any())
    ShowSearchProblems(SearchProblemsText(problems));
}

void TFileListBox::PrintFileList() {
  ::PrintFileList(FileList);
}

void TFileListBox::ShowFileInfo(int item) {
  ::ShowFileInfo(*static_cast<TFileEntry*>(FileList->At(item)));
}
