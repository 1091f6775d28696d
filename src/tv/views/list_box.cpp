/*
 * Feeds a list viewer with the texts of a collection, whose count becomes the viewer's range.
 */
#include "tv/views/list_box.h"

#include "tv/core/collection.h"
#include "tv/core/string_item.h"

namespace tv {

TListBox::TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar)
    : TListViewer(bounds, numCols, nullptr, vScrollBar) {
  SetRange(0);
}

std::string TListBox::GetText(int item, int) {
  if (!List || item < 0 || item >= List->Count())
    return {};
  if (auto* s = dynamic_cast<TStringItem*>(List->At(item)))
    return s->Text;
  return {};
}

void TListBox::NewList(TCollection* list) {
  // Handing over the list already shown must not destroy it; its items are then counted again.
  if (list != List)
    delete List;
  List = list;
  SetRange(List ? List->Count() : 0);
  if (Range > 0)
    FocusItem(0);
  DrawView();
}

}  // namespace tv
