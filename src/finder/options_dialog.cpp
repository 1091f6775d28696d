/*
 * Shows search options and file masks as the fields of a modal dialog, then opens a finder that
 * searches with them. The constructor turns the options into field contents, and Read turns the
 * contents back, stopping at the first field it cannot take. Read runs twice for a search: in
 * Valid, where a failure keeps the dialog open, and in OpenFindWithOptions, which takes the values
 * once the dialog has ended. The matcher kept in checked_ links the two runs, so an unchanged text
 * is compiled once.
 */
#include "finder/options_dialog.h"

#include <memory>
#include <new>
#include <string>

#include "finder/find_dialog.h"
#include "search/model/finder_model.h"
#include "search/query/text_matcher.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/views/button.h"
#include "tv/views/check_boxes.h"
#include "tv/views/desktop.h"
#include "tv/views/input_line.h"
#include "tv/views/label.h"
#include "tv/views/radio_buttons.h"
#include "tv/views/static_text.h"

using namespace tv;

namespace {

constexpr int kMasksMax = TFindDialog::kMaskMax;
constexpr int kTextMax = 255;

// The order of these calls is also the order in which the focus moves through the lines, as views
// take it in insertion order.
TInputLine* AddLine(TDialog& d, const TRect& r, int maxLen, const char* label, const TRect& at) {
  auto* line = new TInputLine(r, maxLen);
  d.Insert(line);
  d.Insert(new TLabel(at, label, line));
  return line;
}

// A negative size stands for no limit and gives an empty field; 0 is a limit and is shown.
std::string SizeField(std::int64_t bytes) {
  return bytes >= 0 ? SizeText(bytes) : std::string();
}

// A field of blanks alone asks for nothing, as an empty one.
bool Blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

TOptionsDialog::TOptionsDialog(const std::string& masks, const TSearchOptions& o)
    : TDialog(TRect(0, 0, 62, 16), "Find with options") {
  Options |= ofCentered;
  Masks = AddLine(*this, TRect(16, 1, 59, 2), kMasksMax, "File ~m~asks:", TRect(2, 1, 15, 2));
  Masks->SetData(masks);
  LeaveOut = AddLine(*this, TRect(16, 2, 59, 3), kMasksMax, "L~e~ave out:", TRect(2, 2, 15, 3));
  LeaveOut->SetData(o.LeaveOut);
  Text = AddLine(*this, TRect(16, 3, 59, 4), kTextMax, "Con~t~aining:", TRect(2, 3, 15, 4));
  Text->SetData(o.Containing.Text);
  TextFlags = new TCheckBoxes(TRect(16, 4, 59, 6), {"Match ~c~ase", "~R~egular expression"});
  // Each box is one bit of Value, in the order of the names above: case is 1, the expression 2,
  // both together 3. Read tests the same bits.
  TextFlags->Value = (o.Containing.MatchCase ? 1u : 0u) | (o.Containing.Regex ? 2u : 0u);
  Insert(TextFlags);

  MinSize = AddLine(*this, TRect(18, 6, 28, 7), 20, "Size at ~l~east:", TRect(2, 6, 17, 7));
  MinSize->SetData(SizeField(o.MinSize));
  MaxSize = AddLine(*this, TRect(39, 6, 49, 7), 20, "at m~o~st:", TRect(29, 6, 38, 7));
  MaxSize->SetData(SizeField(o.MaxSize));
  Insert(new TStaticText(TRect(50, 6, 60, 7), "K, M or G"));

  // As many digits as the largest count of days, all of them in sight.
  Days = AddLine(*this, TRect(18, 8, 20 + kDaysDigits, 9), kDaysDigits, "Changed ~w~ithin",
                 TRect(2, 8, 17, 9));
  // Here 0 means no limit, unlike the sizes and the depth, where 0 is a value to show.
  Days->SetData(o.WithinDays > 0 ? std::to_string(o.WithinDays) : std::string());
  // Placed by kDaysDigits as the line is, so one column stays free between them.
  Insert(new TStaticText(TRect(21 + kDaysDigits, 8, 31 + kDaysDigits, 9), "days"));
  FromDay = AddLine(*this, TRect(18, 9, 30, 10), 10, "or ~b~etween:", TRect(2, 9, 17, 10));
  FromDay->SetData(o.FromDay ? DayText(*o.FromDay) : std::string());
  Insert(new TStaticText(TRect(31, 9, 35, 10), "and"));
  // Made without AddLine, as the "and" before it is plain text, not a label with a shortcut.
  ToDay = new TInputLine(TRect(35, 9, 47, 10), 10);
  ToDay->SetData(o.ToDay ? DayText(*o.ToDay) : std::string());
  Insert(ToDay);
  Insert(new TStaticText(TRect(48, 9, 59, 10), "mm/dd/yyyy"));

  Kind = new TRadioButtons(TRect(9, 11, 35, 14),
                           {"Files ~a~nd directories", "F~i~les only", "~D~irectories only"});
  // The number of the chosen button is the value of the enumerator, so the buttons must stand in
  // the order of TEntryKind; Read casts it back.
  Kind->Value = static_cast<uint32_t>(o.Kind);
  Insert(Kind);
  Insert(new TLabel(TRect(2, 11, 8, 12), "~K~ind:", Kind));
  // On the row above the kind's, so that the checks beside it keep theirs.
  OneFileSystem = new TCheckBoxes(TRect(36, 10, 60, 11), {"One ~f~ile system"});
  OneFileSystem->Value = o.OneFileSystem ? 1u : 0u;
  Insert(OneFileSystem);
  Hidden = new TCheckBoxes(TRect(36, 11, 60, 12), {"Enter ~h~idden dirs"});
  Hidden->Value = o.Hidden ? 1u : 0u;
  Insert(Hidden);
  NoIndex = new TCheckBoxes(TRect(36, 12, 60, 13), {"Skip the i~n~dex"});
  NoIndex->Value = o.NoIndex ? 1u : 0u;
  Insert(NoIndex);
  Depth = AddLine(*this, TRect(18, 14, 26, 15), 6, "De~p~th at most:", TRect(2, 14, 17, 15));
  Depth->SetData(o.MaxDepth >= 0 ? std::to_string(o.MaxDepth) : std::string());
  Insert(new TStaticText(TRect(27, 14, 34, 15), "levels"));

  Insert(new TButton(TRect(36, 13, 48, 15), "~S~earch", cmOK, bfDefault));
  Insert(new TButton(TRect(49, 13, 60, 15), "Cancel", cmCancel, bfNormal));
  SelectNext(false);
}

// Fills a fresh set of options and copies it out only at the end, so after a failure `masks` and
// `options` are as they were, `why` holds the message and the field at fault has the focus. A
// blank field leaves its option at the default. The order has no field here, so it is carried over
// from `options`.
bool TOptionsDialog::Read(std::string& masks, TSearchOptions& options, std::string& why) {
  TSearchOptions o;
  o.Order = options.Order;
  auto fail = [&](TView* field, const std::string& text) {
    why = text;
    field->Focus();
    return false;
  };
  o.Containing.Text = Text->Data;
  o.Containing.MatchCase = (TextFlags->Value & 1u) != 0;
  o.Containing.Regex = (TextFlags->Value & 2u) != 0;
  // Not tested with Blank: spaces are a text to search for like any other.
  if (!o.Containing.Text.empty()) {
    // The matcher made when Search checked the fields serves the search
    // too: a large expression takes a while to compile.
    if (!checked_ || checked_->Query() != o.Containing) {
      std::string error;
      // When this fails checked_ is left null, so the next try compiles again instead of taking
      // the matcher of an earlier text.
      checked_ = TTextMatcher::Make(o.Containing, &error);
      if (!checked_)
        return fail(Text, "The text cannot be searched for: " + error + ".");
    }
    o.Matcher = checked_;
  }
  // Inside Read this type hides the function SizeField. Its `bytes` points into `o`, so ParseSize
  // fills the option directly.
  struct SizeField {
    TInputLine* line;
    std::int64_t* bytes;
    const char* name;
  } sizes[] = {{MinSize, &o.MinSize, "size at least"}, {MaxSize, &o.MaxSize, "size at most"}};
  for (const SizeField& f : sizes)
    if (!Blank(f.line->Data) && !ParseSize(f.line->Data, *f.bytes))
      return fail(f.line, std::string("The ") + f.name +
                              " is no size: give bytes, or a number with K, M or G, as in 10K.");
  // Compared only when both are given. At least 10K and at most 2K is refused; 10K in both passes.
  if (o.MinSize >= 0 && o.MaxSize >= 0 && o.MinSize > o.MaxSize)
    return fail(MaxSize, "The size at most is below the size at least: nothing could be found.");
  if (!Blank(Days->Data) && !ParseDays(Days->Data, o.WithinDays))
    return fail(Days, "Changed within takes a number of days, as in 7.");
  struct DayField {
    TInputLine* line;
    std::optional<std::time_t>* day;
  } days[] = {{FromDay, &o.FromDay}, {ToDay, &o.ToDay}};
  for (const DayField& f : days) {
    if (Blank(f.line->Data))
      continue;
    // Parsed into a local first, so that the option gets a value only from a date that could be
    // read.
    std::time_t day = 0;
    if (!ParseDay(f.line->Data, day))
      return fail(f.line, "\"" + f.line->Data + "\" is no date: give it as mm/dd/yyyy.");
    *f.day = day;
  }
  // The same date in both fields passes.
  if (o.FromDay && o.ToDay && *o.FromDay > *o.ToDay)
    return fail(ToDay, "The second date is before the first: nothing could be found.");
  // Blanks and ";" alone leave nothing out.
  if (LeaveOut->Data.find_first_not_of(" ;") != std::string::npos) {
    std::string error;
    if (!ParseLeaveOut(LeaveOut->Data, o.LeaveOut, error))
      return fail(LeaveOut, "Leave out: " + error + ".");
  }
  if (!Blank(Depth->Data) && !ParseDepth(Depth->Data, o.MaxDepth))
    return fail(Depth,
                "Depth at most takes a number of levels, as in 2 (0: the start directory alone).");
  o.Kind = static_cast<TEntryKind>(Kind->Value);
  o.Hidden = (Hidden->Value & 1u) != 0;
  o.OneFileSystem = (OneFileSystem->Value & 1u) != 0;
  o.NoIndex = (NoIndex->Value & 1u) != 0;
  masks = Masks->Data;
  options = o;
  return true;
}

// Asked before the dialog closes. Only cmOK checks the fields, so Cancel works whatever they hold.
// What Read returns here is dropped; the run counts for its check, its message and the matcher it
// leaves in checked_.
bool TOptionsDialog::Valid(uint16_t command) {
  if (command != cmOK)
    return TDialog::Valid(command);
  std::string masks;
  TSearchOptions options;
  std::string why;
  if (Read(masks, options, why))
    return TDialog::Valid(command);
  MessageBox(why, mfError | mfOKButton);
  return false;
}

// Returns true only after the finder it opened has been closed again; false when the dialog could
// not be shown or was not ended with Search, and the model then keeps its options.
bool OpenFindWithOptions(TFinderModel& model) {
  std::unique_ptr<TOptionsDialog> dialog;
  try {
    std::string masks = model.State() == TFinderModel::TState::Empty ? "*.txt" : model.Mask();
    dialog = std::make_unique<TOptionsDialog>(masks, model.SearchOptions());
  } catch (const std::bad_alloc&) {
    MessageBox("Not enough memory to open the finder.", mfError | mfOKButton);
    return false;
  }
  if (!TProgram::DeskTop || TProgram::DeskTop->ExecView(dialog.get()) != cmOK)
    return false;
  std::string masks;
  // Starts from the model's options, not from empty ones, because Read takes the order from here.
  TSearchOptions options = model.SearchOptions();
  std::string why;
  // The result needs no test: cmOK came back only after Valid had read these same fields.
  dialog->Read(masks, options, why);
  dialog.reset();
  // Must come before the finder opens: `true` below has it list at once, and that search goes by
  // the model's options.
  model.SetSearchOptions(options);
  OpenFindDialog(masks, &model, true);
  return true;
}
