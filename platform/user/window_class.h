// A registered window class: system-wide (the platform's controls) or owned
// by the process that registered it.
#pragma once

#include <cstdint>
#include <string>

#include "ce/user.h"

namespace kp::user {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCWSTR menu_name = nullptr;  // a resource number or a text of the program
  std::uint32_t owner_pid = 0;  // 0: a system class
  int windows = 0;              // windows of this class that exist
};

}  // namespace kp::user
