#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

struct TMenu;

// One entry of a menu: a command item, or a submenu when `subMenu` is set.
// An item with an empty name is a separator line.
struct TMenuItem {
  std::string name;      // with the hot key between ~ marks
  uint16_t command = 0;  // 0 for a submenu
  uint16_t keyCode = 0;  // the short-cut key, 0 for none
  uint16_t helpCtx = 0;
  std::string param;  // the key text shown at the right ("Alt-X")
  std::shared_ptr<TMenu> subMenu;
  bool disabled = false;
};

struct TMenu {
  std::vector<TMenuItem> items;
  int defaultItem = 0;  // the item highlighted when the menu opens
};

TMenuItem NewItem(std::string name,
                  std::string param,
                  uint16_t keyCode,
                  uint16_t command,
                  uint16_t helpCtx = 0);
TMenuItem NewSubMenu(std::string name, uint16_t helpCtx, std::vector<TMenuItem> items);
TMenuItem NewLine();
std::shared_ptr<TMenu> NewMenu(std::vector<TMenuItem> items);

}  // namespace tv
