// The dialog manager: making dialogs from layouts, their modal loops, the
// keyboard interface (Enter, Escape, Tab, arrows) and the default push
// button that follows the focus.
#pragma once

#include <functional>
#include <memory>

#include "controls/control_states.h"
#include "controls/dialog_layout.h"
#include "controls/dialog_state.h"

namespace kp::user {
class WindowManager;
}

namespace kp::controls {

class DialogManager {
 public:
  explicit DialogManager(user::WindowManager& wm) : wm_(wm) {}

  // Makes the dialog, its controls and its font and sends WM_INITDIALOG;
  // shows it when the layout has WS_VISIBLE. Null (with the last error set)
  // when the window or one of its controls cannot be made.
  HWND create(HINSTANCE instance, const DialogLayout& layout, HWND parent, DLGPROC proc, LPARAM param);
  // Runs the modal loop of a made dialog until EndDialog (or until
  // `keep_going` says no); the owner is disabled meanwhile. Destroys the
  // dialog and returns its result.
  INT_PTR run_modal(HWND dialog, HWND owner, const std::function<bool()>& keep_going = {});
  bool end(HWND dialog, INT_PTR result);

  std::shared_ptr<DialogState> state(HWND dialog) const { return states_.get(dialog); }
  // The dialog a control belongs to: the nearest ancestor that is a dialog.
  HWND dialog_of(HWND control) const;

  bool is_dialog_message(HWND dialog, const MSG& msg);
  // A control of a dialog took the focus: the default push button follows.
  void focus_moved(HWND control);
  void set_default_id(HWND dialog, int id);

  // The class procedure's own handling (DefDlgProc).
  LRESULT default_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

 private:
  void press(HWND dialog, int id);
  void restore_focus(DialogState& s);
  HWND first_tab_stop(HWND dialog) const;
  // Whether the window has been visible at some time.
  bool shown_before(HWND dialog) const;
  bool caption_ok_hit(HWND dialog, LPARAM client_point) const;
  void track_default(DialogState& s, HWND focus);

  user::WindowManager& wm_;
  ControlStates<DialogState> states_;
};

}  // namespace kp::controls
