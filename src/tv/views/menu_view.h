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

  // Runs the menu until an item is chosen (its command) or it is left (0).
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
  // The index of the item whose hot letter is `ch`, -1 for none.
  int FindItem(char32_t ch) const;
  // The item under a point in this view's coordinates, -1 for none.
  int ItemAt(TPoint local) const;
  bool IsSelectable(int index) const;
  void MoveCurrent(int step);
  // Whether a screen point lies on this menu or one of its parents.
  bool MouseInMenus(TPoint mouse) const;
  bool IsBar() const { return ParentMenu == nullptr; }

  // Set when the run is entered: open the highlighted submenu at once.
  bool OpenAtStart = false;

 private:
  uint16_t RunSubMenu(int index, bool& closeAll);
  // A box left by Left or Right tells its bar to move on; a click outside
  // all menus closes them all.
  enum class Exit { none, closeAll, left, right };
  Exit childExit_ = Exit::none;

  // One run of Execute: the command chosen, whether the run is over, and
  // whether the highlighted submenu opens now and as the highlight moves.
  struct TRun {
    uint16_t result = 0;
    bool done = false;
    bool openNow = false;
    bool autoSelect = false;
  };
  // Ends the run, telling the menu behind this one how.
  void Leave(TRun& run, Exit how);
  // Ends every menu with `command` chosen.
  void Pick(TRun& run, uint16_t command);
  // Runs the highlighted item's submenu and goes on as it was left.
  void OpenHighlighted(TRun& run);
  void MouseEvent(TRun& run, TEvent& e);
  void KeyEvent(TRun& run, TEvent& e);
  // Up, Down, Left and Right: in a bar they move along it or open its box;
  // in a box they move in it or hand the move to the bar.
  void ArrowKey(TRun& run, uint16_t key);
  // A letter, Alt+letter or short-cut key.
  void LetterKey(TRun& run, TEvent& e);
};

}  // namespace tv
