#include "ce/afx/c_win_thread.h"

#include "framework_state.h"

void kp::afx::UnstartedThreadDeleter::operator()(CWinThread* thread) const {
  thread->m_hThread = nullptr;
  delete thread;
}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

DWORD CWinThread::entry(LPVOID self) {
  auto* t = static_cast<CWinThread*>(self);
  // Running now: the object is its own.
  if (auto* framework = kp::afx::state_if_any()) {
    const auto unstarted = framework->unstarted_threads.find(t);
    if (unstarted != framework->unstarted_threads.end()) {
      unstarted->second.release();
      framework->unstarted_threads.erase(unstarted);
    }
  }
  // The object goes with the thread however the thread ends: also when the
  // end of its process unwinds it from inside its function.
  struct AutoDelete {
    CWinThread* t;
    ~AutoDelete() {
      if (t->m_bAutoDelete) delete t;
    }
  } goes{t};
  return t->proc_(t->param_);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stack_size, DWORD create_flags,
                           SECURITY_ATTRIBUTES* security) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& unstarted = kp::afx::state().unstarted_threads;
  auto* t = new CWinThread(proc, param);
  unstarted.emplace(t, std::unique_ptr<CWinThread, kp::afx::UnstartedThreadDeleter>(t));
  DWORD id = 0;
  t->m_hThread = CreateThread(security, stack_size, &CWinThread::entry, t, create_flags, &id);
  if (!t->m_hThread) {
    unstarted.erase(t);
    return nullptr;
  }
  t->m_nThreadID = id;
  // The new thread runs only once this one gives up the processor, so it
  // starts at the priority asked.
  ::SetThreadPriority(t->m_hThread, priority);
  return t;
}
