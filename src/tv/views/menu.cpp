/*
 * Builds menu trees from the inside out: items are made first, then gathered by value into a
 * shared TMenu that a submenu item or a menu view holds.
 */
#include "tv/views/menu.h"

#include <utility>

namespace tv {

TMenuItem NewItem(std::string name,
                  std::string param,
                  uint16_t keyCode,
                  uint16_t command,
                  uint16_t helpCtx) {
  TMenuItem item;
  item.name = std::move(name);
  item.param = std::move(param);
  item.keyCode = keyCode;
  item.command = command;
  item.helpCtx = helpCtx;
  return item;
}

TMenuItem NewSubMenu(std::string name, uint16_t helpCtx, std::vector<TMenuItem> items) {
  TMenuItem item;
  item.name = std::move(name);
  item.helpCtx = helpCtx;
  // Copies of the item share this one TMenu, and command keeps its 0.
  item.subMenu = NewMenu(std::move(items));
  return item;
}

TMenuItem NewLine() {
  return TMenuItem{};
}

std::shared_ptr<TMenu> NewMenu(std::vector<TMenuItem> items) {
  auto menu = std::make_shared<TMenu>();
  menu->items = std::move(items);
  return menu;
}

}  // namespace tv
