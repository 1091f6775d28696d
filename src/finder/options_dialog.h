#pragma once

#include <memory>
#include <string>

#include "search/query/search_options.h"
#include "tv/views/dialog.h"

class TFinderModel;

namespace tv {
class TInputLine;
class TCheckBoxes;
class TRadioButtons;
}  // namespace tv

// Find with options: the masks, the directories left out, the text inside
// files (with case and regular expression), the size, the date, the kind,
// whether hidden directories are entered, whether the search stays on one
// file system, and how deep it goes. Search checks every field and says which one
// is wrong; the dialog stays open until they are right or it is cancelled.
class TOptionsDialog : public tv::TDialog {
 public:
  TOptionsDialog(const std::string& masks, const TSearchOptions& options);

  bool Valid(uint16_t command) override;

  // What the fields say; false with the reason in `why` and the field
  // focused when one says nothing that can be searched for.
  bool Read(std::string& masks, TSearchOptions& options, std::string& why);

  tv::TInputLine* Masks = nullptr;
  tv::TInputLine* LeaveOut = nullptr;
  tv::TInputLine* Text = nullptr;
  tv::TCheckBoxes* TextFlags = nullptr;  // match case, regular expression
  tv::TInputLine* MinSize = nullptr;
  tv::TInputLine* MaxSize = nullptr;
  tv::TInputLine* Days = nullptr;
  tv::TInputLine* FromDay = nullptr;
  tv::TInputLine* ToDay = nullptr;
  tv::TRadioButtons* Kind = nullptr;  // both, files, directories
  tv::TCheckBoxes* Hidden = nullptr;
  tv::TCheckBoxes* OneFileSystem = nullptr;
  tv::TInputLine* Depth = nullptr;
  // Walk the disk even where an index holds the directory.
  tv::TCheckBoxes* NoIndex = nullptr;

 private:
  // The matcher made for the text last read, which the options read take.
  std::shared_ptr<const TTextMatcher> checked_;
};

// Asks for the options, starting from those `model` holds (the first time:
// "*.txt" and none), and on Search gives them to `model` and opens the
// finder on it, listing at once. The options hold for every later search
// of the model and are offered again the next time. False when the
// options were cancelled and no finder opened.
bool OpenFindWithOptions(TFinderModel& model);
