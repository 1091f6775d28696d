#pragma once

#include <memory>

#include "tv/views/menu.h"
#include "tv/views/view.h"

namespace tv {

// What menu bars and drop-down boxes share: the modal run that lets the
// user pick an item with keys or the mouse.
class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent = nullptr);

  uint16_t Execute() override;
  void HandleEvent(TEvent& event) override;
  TPalette GetPalette() const override;
  uint16_t GetHelpCtx() override;
  // The item whose short-cut key is `keyCode`, in this menu and below.
  const TMenuItem* HotKey(uint16_t keyCode) const;

  // Where item `index` is drawn, in this view's coordinates.
  virtual TRect GetItemRect(int index) const = 0;

  std::shared_ptr<TMenu> Menu;
  TMenuView* ParentMenu = nullptr;
  int Current = -1;  // the highlighted item, -1 for none

 protected:
  virtual TMenuView* NewSubView(const TRect& bounds, std::shared_ptr<TMenu> menu,
                                TMenuView* parent);
  int FindItem(char32_t ch) const;
  int ItemAt(TPoint local) const;
  bool MouseInOwner(TPoint mouse) const;
  bool MouseInMenus(TPoint mouse) const;
  TMenuView* TopMenu();
  void TrackMouse(const TEvent& event, bool& mouseActive);
  void NextItem();
  void PrevItem();
  bool UpdateMenu(TMenu* menu);  // true when a command state changed
};

}  // namespace tv
