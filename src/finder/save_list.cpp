/*
 * Takes the list a finder model shows from the user's choice of name and form to a host file.
 * SaveListAs turns away a running search or a missing list, runs the dialog modally, and reads the
 * form from the command that closed it. The name is then made a host path and checked against what
 * already stands there, before the lines go to SaveFileList. Failures end in a message box,
 * success in a status line hint.
 */
#include "finder/save_list.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dialogs/ask_yes_no.h"
#include "search/model/finder_model.h"
#include "search/model/search_threads.h"
#include "search/order/file_collection.h"
#include "search/output/list_writer.h"
#include "search/query/search_mask.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/views/button.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/input_line.h"
#include "tv/views/label.h"
#include "tv/views/static_text.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

constexpr uint16_t cmSaveLines = 2010;
constexpr uint16_t cmSaveNul = 2011;
constexpr uint16_t cmSaveCsv = 2012;

// What the last save was given, offered again.
std::string gLastName = "quarvel-list.txt";

// The file name and a button for each form.
class TSaveListDialog : public TDialog {
 public:
  TSaveListDialog() : TDialog(TRect(0, 0, 56, 10), "Save List") {
    Options |= ofCentered;
    Name = new TInputLine(TRect(3, 3, 53, 4), 255);
    Name->SetData(gLastName);
    Insert(Name);
    Insert(new TLabel(TRect(2, 2, 40, 3), "~F~ile name (a host path):", Name));
    Insert(new TStaticText(TRect(3, 5, 53, 6), "Host paths one a line, NUL-separated, or CSV:"));
    Insert(new TButton(TRect(3, 7, 13, 9), "~L~ines", cmSaveLines, bfDefault));
    Insert(new TButton(TRect(14, 7, 22, 9), "~N~UL", cmSaveNul, bfNormal));
    Insert(new TButton(TRect(23, 7, 31, 9), "C~S~V", cmSaveCsv, bfNormal));
    Insert(new TButton(TRect(42, 7, 52, 9), "Cancel", cmCancel, bfNormal));
    SelectNext(false);
  }

  void HandleEvent(TEvent& event) override {
    // The base class goes first and handles the dialog's usual commands, Cancel among them. It
    // knows nothing of the three save commands, so they must end the modal state here; ExecView
    // then returns the one pressed.
    TDialog::HandleEvent(event);
    if (event.what == evCommand &&
        (event.message.command == cmSaveLines || event.message.command == cmSaveNul ||
         event.message.command == cmSaveCsv)) {
      EndModal(event.message.command);
      ClearEvent(event);
    }
  }

  TInputLine* Name = nullptr;
};

// A name as the user gives it, as a host path: "~/" stands for the home;
// a relative name is taken from the current directory.
std::string HostPathFor(const std::string& name) {
  // With HOME "/home/u", "~/a.txt" becomes "/home/u/a.txt": only the tilde is dropped, the slash
  // stays. With HOME unset or empty the name is left as typed, and "~bob/a.txt" is never expanded.
  if (name.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home && *home)
      return std::string(home) + name.substr(1);
  }
  return name;
}

void Tell(const std::string& text) {
  MessageBox(text, mfError | mfOKButton);
}

}  // namespace

void SaveListAs(TFinderModel& model) {
  if (model.Running()) {
    MessageBox("The search still runs: let it end, or stop it with Esc, then save its list.",
               mfInformation | mfOKButton);
    return;
  }
  if (!model.List()) {
    MessageBox("There is no list to save yet.", mfInformation | mfOKButton);
    return;
  }
  std::unique_ptr<TSaveListDialog> dialog;
  try {
    dialog = std::make_unique<TSaveListDialog>();
  } catch (const std::bad_alloc&) {
    Tell("Not enough memory to save the list.");
    return;
  }
  if (!TProgram::DeskTop)
    return;
  uint16_t command = TProgram::DeskTop->ExecView(dialog.get());
  // The text must be copied out before the reset, which destroys the dialog and its input line
  // with it.
  std::string name = TrimRight(TrimLeft(dialog->Name->Data));
  dialog.reset();
  if (command == cmCancel || name.empty())
    return;
  // Kept as typed, before the tilde is expanded and before the checks below, so a name that is
  // refused is offered again for correction. A cancelled dialog leaves the earlier name.
  gLastName = name;
  TListFormat format = command == cmSaveNul   ? TListFormat::kNul
                       : command == cmSaveCsv ? TListFormat::kCsv
                                              : TListFormat::kLines;
  std::string path = HostPathFor(name);
  struct stat st {};
  // stat follows symbolic links, so a link to a directory is refused as one. When stat fails, no
  // question is asked and SaveFileList is left to report what is wrong with the path.
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      Tell("Cannot save the list in " + name + ": it is a directory.");
      return;
    }
    // A device or a pipe would not be replaced: no question about it.
    if (!S_ISREG(st.st_mode)) {
      Tell("Cannot save the list in " + name + ": it is not a regular file.");
      return;
    }
    if (!AskYesNo("Replace " + name + "?"))
      return;
  }
  // The lines shown, in the order shown: the list as it stands, or the
  // lines of another order or a filter.
  model.WaitShown();
  std::string error;
  bool saved = false;
  // Its "." and ".." are not saved, nor counted.
  int count = 0;
  // Asked only after WaitShown, since the answer picks the source: the model's own list, or a
  // vector of the lines shown, whose building can run out of memory.
  if (model.ShowsWholeList()) {
    saved = SaveFileList(model.List(), format, path, error, &SearchThreads());
    count = ListRecordCount(model.List());
  } else {
    std::vector<const TFileEntry*> lines;
    try {
      lines = model.Lines();
    } catch (const std::bad_alloc&) {
      Tell("Not enough memory to save the list.");
      return;
    }
    saved = SaveFileList(lines, format, path, error, &SearchThreads());
    count = ListRecordCount(lines);
  }
  if (!saved) {
    Tell("Cannot save the list in " + name + ": " + error + ".");
    return;
  }
  if (TProgram::StatusLine)
    TProgram::StatusLine->SetPlainHint("Saved " + std::to_string(count) + " files in " + name,
                                       true);
}
