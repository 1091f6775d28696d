/*
 * Runs a modal dialog for a search text and its two options, filled in from the caller's query,
 * which is replaced only when OK is chosen with some text entered.
 */
#include "dialogs/find_text_dialog.h"

#include <memory>
#include <new>

#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/views/button.h"
#include "tv/views/check_boxes.h"
#include "tv/views/desktop.h"
#include "tv/views/dialog.h"
#include "tv/views/input_line.h"
#include "tv/views/label.h"

using namespace tv;

bool AskFindText(TTextQuery& query) {
  if (!TProgram::DeskTop)
    return false;
  std::unique_ptr<TDialog> dialog;
  TInputLine* text = nullptr;
  TCheckBoxes* flags = nullptr;
  try {
    dialog = std::make_unique<TDialog>(TRect(0, 0, 50, 9), "Find");
    dialog->Options |= ofCentered;
    // The dialog owns the views inserted into it; these bare pointers serve to read the answers
    // while it lives.
    text = new TInputLine(TRect(9, 2, 47, 3), 255);
    text->SetData(query.Text);
    dialog->Insert(text);
    dialog->Insert(new TLabel(TRect(2, 2, 8, 3), "~T~ext:", text));
    flags = new TCheckBoxes(TRect(9, 3, 47, 5), {"Match ~c~ase", "~R~egular expression"});
    // Bit 0 is the first box and bit 1 the second, so both options on give 3; the same bits are
    // read back below.
    flags->Value = (query.MatchCase ? 1u : 0u) | (query.Regex ? 2u : 0u);
    dialog->Insert(flags);
    dialog->Insert(new TButton(TRect(14, 6, 24, 8), "O~K~", cmOK, bfDefault));
    dialog->Insert(new TButton(TRect(26, 6, 36, 8), "Cancel", cmCancel, bfNormal));
    dialog->SelectNext(false);
  } catch (const std::bad_alloc&) {
    MessageBox("Not enough memory to ask for the text.", mfError | mfOKButton);
    return false;
  }
  if (TProgram::DeskTop->ExecView(dialog.get()) != cmOK || text->Data.empty())
    return false;
  query = {text->Data, (flags->Value & 1u) != 0, (flags->Value & 2u) != 0};
  return true;
}
