#include "rom/shell/launcher.h"

#include <string>

#include "ce/aygshell.h"
#include "ce/kernel.h"
#include "ce/user.h"

namespace kp::rom {

bool launch(std::u16string_view path, std::u16string_view arguments) {
  const std::u16string file(path);
  const std::u16string parameters(arguments);
  SHELLEXECUTEINFO info{};
  info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  info.lpVerb = u"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOW;
  return ShellExecuteEx(&info) != FALSE;
}

}  // namespace kp::rom
