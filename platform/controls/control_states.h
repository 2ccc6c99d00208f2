// Per-window state of a control class: made when the window is created,
// dropped when it goes. Windows that vanish without messages (their
// process ended) are swept out on the next creation.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "ce/user.h"

namespace kp::controls {

template <class State>
class ControlStates {
 public:
  // Shared, so a handler that destroys its own window keeps the state alive
  // until it returns.
  std::shared_ptr<State> get(HWND h) const {
    auto it = states_.find(h);
    return it == states_.end() ? nullptr : it->second;
  }
  std::shared_ptr<State> make(HWND h) {
    sweep();
    auto s = std::make_shared<State>();
    states_[h] = s;
    return s;
  }
  void drop(HWND h) { states_.erase(h); }
  template <class Fn>
  void for_each(Fn&& fn) const {
    for (const auto& [h, s] : states_) fn(h, *s);
  }

 private:
  void sweep() {
    std::erase_if(states_, [](const auto& entry) { return !IsWindow(entry.first); });
  }

  std::unordered_map<HWND, std::shared_ptr<State>> states_;
};

}  // namespace kp::controls
