// The shell's file-change notifications as the programs call them.
#include "ce/storage.h"
#include "kernel/kernel.h"
#include "storage/storage.h"

using kp::kernel::current_kernel;
using kp::storage::Storage;

namespace {
kp::storage::ChangeNotifier& notifier() { return current_kernel().service<Storage>().notifier(); }
}  // namespace

// The window handle is the key and the sole required argument: a null window is what turns into
// ERROR_INVALID_PARAMETER, while a null entry is accepted and watches everything. A call made with
// no current process registers under pid 0.
BOOL SHChangeNotifyRegister(HWND hwnd, SHCHANGENOTIFYENTRY* pshcne) {
  auto* p = kp::kernel::current_process();
  if (!notifier().register_window(hwnd, pshcne, p ? p->id() : 0)) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL SHChangeNotifyDeregister(HWND hwnd) { return notifier().deregister_window(hwnd) ? TRUE : FALSE; }

void SHChangeNotifyFree(FILECHANGENOTIFY* pfcn) {
  if (pfcn) notifier().free(pfcn);
}
