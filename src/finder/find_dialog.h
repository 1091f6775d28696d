#pragma once
// The finder's views. Its parts:
//   find_dialog      (here) the dialog: the mask line, the list, the
//                    buttons and the counter
//   file_list_box    the list of found files; it starts the search and the
//                    printout and opens the windows for a chosen line
//   count_view       the record counter
//   print_file_list  asks, then prints the list's printout to LPT1
// How data flows: the finder's model (search/finder_model) owns the list,
// the running search, its count, its problems and the lines shown (the
// order chosen and the filter). List (or Enter) sends cmListFiles, and the
// dialog has the list box ask the model to search the mask line's text;
// the event loop serves the running search, and the list box,
// told by the model, broadcasts cmShowSearchDir (the dialog's title
// follows the directory searched) and cmCountChanged (the counter shows
// the model's count), and shows the sorted list once the search is over.

#include <string>

#include "search/model/finder_model.h"
#include "tv/views/dialog.h"

class TCountView;
class TFileListBox;
class TFilterLine;
namespace tv {
class TInputLine;
}

// The finder: the mask to edit, the list of found files, and the List,
// Print and Cancel buttons. Its title follows the directory searched.
class TFindDialog : public tv::TDialog, private TFinderModel::TWatcher {
 public:
  static constexpr int kMaskMax = 44;
  // The size it opens at, and its least.
  static constexpr int kWidth = 62;
  static constexpr int kHeight = 15;

  // Shows `model` (which outlives the dialog), or a model of its own.
  TFindDialog(const std::string& title, const std::string& mask, TFinderModel* model = nullptr);
  ~TFindDialog() override;

  void HandleEvent(tv::TEvent& event) override;
  void SizeLimits(tv::TPoint& min, tv::TPoint& max) override;
  // The directory searched, shortened from the left where it is long: its
  // tail is where the search stands. The options that are on and an order
  // other than the finder's own follow it in brackets.
  std::string GetTitle(int maxSize) const override;
  // What follows the directory in the title: " [text "x", files; newest
  // first]", "" with no options and the finder's own order.
  std::string TitleNotes() const;

  tv::TInputLine* MaskLine = nullptr;
  TFileListBox* FileListBox = nullptr;
  TFilterLine* FilterLine = nullptr;
  TCountView* Counter = nullptr;
  tv::TView* CounterCaption = nullptr;

 private:
  // A search that ends with the mask as it was searched leaves the mask
  // selected, as the dialog opens: what is typed next replaces it. A mask
  // edited while the search ran is left as the user has it.
  void FinderChanged(unsigned what) override;
  // The filter line shows while there is a filter, and the counter takes
  // its caption's room for "N of M".
  void ShowFilter();

  // A key or a click came since the last search began: the focus stays
  // where the user has it when the search's first lines show. The
  // screen's thread only.
  bool userActed_ = false;
};

// Builds the finder on the current directory with `mask`, runs it until it
// is closed, and destroys it. With `memory`, the finder remembers: once it
// has searched, a new finder opens with the last mask, its list, title and
// count, until a new search replaces them. With `listAtOnce` it opens on
// `mask` and lists its files at once, as if List were pressed. A finder
// closed zoomed has the next one open zoomed.
void OpenFindDialog(const std::string& mask,
                    TFinderModel* memory = nullptr,
                    bool listAtOnce = false);

// Registers the stream types of the finder's views.
void RegisterFinder();
