// Worker threads: AfxBeginThread starts a function on a thread of the
// program at the given priority. The flags go to CreateThread (the device
// starts every thread at once, so CREATE_SUSPENDED does not hold it).
// The CWinThread object goes by itself when the thread ends
// (m_bAutoDelete, as set at the start); nobody has to wait for it.
#pragma once

#include "ce/kernel.h"

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread {
 public:
  CWinThread(AFX_THREADPROC proc, LPVOID param) : proc_(proc), param_(param) {}
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;

  int GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
  BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
  DWORD ResumeThread() { return ::ResumeThread(m_hThread); }

 private:
  friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, SECURITY_ATTRIBUTES*);
  static DWORD entry(LPVOID self);
  AFX_THREADPROC proc_;
  LPVOID param_;
};

// Null when the thread could not be started.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stack_size = 0, DWORD create_flags = 0, SECURITY_ATTRIBUTES* security = nullptr);
