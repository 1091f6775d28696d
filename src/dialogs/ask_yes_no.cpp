#include "dialogs/ask_yes_no.h"

#include <memory>
#include <new>

#include "tv/app/program.h"
#include "tv/views/button.h"
#include "tv/views/dialog.h"
#include "tv/views/static_text.h"

namespace {
constexpr size_t kQuestionMax = 255;
}  // namespace

bool AskYesNo(std::string question) {
  using namespace tv;
  if (question.size() > kQuestionMax)
    question.resize(kQuestionMax);
  if (!TProgram::Application)
    return false;
  try {
    tv::TRect r(0, 0, 60, 7);
    auto dialog = std::make_unique<TDialog>(r, "Please answer Yes or No");
    dialog->Options |= ofCentered;
    r.Grow(-1, -2);
    dialog->Insert(new TStaticText(r, "\x03" + question));
    dialog->Insert(new TButton(TRect(35, 4, 43, 6), "~N~o", cmNo, bfNormal));
    // Inserted last, so it starts with the focus.
    dialog->Insert(new TButton(TRect(17, 4, 26, 6), "~Y~es", cmYes, bfDefault));
    return TProgram::Application->ExecuteDialog(dialog.get()) == cmYes;
  } catch (const std::bad_alloc&) {
    // Nothing could be asked: not a Yes, so the caller does nothing.
    return false;
  }
}
