/*
 * Shows one page of a file, as text or a hex dump, and finds text in it. The pager holds the
 * vertical position as a byte offset, and indent_ is the number of cells hidden at the left. Keys,
 * the wheel and the scroll bars change one of these and then go through Update, which reloads the
 * rows, their start offsets and the bars before drawing. A find runs as a separate job that
 * reports back through ShowProgress and Found. Its match is kept as a byte range, which MarkCells
 * turns into screen cells at each draw.
 */
#include "dialogs/file_viewer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "dialogs/file_pager.h"
#include "dialogs/find_text_dialog.h"
#include "dialogs/text_find_job.h"
#include "tv/app/message_box.h"
#include "tv/app/program.h"
#include "tv/core/text.h"
#include "tv/views/scroll_bar.h"
#include "tv/views/status_line.h"

using namespace tv;

namespace {

// Normal text, as a scroller in a window shows it, and the match marked.
constexpr uint8_t kPalette[] = {6, 7};

}  // namespace

// Either scroll bar may be null, but `pager` may not: the constructor already reads rows through
// it.
TFileViewer::TFileViewer(const TRect& bounds,
                         TScrollBar* hScrollBar,
                         TScrollBar* vScrollBar,
                         std::unique_ptr<TFilePager> pager)
    : TView(bounds), hScrollBar_(hScrollBar), vScrollBar_(vScrollBar), pager_(std::move(pager)) {
  Options |= ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  GrowMode = gfGrowHiX | gfGrowHiY;
  // A small file is measured whole, so the horizontal bar has its full range from the start. A
  // larger one gives 0 here, and Update widens the range as rows are seen.
  widestSeen_ = pager_->WidestRowOfASmallFile();
  Update();
}

TFileViewer::~TFileViewer() {
  // The find goes first, and with it what it said on the status line.
  if (finding_) {
    finding_.reset();
    if (hinted_ && TProgram::StatusLine)
      TProgram::StatusLine->SetHint(hintBefore_);
  }
}

TPalette TFileViewer::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

void TFileViewer::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(1));
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.x);
    if (y < static_cast<int>(rows_.size())) {
      std::string_view text = rows_[static_cast<size_t>(y)];
      size_t skip = PrefixForWidth(text, indent_);
      int x = 0;
      // A wide character cut by the left edge leaves its right half blank.
      if (int skipped = TextWidth(text.substr(0, skip)); skipped < indent_ && skip < text.size()) {
        size_t next = skip;
        // With indent_ 3 and a row of "ab", a two-cell character and "c", the prefix that fits is
        // "ab", 2 cells. The cut character would end at cell 4, so drawing resumes after it at x =
        // 2 + 2 - 3 = 1.
        x = skipped + NextGrapheme(text, next).width - indent_;
        skip = next;
      }
      b.MoveStr(x, text.substr(skip), color, Size.x - x);
      int from = 0, to = 0;
      if (MarkCells(y, from, to)) {
        uint8_t marked = static_cast<uint8_t>(GetColor(2));
        // MarkCells counts cells from the start of the row, so indent_ is taken off and the range
        // clipped to the view.
        for (int cell = std::max(from - indent_, 0); cell < std::min(to - indent_, Size.x); ++cell)
          b.PutAttribute(cell, marked);
      }
    }
    WriteLine(0, y, Size.x, 1, b);
  }
}

// Brings all that depends on the top, the indent or the size up to date. The top is limited first,
// since the rows and the bar's value are worked out from it.
void TFileViewer::Update() {
  // A taller page may show more of the end than the top allows now.
  pager_->Scroll(0, Size.y);
  rows_ = pager_->Rows(std::max(Size.y, 0));
  // Holds one offset more than there are rows: row y covers the bytes from entry y up to entry y +
  // 1.
  rowStarts_.assign(1, pager_->Top());
  for (size_t i = 0; i < rows_.size(); ++i)
    rowStarts_.push_back(pager_->NextRowStart(rowStarts_.back()));
  widest_ = 0;
  for (const std::string& row : rows_)
    widest_ = std::max(widest_, TextWidth(row));
  // Never shrinks, so the horizontal range does not jump about as pages of short rows go by.
  widestSeen_ = std::max(widestSeen_, widest_);
  // Setting a bar can broadcast cmScrollBarChanged. The flag makes HandleEvent ignore it, or the
  // viewer would take its own update for a move by the user.
  settingBars_ = true;
  if (vScrollBar_) {
    std::int64_t lastTop = pager_->LastTop(Size.y);
    // Offsets are 64-bit but the bar counts in int, so a long file is scaled down to kBarUnits.
    int units = static_cast<int>(std::min<std::int64_t>(lastTop, kBarUnits));
    vBarValue_ = VBarValue();
    vScrollBar_->SetParams(vBarValue_, 0, units, std::max(Size.y, 1), 1);
  }
  if (hScrollBar_)
    hScrollBar_->SetParams(indent_, 0, MaxIndent(), std::max(Size.x, 1), 1);
  settingBars_ = false;
  DrawView();
}

