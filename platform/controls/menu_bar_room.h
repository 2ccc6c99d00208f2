// The Pocket PC menu bars ("menu_worker" windows): one per owner window, at
// the bottom of the screen. Menu buttons open a pop-up of the bar's menu
// above the bar; toolbar buttons send WM_COMMAND to the owner. The bar can
// be cleared and filled again while it is shown.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ce/menubar.h"
#include "controls/control_states.h"

namespace kp::user {
class WindowManager;
}

namespace kp::controls {

class ResourceStore;
class MenuTable;
class MenuTracker;

struct MenuBarButton {
  enum class Kind { Menu, Tool, Gap };
  Kind kind = Kind::Tool;
  UINT command = 0;     // toolbar buttons
  int popup_index = -1;  // menu buttons: the pop-up's position in the bar's menu
  std::u16string text;   // menu buttons
  int image = -1;        // toolbar buttons: index into the bar's images
  bool enabled = true;
  bool checked = false;
  bool hidden = false;
  bool pressed = false;
  RECT rect{};  // in the bar
};

struct MenuBarState {
  HWND owner = nullptr;
  HMENU menu = nullptr;
  bool owns_menu = false;
  std::vector<MenuBarButton> buttons;
  struct Image {
    HICON normal = nullptr;
    HICON disabled = nullptr;
  };
  std::vector<Image> images;
  SIZE button{23, 21};
  SIZE image{16, 15};
  int pressed = -1;  // the toolbar button held down
  bool custom_back = false;
  COLORREF back = 0;
};

class MenuBarRoom {
 public:
  MenuBarRoom(user::WindowManager& wm, ResourceStore& resources, MenuTable& menus, MenuTracker& tracker)
      : wm_(wm), resources_(resources), menus_(menus), tracker_(tracker) {}
  static void register_class(user::WindowManager& wm);
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

  // Makes the owner's bar, replacing one it had. SHCMBF_HIDDEN keeps it hidden.
  HWND create(HWND owner, DWORD flags, COLORREF back = 0);
  HWND find(HWND owner) const;
  std::shared_ptr<MenuBarState> state(HWND bar) const { return states_.get(bar); }

  // Every button and the menu go.
  void clear(HWND bar);
  // Menu buttons for the pop-ups of a menu resource, or of a menu the bar
  // takes over; returns the bar's menu.
  HMENU insert_menu(HWND bar, HINSTANCE instance, int menu_id);
  HMENU take_menu(HWND bar, HMENU menu);
  // Images from a bitmap resource, `count` pictures of cx x cy side by side;
  // returns the index of the first, or -1.
  int add_bitmap(HWND bar, HINSTANCE instance, int bitmap_id, int count, int cx, int cy);
  // Toolbar buttons for the commands (0 is a gap), using the images from
  // `first_image` on in order.
  bool add_buttons(HWND bar, std::span<const UINT> commands, int first_image);
  // A toolbar resource: its commands with the images of its bitmap.
  bool load_toolbar(HWND bar, HINSTANCE instance, int toolbar_id);
  void set_sizes(HWND bar, SIZE button, SIZE image);
  MenuBarButton* button(HWND bar, UINT command);

  // The owner is going: its bar goes with it.
  void owner_destroyed(HWND owner);

  struct ShownButton {
    MenuBarButton::Kind kind = MenuBarButton::Kind::Tool;
    std::u16string text;
    UINT command = 0;
    RECT rect{};  // on the screen
    bool enabled = false;
    bool checked = false;
  };
  // The visible buttons of the bar, left to right, for tests and the emulator.
  std::vector<ShownButton> buttons(HWND bar) const;

 private:
  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void layout(HWND h, MenuBarState& s);
  void place(HWND h);
  void paint(HWND h, MenuBarState& s);
  int hit(const MenuBarState& s, POINT p) const;
  void open_menu(HWND h, MenuBarState& s, int index);
  void release(MenuBarState& s);

  user::WindowManager& wm_;
  ResourceStore& resources_;
  MenuTable& menus_;
  MenuTracker& tracker_;
  ControlStates<MenuBarState> states_;
  std::map<HWND, HWND> by_owner_;
};

}  // namespace kp::controls
