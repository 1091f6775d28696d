#pragma once

#include <string>

#include "tv/views/list_viewer.h"

namespace tv {

class TCollection;

// A one-column-or-more list of the items of a collection. The list box
// shows List but does not own it: whoever hands it over keeps ownership,
// except that NewList destroys the list it replaces.
class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);

  // The item's text when the items are TStringItem; empty otherwise.
  std::string GetText(int item, int maxLen) override;
  // Shows `list` (null for none) from its first item, destroying the list
  // shown before.
  virtual void NewList(TCollection* list);

  TCollection* List = nullptr;
};

}  // namespace tv