int TFileViewer::VBarValue() {
  std::int64_t top = pager_->Top();
  std::int64_t lastTop = pager_->LastTop(Size.y);
  int units = static_cast<int>(std::min<std::int64_t>(lastTop, kBarUnits));
  if (top <= 0)
    return 0;
  if (top >= lastTop)
    return units;
  // Only the first and the last page give the bar's ends.
  int value = static_cast<int>(static_cast<double>(top) / static_cast<double>(lastTop) * units);
  // If 1,000,000 bytes were scaled to 1000 units, top 100 would come to 0 and is raised to 1. The
  // inner max keeps the clamp's bounds in order when units is 1.
  return std::clamp(value, 1, std::max(units - 1, 1));
}

void TFileViewer::ScrollRows(int rows) {
  pager_->Scroll(rows, Size.y);
  Update();
}

// Never less than the present indent, so widening the view does not shift the text: with a widest
// row of 100 cells and indent 20, growing from 80 to 90 columns still allows 20, not 10.
int TFileViewer::MaxIndent() const {
  return std::max(widestSeen_ - Size.x, indent_);
}

void TFileViewer::SetIndent(int indent) {
  indent_ = std::clamp(indent, 0, MaxIndent());
  Update();
}

// The bar has already changed its own value, so the distance from vBarValue_ tells which part was
// used. Bar units are not rows: a step is carried out in rows, and Update then sets the bar to
// where the top really is.
void TFileViewer::FollowVScrollBar() {
  int value = vScrollBar_->Value;
  int delta = value - vBarValue_;
  int steps = delta < 0 ? -delta : delta;
  int direction = delta < 0 ? -1 : 1;
  // The arrows move a row, the page areas a page, the wheel a few rows;
  // a drag of the thumb goes to the offset it stands for.
  if (delta == 0) {
    return;
  } else if (steps == vScrollBar_->ArStep) {
    ScrollRows(direction);
  } else if (steps == vScrollBar_->PgStep) {
    ScrollRows(direction * Size.y);
  } else if (steps == kWheelRows * vScrollBar_->ArStep) {
    ScrollRows(direction * kWheelRows);
  } else {
    std::int64_t lastTop = pager_->LastTop(Size.y);
    int units = std::max(vScrollBar_->Max, 1);
    // Value 250 of 1000 units with a last top of 4,000,000 gives offset 1,000,000, and SeekNear
    // goes to the row holding that byte. The bar's end takes lastTop itself, so no rounding can
    // fall short of it.
    auto offset = static_cast<std::int64_t>(static_cast<double>(value) / units *
                                            static_cast<double>(lastTop));
    pager_->SeekNear(value >= units ? lastTop : offset, Size.y);
    Update();
  }
}

// Returns whether the key was used; HandleEvent clears the event only then. Esc with no find
// running is therefore left for others to handle.
bool TFileViewer::HandleKey(uint16_t keyCode) {
  // While a find runs, Esc stops it (the viewer stays) and F7 waits for
  // it; every other key works as ever.
  if (Finding() && (keyCode == kbEsc || keyCode == kbF7 || keyCode == kbShiftF7)) {
    if (keyCode == kbEsc)
      StopFinding();
    return true;
  }
  switch (keyCode) {
    case kbUp:
      ScrollRows(-1);
      break;
    case kbDown:
      ScrollRows(1);
      break;
    case kbPgUp:
      ScrollRows(-Size.y);
      break;
    case kbPgDn:
      ScrollRows(Size.y);
      break;
    case kbCtrlHome:
    case kbCtrlPgUp:
      pager_->Home();
      Update();
      break;
    case kbCtrlEnd:
    case kbCtrlPgDn:
      pager_->End(Size.y);
      Update();
      break;
    case kbLeft:
      SetIndent(indent_ - 1);
      break;
    case kbRight:
      SetIndent(indent_ + 1);
      break;
    case kbCtrlLeft:
      SetIndent(indent_ - Size.x);
      break;
    case kbCtrlRight:
      SetIndent(indent_ + Size.x);
      break;
    case kbHome:
      SetIndent(0);
      break;
    case kbEnd:
      // Measured by the widest row on this page, not in the file. When the page is narrower than
      // the view the result is negative and SetIndent makes it 0.
      SetIndent(widest_ - Size.x);
      break;
    case kbF7:
      AskAndFind();
      break;
    case kbShiftF7:
      FindNext();
      break;
    default:
      return false;
  }
  return true;
}

void TFileViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.what) {
    case evKeyDown:
      if (HandleKey(event.keyDown.keyCode))
        ClearEvent(event);
      break;
    case evMouseWheel:
      ScrollRows(event.mouse.wheel == mwUp ? -kWheelRows : kWheelRows);
      ClearEvent(event);
      break;
    case evBroadcast:
      // The broadcast is not cleared, and infoPtr tells which bar sent it.
      if (event.message.command != cmScrollBarChanged || settingBars_)
        break;
      if (vScrollBar_ && event.message.infoPtr == vScrollBar_)
        FollowVScrollBar();
      else if (hScrollBar_ && event.message.infoPtr == hScrollBar_)
        SetIndent(hScrollBar_->Value);
      break;
    default:
      break;
  }
}

void TFileViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  // A new height changes both the rows to load and the last top allowed.
  Update();
}

// Gives the cells [from, to) that the match takes in row y, counted before the indent is taken
// off. On false they are left untouched. A match that runs over several rows is clipped to each in
// turn.
bool TFileViewer::MarkCells(int y, int& from, int& to) {
  if (markLength_ <= 0 || y + 1 >= static_cast<int>(rowStarts_.size()))
    return false;
  std::int64_t start = rowStarts_[static_cast<size_t>(y)];
  std::int64_t end = rowStarts_[static_cast<size_t>(y) + 1];
  std::int64_t a = std::max(markAt_, start);
  std::int64_t b = std::min(markAt_ + markLength_, end);
  if (a >= b)
    return false;
  if (pager_->GetKind() == TFilePager::Kind::Hex) {
    // The byte's two digits, and the byte again in the text column.
    auto column = [&](std::int64_t i) { return pager_->OffsetDigits() + 2 + 3 * i + (i >= 8); };
    // With 8 offset digits, bytes 7 and 8 of a row start at cells 8 + 2 + 21 = 31 and 8 + 2 + 24 +
    // 1 = 35, so the mark covers cells 31 to 36.
    from = static_cast<int>(column(a - start));
    to = static_cast<int>(column(b - 1 - start) + 2);
    return true;
  }
  // Measured from the row's start so that tabs expand as they do on screen: in "a", tab, "foo",
  // the match "foo" gets from = 8 and to = 11.
  from = TextWidth(pager_->RowText(start, a));
  to = TextWidth(pager_->RowText(start, b));
  if (to == from)
    to = from + 1;  // a match that shows no cell of its own still shows
  return true;
}

// Drops any earlier find before starting another. The matcher is kept for Shift+F7 and to fill in
// the next F7 dialog; a null one just clears it.
void TFileViewer::FindFrom(std::shared_ptr<const TTextMatcher> matcher, std::int64_t from) {
  finding_.reset();
  matcher_ = std::move(matcher);
  if (!matcher_)
    return;
  // Reached for an empty file, or when the last match began at the final byte. No job is started,
  // so Found must cope with finding_ being null.
  if (from < 0 || from >= pager_->FileSize()) {
    Found(from, {});
    return;
  }
  try {
    // The callbacks hold a bare `this`, which relies on the viewer owning the job and destroying
    // it first in its destructor.
    finding_ = std::make_unique<TTextFindJob>(
        pager_->Descriptor(), matcher_, static_cast<std::uint64_t>(from),
        [this](std::uint64_t bytesRead) { ShowProgress(bytesRead); },
        [this, from](const TTextMatcher::Result& result) { Found(from, result); });
  } catch (const std::bad_alloc&) {
    MessageBox("Not enough memory to find the text.", mfError | mfOKButton);
  } catch (const std::system_error&) {
    MessageBox("Cannot find the text: no thread to run the find.", mfError | mfOKButton);
  }
}

bool TFileViewer::Finding() const {
  return finding_ && finding_->Running();
}

