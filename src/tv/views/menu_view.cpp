/*
 * Runs menus modally: one event loop serves both the bar and the boxes it drops. HandleEvent turns
 * a click, Alt+letter or cmMenu into a call of Execute, which reads events until its run is marked
 * done. An open submenu is a nested Execute in a child box, so the call stack mirrors the chain of
 * open menus. A level reports back in two ways: the command it returns, 0 for none, and the
 * childExit_ it writes in its parent. Events that a level cannot use itself are put back before it
 * leaves, for the level behind it or the program to read.
 */
#include "tv/views/menu_view.h"

#include <cwctype>
#include <utility>

#include "tv/core/text.h"
#include "tv/views/group.h"
#include "tv/views/hot_key.h"
#include "tv/views/menu_box.h"

namespace tv {

namespace {

// Normal, disabled, short-cut, selected, selected disabled, selected short-cut.
constexpr uint8_t kPalette[] = {2, 3, 4, 5, 6, 7};

}  // namespace

TMenuView::TMenuView(const TRect& bounds, std::shared_ptr<TMenu> menu, TMenuView* parent)
    : TView(bounds), Menu(std::move(menu)), ParentMenu(parent) {
  EventMask |= evBroadcast;
}

TPalette TMenuView::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

// With no item highlighted the question goes up the chain of parents, ending at the outermost
// menu's own HelpCtx.
uint16_t TMenuView::GetHelpCtx() {
  if (Menu && Current >= 0 && Current < static_cast<int>(Menu->items.size()))
    return Menu->items[Current].helpCtx;
  return ParentMenu ? ParentMenu->GetHelpCtx() : HelpCtx;
}

// Only separators and indexes out of range fail here. A disabled item passes, so it can be
// highlighted, and whoever picks a command must test `disabled` separately.
bool TMenuView::IsSelectable(int index) const {
  return Menu && index >= 0 && index < static_cast<int>(Menu->items.size()) &&
         !Menu->items[index].name.empty();
}

void TMenuView::MoveCurrent(int step) {
  int n = Menu ? static_cast<int>(Menu->items.size()) : 0;
  if (n == 0)
    return;
  // With no highlight, the start is chosen so that the first step lands on an end. Among 4 items,
  // step 1 goes from -1 to 0, and step -1 goes from 0 to ((0 - 1) % 4 + 4) % 4 = 3.
  int i = Current < 0 ? (step > 0 ? -1 : 0) : Current;
  // At most n steps, so a menu of nothing but separators ends the search and leaves Current as it
  // was.
  for (int k = 0; k < n; ++k) {
    i = ((i + step) % n + n) % n;
    if (IsSelectable(i)) {
      Current = i;
      return;
    }
  }
}

int TMenuView::FindItem(char32_t ch) const {
  if (!Menu || !ch)
    return -1;
  // tv::HotKey gives the letter in upper case, so the typed one must match that.
  ch = static_cast<char32_t>(std::towupper(static_cast<wint_t>(ch)));
  for (int i = 0; i < static_cast<int>(Menu->items.size()); ++i)
    if (IsSelectable(i) && !Menu->items[i].disabled && tv::HotKey(Menu->items[i].name) == ch)
      return i;
  return -1;
}

int TMenuView::ItemAt(TPoint local) const {
  if (!Menu)
    return -1;
  for (int i = 0; i < static_cast<int>(Menu->items.size()); ++i)
    if (GetItemRect(i).Contains(local))
      return i;
  return -1;
}

bool TMenuView::MouseInMenus(TPoint mouse) const {
  return MouseInView(mouse) || (ParentMenu && ParentMenu->MouseInMenus(mouse));
}

const TMenuItem* TMenuView::HotKey(uint16_t keyCode) const {
  struct Finder {
    static const TMenuItem* In(const TMenu* menu, uint16_t key) {
      if (!menu)
        return nullptr;
      for (const TMenuItem& item : menu->items) {
        // A submenu entry is searched for its items' keys; its own keyCode and disabled flag are
        // not looked at.
        if (item.subMenu) {
          if (const TMenuItem* found = In(item.subMenu.get(), key))
            return found;
        } else if (item.keyCode && item.keyCode == key && !item.disabled) {
          return &item;
        }
      }
      return nullptr;
    }
  };
  return keyCode ? Finder::In(Menu.get(), keyCode) : nullptr;
}

// Needs a valid index. Blocks until the box is done and returns its command; closeAll tells a
// dismissal of the whole chain from a plain step back, as both can return 0.
uint16_t TMenuView::RunSubMenu(int index, bool& closeAll) {
  closeAll = false;
  const TMenuItem& item = Menu->items[index];
  if (!Owner || !item.subMenu)
    return 0;
  TRect r = GetItemRect(index);
  // A bar drops its boxes below the item; a box opens a nested one beside it.
  TPoint at = IsBar() ? TPoint{r.a.x, r.b.y} : TPoint{r.b.x, r.a.y};
  // The item's rectangle is local to this view, but the box is inserted in the owner. A box at (5,
  // 3) whose item ends at x 19 in row 2 opens the nested one at (24, 5).
  at += Origin;
  TRect limits = Owner->GetExtent();
  TRect bounds = TMenuBox::BoxRect(TRect(at, at), *item.subMenu, limits);
  auto* box = new TMenuBox(bounds, item.subMenu, this);
  // Cleared before the box runs, since the box overwrites it through ParentMenu as it leaves.
  childExit_ = Exit::none;
  Owner->Insert(box);
  uint16_t command = box->Execute();
  Owner->Remove(box);
  delete box;
  closeAll = childExit_ == Exit::closeAll;
  return command;
}

void TMenuView::Leave(TRun& run, Exit how) {
  if (ParentMenu)
    ParentMenu->childExit_ = how;
  run.done = true;
}

// Every level that gets closeAll from its child calls this in turn, so the command climbs
// unchanged to the outermost Execute.
void TMenuView::Pick(TRun& run, uint16_t command) {
  run.result = command;
  Leave(run, Exit::closeAll);
}

void TMenuView::OpenHighlighted(TRun& run) {
  run.openNow = false;
  bool closeAll = false;
  uint16_t command = RunSubMenu(Current, closeAll);
  if (command || closeAll) {
    Pick(run, command);
    return;
  }
  Exit how = childExit_;
  childExit_ = Exit::none;
  // Left or Right in a box under the bar: the highlight moves to the neighbour and openNow makes
  // the loop drop that box before it waits for another event.
  if (how == Exit::left || how == Exit::right) {
    MoveCurrent(how == Exit::left ? -1 : 1);
    run.openNow = true;
  } else if (IsBar()) {
    run.autoSelect = false;  // Esc in a box goes back to the bar
  }
  DrawView();
}

void TMenuView::MouseEvent(TRun& run, TEvent& e) {
  if (MouseInView(e.mouse.where)) {
    int i = ItemAt(MakeLocal(e.mouse.where));
    if (IsSelectable(i) && i != Current) {
      Current = i;
      DrawView();
    }
    if (!IsSelectable(i))
      return;
    const TMenuItem& item = Menu->items[i];
    if (item.subMenu) {
      // A press or release on a submenu opens it; mere movement does so only once boxes are
      // opening by themselves.
      if (e.what != evMouseMove || run.autoSelect) {
        run.autoSelect = true;
        run.openNow = true;
      }
    } else if (e.what == evMouseUp && !item.disabled) {
      Pick(run, item.command);
    }
  } else if (ParentMenu && ParentMenu->MouseInMenus(e.mouse.where)) {
    // The menu behind this one takes the mouse from here.
    if (e.what != evMouseUp) {
      PutEvent(e);
      Leave(run, Exit::none);
    }
  } else if (e.what == evMouseDown) {
    Leave(run, Exit::closeAll);  // a click outside every menu closes them
  }
}

void TMenuView::ArrowKey(TRun& run, uint16_t key) {
  if (key == kbUp || key == kbDown) {
    if (IsBar()) {
      run.autoSelect = true;
      run.openNow = true;
    } else {
      MoveCurrent(key == kbUp ? -1 : 1);
      DrawView();
    }
  } else if (IsBar()) {
    MoveCurrent(key == kbLeft ? -1 : 1);
    run.openNow = run.autoSelect;
    DrawView();
  } else if (ParentMenu && ParentMenu->IsBar()) {
    Leave(run, key == kbLeft ? Exit::left : Exit::right);
  } else if (key == kbLeft) {
    // In a box nested deeper, Left closes just that box and Right does nothing.
    Leave(run, Exit::none);
  }
}

void TMenuView::LetterKey(TRun& run, TEvent& e) {
  uint16_t key = e.keyDown.keyCode;
  char alt = GetAltChar(key);
  char32_t ch = alt ? static_cast<char32_t>(alt) : e.keyDown.text;
  int i = FindItem(ch);
  // Each level without a match repeats this, so the key travels outward one menu at a time. The
  // outermost has no parent and goes on to the short-cuts.
  if (i < 0 && alt && ParentMenu) {
    // Alt+letter of another submenu: the bar opens that one.
    PutEvent(e);
    Leave(run, Exit::none);
    return;
  }
  if (i >= 0) {
    Current = i;
    DrawView();
    const TMenuItem& item = Menu->items[i];
    if (item.subMenu) {
      run.autoSelect = true;
      run.openNow = true;
    } else {
      // No test for disabled is needed, as FindItem passes over such items.
      Pick(run, item.command);
    }
    return;
  }
  // A short-cut of any item of the whole menu, from the bar down.
  const TMenuView* top = this;
  while (top->ParentMenu)
    top = top->ParentMenu;
  if (const TMenuItem* item = top->HotKey(key))
    Pick(run, item->command);
}

void TMenuView::KeyEvent(TRun& run, TEvent& e) {
  uint16_t key = e.keyDown.keyCode;
  if (key == kbUp || key == kbDown || key == kbLeft || key == kbRight) {
    ArrowKey(run, key);
  } else if (key == kbHome || key == kbEnd) {
    // Dropping the highlight first lets MoveCurrent start from an end and skip separators there.
    Current = -1;
    MoveCurrent(key == kbHome ? 1 : -1);
    DrawView();
  } else if (key == kbEnter) {
    if (IsSelectable(Current)) {
      const TMenuItem& item = Menu->items[Current];
      if (item.subMenu) {
        run.autoSelect = true;
        run.openNow = true;
      } else if (!item.disabled) {
        Pick(run, item.command);
      }
    }
  } else if (key == kbEsc) {
    Leave(run, Exit::none);
  } else {
    LetterKey(run, e);
  }
}

uint16_t TMenuView::Execute() {
  TRun run;
  run.autoSelect = OpenAtStart;  // in the bar, boxes open as the highlight moves
  run.openNow = OpenAtStart;
  // Used up by this run, so that the next one does not open a box unasked.
  OpenAtStart = false;
  // A highlight set by HandleEvent is kept; otherwise the default item is tried, then the first
  // one that is not a separator.
  if (!IsSelectable(Current)) {
    Current = Menu ? Menu->defaultItem : -1;
    if (!IsSelectable(Current))
      MoveCurrent(1);
  }
  // The terminal's cursor follows the highlight while the menu runs.
  TView* cursorBefore = CursorOwner;
  CursorOwner = this;
  // Restores the former owner on leaving the function; for a nested box that is the menu that
  // opened it.
  struct GiveBack {
    TView* before;
    ~GiveBack() { CursorOwner = before; }
  } giveBack{cursorBefore};
  DrawView();

  while (!run.done) {
    if (run.openNow && IsSelectable(Current) && Menu->items[Current].subMenu) {
      OpenHighlighted(run);
      continue;
    }
    // Without a submenu under the highlight the request lapses, or it would fire later when the
    // highlight reached one.
    run.openNow = false;

    TEvent e;
    GetEvent(e);
    switch (e.what) {
      case evMouseDown:
      case evMouseMove:
      case evMouseUp:
        MouseEvent(run, e);
        break;
      case evKeyDown:
        KeyEvent(run, e);
        break;
      case evCommand:
        // Keys of the status line (F10, Alt+X) close the menus; the command
        // goes on unless it was the one that opens them.
        if (e.message.command != cmMenu)
          PutEvent(e);
        Leave(run, Exit::closeAll);
        break;
      default:
        break;
    }
  }

  if (IsBar())
    Current = -1;
  DrawView();
  return run.result;
}

void TMenuView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!Menu)
    return;
  auto run = [&](TEvent& e) {
    ClearEvent(e);
    uint16_t command = Execute();
    if (command)
      PutMessage(evCommand, command);
  };
  switch (event.what) {
    case evMouseDown:
      // The press goes back in the queue so that Execute reads it as its first event and
      // highlights or opens the item under the mouse.
      PutEvent(event);
      run(event);
      break;
    case evKeyDown: {
      if (char alt = GetAltChar(event.keyDown.keyCode)) {
        int i = FindItem(static_cast<char32_t>(alt));
        if (i >= 0) {
          Current = i;
          OpenAtStart = Menu->items[i].subMenu != nullptr;
          // A command directly in the bar needs no menu run: the key event becomes the command in
          // place and stays uncleared for other views to handle.
          if (!OpenAtStart) {
            uint16_t command = Menu->items[i].command;
            Current = -1;
            event.what = evCommand;
            event.message.command = command;
            event.message.infoPtr = nullptr;
            break;
          }
          run(event);
          break;
        }
      }
      if (const TMenuItem* item = HotKey(event.keyDown.keyCode)) {
        event.what = evCommand;
        event.message.command = item->command;
        event.message.infoPtr = nullptr;
      }
      break;
    }
    case evCommand:
      if (event.message.command == cmMenu) {
        Current = Menu->defaultItem;
        OpenAtStart = false;
        run(event);
      }
      break;
    default:
      break;
  }
}

}  // namespace tv
