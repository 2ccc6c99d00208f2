// Waits, handles, mutexes and events as the programs call them.
#include "base/text.h"
#include "ce/kernel.h"
#include "kernel/kernel.h"
#include "kernel/sync_objects.h"

using namespace kp::kernel;

namespace {

std::uint32_t owner_pid() {
  Process* p = current_process();
  return p ? p->id() : 0;
}

std::shared_ptr<KernelObject> object_of(Kernel& k, HANDLE h) {
  // This is the value GetCurrentProcess returns. It is not in the handle table, so it must be
  // caught before the lookup.
  if (reinterpret_cast<std::uintptr_t>(h) == 0x42) {
    Process* p = current_process();
    return p ? k.find_process(p->id()) : nullptr;
  }
  return k.handles().get(h);
}

}  // namespace

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  Kernel& k = current_kernel();
  // The local reference keeps the object alive while the thread is blocked, even if another thread
  // closes the handle meanwhile.
  auto obj = object_of(k, hHandle);
  if (!obj) {
    set_last_error(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return k.wait(obj, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  Kernel& k = current_kernel();
  if (nCount == 0 || !lpHandles) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  // Every handle is resolved before the wait starts, so one bad handle fails the call without
  // taking any of the objects.
  for (DWORD i = 0; i < nCount; ++i) {
    auto obj = object_of(k, lpHandles[i]);
    if (!obj) {
      set_last_error(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(obj));
  }
  return k.wait_any(objects, bWaitAll != FALSE, dwMilliseconds);
}

BOOL CloseHandle(HANDLE hObject) {
  Kernel& k = current_kernel();
  // Removing the entry drops only the table's reference. The object is destroyed on return if
  // nothing else holds it.
  auto obj = k.handles().remove(hObject);
  if (!obj) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL bInitialOwner, LPCWSTR lpName) {
  Kernel& k = current_kernel();
  auto [mutex, existed] = k.open_mutex(std::u16string(kp::text::view(lpName)));
  // Only the call that creates the mutex can get it at once. A caller that opens an existing one
  // must wait for it, whatever bInitialOwner says. Ownership is taken through the same hook that a
  // successful wait uses.
  if (bInitialOwner && !existed) {
    if (Thread* self = current_thread()) mutex->on_wait_satisfied(*self);
  }
  HANDLE h = k.handles().insert(mutex, owner_pid());
  // An existing mutex still yields a valid new handle, so this code is the only way for the caller
  // to tell the two cases apart.
  set_last_error(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReleaseMutex(HANDLE hMutex) {
  Kernel& k = current_kernel();
  auto m = k.handles().get_as<MutexObject>(hMutex);
  Thread* self = current_thread();
  if (!m || !self) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!m->release(*self)) {
    set_last_error(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL bManualReset, BOOL bInitialState, LPCWSTR) {
  Kernel& k = current_kernel();
  return k.handles().insert(std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE),
                            owner_pid());
}

BOOL SetEvent(HANDLE hEvent) {
  // get_as checks the object's type, so a handle to something other than an event fails just like
  // an unknown one.
  auto e = current_kernel().handles().get_as<EventObject>(hEvent);
  if (!e) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->set();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  auto e = current_kernel().handles().get_as<EventObject>(hEvent);
  if (!e) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->reset();
  return TRUE;
}
