// TrackPopupMenu: the modal menu loop. The pop-up is a topmost window of
// class "#32768" that holds the stylus while it is open; a tap on an item
// chooses it, a tap outside or Escape cancels. Pop-ups inside the menu open
// beside it. Menus taller than the screen scroll with arrow rows.
//
// Tests and the emulator see what is open with shown() and can choose an
// item with choose(), as a tap on it would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ce/menus.h"

namespace kp::user {
class WindowManager;
}

namespace kp::controls {

class MenuTable;

class MenuTracker {
 public:
  MenuTracker(user::WindowManager& wm, MenuTable& menus) : wm_(wm), menus_(menus) {}
  static void register_class(user::WindowManager& wm);
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

  // The chosen command, 0 when cancelled; `shown` is false when the menu
  // could not be opened (bad menu, another menu open, no device thread).
  UINT track(HMENU menu, UINT flags, POINT at, HWND owner, const RECT* exclude, bool& shown);
  bool active() const { return session_ != nullptr && !orphaned(); }
  void cancel();

  struct ShownItem {
    std::u16string text;
    UINT id = 0;
    RECT rect{};  // on the screen; empty when scrolled out of sight
    bool enabled = false;
    bool checked = false;
    bool separator = false;
    bool popup = false;
  };
  struct ShownMenu {
    HWND window = nullptr;
    HMENU menu = nullptr;
    HWND owner = nullptr;
    std::vector<ShownItem> items;
  };
  // The open pop-ups, the first one first.
  std::vector<ShownMenu> shown() const;
  // Acts as a tap on item `index` of the innermost open pop-up.
  bool choose(std::size_t index);

  static constexpr int kItemHeight = 20;
  static constexpr int kSeparatorHeight = 7;
  static constexpr int kArrowHeight = 14;

 private:
  struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<RECT> rows;  // every item's row in the window, unscrolled
    int scroll = 0;          // pixels scrolled
    bool scrolls = false;
    int hot = -1;
    int parent_item = -1;  // the item of the level before that opened this one
  };
  struct Session {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<Level> levels;
    bool done = false;
    UINT chosen = 0;
  };

  LRESULT handle(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  bool open_level(HMENU menu, POINT at, UINT flags, const RECT* exclude, int parent_item);
  void close_levels_after(std::size_t level);
  // The thread in the menu's loop ended inside it (its process was ended)
  // and took the pop-ups with it: the loop never comes back to close the
  // session, so nothing may take it for an open menu.
  bool orphaned() const;
  void finish(UINT chosen);
  void activate(std::size_t level, int item);
  void tap_down(POINT screen);
  void tap_up(POINT screen);
  void key(UINT vk);
  bool locate(POINT screen, std::size_t& level, int& item, int& arrow) const;
  RECT row_on_screen(const Level& l, int item) const;
  int view_top(const Level& l) const;
  int view_bottom(const Level& l) const;
  void paint(HWND h);
  Level* level_of(HWND h);

  user::WindowManager& wm_;
  MenuTable& menus_;
  std::unique_ptr<Session> session_;
};

}  // namespace kp::controls
