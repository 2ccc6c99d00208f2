// Processes, threads, waits, synchronisation, time, modules and libraries.
#pragma once

#include "types.h"

// CreateProcessW fills this in. Both handles belong to the caller, and each needs its own
// CloseHandle even when only the process is of interest. The two ids are plain numbers that need
// no closing; OpenProcess turns dwProcessId back into a handle.
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

struct STARTUPINFOW {
  DWORD cb;
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};

// Five DWORDs take 20 bytes and 128 two-byte characters take 256, which gives the 276 of
// OSVERSIONINFO_DEVICE_SIZE. The caller sets dwOSVersionInfoSize before GetVersionExW, so a change
// to the fields or to the width of WCHAR breaks that agreement.
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;  // 276 on the device
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using OSVERSIONINFO = OSVERSIONINFOW;
#define VER_PLATFORM_WIN32_CE 3
#define OSVERSIONINFO_DEVICE_SIZE 276u

// Biases are minutes to add to local time to reach UTC, so zones east of Greenwich are negative.
// One hour east has Bias -60; with DaylightBias -60 the summer total is -120, so 14:00 local is
// 12:00 UTC.
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
using FARPROC = void (*)();

// A wait for any one of several handles returns this plus the index of the handle that ended it,
// so the third handle gives 2. An abandoned mutex adds its index to WAIT_ABANDONED in the same
// way, giving 0x82.
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
// This is 259, delivered through the same output as a real exit code. A thread that itself ends
// with 259 looks as if it were still running, so a wait with a timeout of 0 is the dependable
// test.
#define STILL_ACTIVE 0x00000103u

#define CREATE_SUSPENDED 0x00000004u

// A smaller number is more urgent here, so raising a thread from normal to highest goes from 3
// down to 1.
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7

// Processes
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                    SECURITY_ATTRIBUTES* lpProcessAttributes,
                    SECURITY_ATTRIBUTES* lpThreadAttributes, BOOL bInheritHandles,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                    STARTUPINFOW* lpStartupInfo, PROCESS_INFORMATION* lpProcessInformation);
[[noreturn]] void ExitProcess(UINT uExitCode);
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();
DWORD GetCurrentThreadId();
HANDLE GetCurrentThread();
DWORD GetProcessIdOfHandle(HANDLE hProcess);
#define PROCESS_TERMINATE 0x0001u
#define PROCESS_ALL_ACCESS 0x001F0FFFu
#define SYNCHRONIZE 0x00100000u

// Threads
HANDLE CreateThread(SECURITY_ATTRIBUTES* lpThreadAttributes, DWORD dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId);
[[noreturn]] void ExitThread(DWORD dwExitCode);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
DWORD ResumeThread(HANDLE hThread);
void Sleep(DWORD dwMilliseconds);

// Waits and objects
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds);
BOOL CloseHandle(HANDLE hObject);
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);
// A manual-reset event stays signalled and releases every waiter until ResetEvent; an automatic
// one releases a single waiter and then resets itself.
HANDLE CreateEventW(SECURITY_ATTRIBUTES* lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCWSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// Last error, per thread
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// Time
DWORD GetTickCount();
void GetSystemTime(SYSTEMTIME* lpSystemTime);
BOOL SetSystemTime(const SYSTEMTIME* lpSystemTime);
void GetLocalTime(SYSTEMTIME* lpSystemTime);
BOOL SetLocalTime(const SYSTEMTIME* lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime);
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, FILETIME* lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, FILETIME* lpFileTime);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* lpTimeZoneInformation);
#define TIME_ZONE_ID_UNKNOWN 0u

// Random bytes from the device's random source
BOOL CeGenRandom(DWORD dwLen, LPBYTE pbBuffer);

// Version
BOOL GetVersionExW(OSVERSIONINFOW* lpVersionInformation);

// Modules and libraries
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// FARPROC takes no arguments and returns nothing, so the result must be cast to the function's
// real type before the call. The pointer must not be used once the library has been unloaded.
FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);

// The entry point every device module exports. The platform calls it on the
// process's main thread; its return value is the process's exit code.
#define DEVICE_MODULE_ENTRY_NAME "DeviceModuleMain"
extern "C" {
using DeviceModuleEntry = int (*)(HINSTANCE hInstance, LPCWSTR lpCmdLine);
}
// Stands for the return type and the name, so a parameter list matching DeviceModuleEntry and a
// body follow it. C linkage keeps the name unmangled and default visibility keeps it exported when
// the build hides symbols; the name must stay equal to DEVICE_MODULE_ENTRY_NAME for lookup to
// work.
#define DEVICE_MODULE_MAIN \
  extern "C" __attribute__((visibility("default"))) int DeviceModuleMain