void TFileViewer::StopFinding() {
  if (finding_)
    finding_->Stop();
}

void TFileViewer::ShowProgress(std::uint64_t bytesRead) {
  if (!TProgram::StatusLine || !matcher_)
    return;
  try {
    // Saved at the first report only; a later one would save the progress text itself as the hint
    // to put back.
    if (!hinted_)
      hintBefore_ = TProgram::StatusLine->SavedHint();
    hinted_ = true;
    // Whole units of 1,048,576 bytes: 5,000,000 bytes read shows as 4.
    std::uint64_t mb = bytesRead >> 20;
    // The text searched for is drawn as it is, its ~ too.
    TProgram::StatusLine->SetHintWithKeys(
        "Finding \"" + matcher_->Query().Text + "\": " + std::to_string(mb) + " MB read   ",
        "~Esc~ Stop");
  } catch (const std::bad_alloc&) {
    // The status line keeps what it said.
  }
}

void TFileViewer::Found(std::int64_t from, const TTextMatcher::Result& r) {
  // The job is over; it goes once this returns (it calls this last).
  if (hinted_ && TProgram::StatusLine)
    TProgram::StatusLine->SetHint(hintBefore_);
  hinted_ = false;
  pager_->CountRead(static_cast<std::int64_t>(finding_ ? finding_->BytesRead() : 0));
  // Stopping is no error: the top and any earlier mark stay as they were.
  if (r.verdict == TTextMatcher::Verdict::Stopped)
    return;
  if (r.verdict != TTextMatcher::Verdict::Match) {
    std::string what = "\"" + matcher_->Query().Text + "\"";
    if (r.verdict == TTextMatcher::Verdict::Failed)
      MessageBox("Cannot read the file: " + std::string(std::strerror(r.Error)) + ".",
                 mfError | mfOKButton);
    else if (r.verdict == TTextMatcher::Verdict::LineTooLong)
      MessageBox("Cannot find " + what + ": a line is too long to search.", mfError | mfOKButton);
    else
      MessageBox((from > 0 ? "No more matches of " : "Not found: ") + what + ".",
                 mfInformation | mfOKButton);
    // An earlier mark is kept here too, so Shift+F7 would search from just after it again.
    return;
  }
  const auto at = static_cast<std::int64_t>(r.Offset);
  markAt_ = at;
  // At least one byte, because a length of 0 stands for no mark.
  markLength_ = std::max<std::int64_t>(static_cast<std::int64_t>(r.Length), 1);
  // The match's row a few rows down, so that what leads to it shows too.
  pager_->SeekNear(at, Size.y);
  // Moves up 2 rows in a view of 20, 1 in a view of 6 and none in a view of 3. If the last top
  // held the page back, the match is already lower down.
  if (at < pager_->NextRowStart(pager_->Top()))  // not held back by the end
    pager_->Scroll(-std::min(2, Size.y / 4), Size.y);
  // Must come before the loop: MarkCells needs the new row starts, and SetIndent a widest row that
  // counts the match's own.
  Update();
  // And its cells within the width.
  for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
    int a = 0, b = 0;
    if (MarkCells(y, a, b)) {
      // A match at cell 200 in an 80-column view asks for indent 180, which leaves 20 cells of
      // text before it.
      if (a < indent_ || b > indent_ + Size.x)
        SetIndent(std::max(0, a - Size.x / 4));
      // The first marked row settles the indent, even if the match goes on below.
      break;
    }
  }
  DrawView();
}

void TFileViewer::AskAndFind() {
  TTextQuery query = matcher_ ? matcher_->Query() : TTextQuery{};
  if (!AskFindText(query))
    return;
  std::string error;
  std::shared_ptr<const TTextMatcher> matcher = TTextMatcher::Make(query, &error);
  if (!matcher) {
    // matcher_ is untouched here, so Shift+F7 still repeats the previous search.
    MessageBox("Cannot find that text: " + error + ".", mfError | mfOKButton);
    return;
  }
  FindFrom(std::move(matcher), pager_->Top());
}

void TFileViewer::FindNext() {
  if (!matcher_) {
    AskAndFind();
    return;
  }
  // One byte past the last match's start, not past its end, so overlapping matches are found: "aa"
  // in "aaa" matches at 0 and then at 1. Without a mark the search starts at the top row.
  std::int64_t from = markLength_ > 0 ? markAt_ + 1 : pager_->Top();
  FindFrom(matcher_, from);
}
