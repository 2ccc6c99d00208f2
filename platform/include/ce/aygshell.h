// The Pocket PC shell's services: full-screen windows, the done button, the
// input panel, notifications, file icons and names, images, launching
// documents and shortcuts, and restarting the device. Values and layouts are
// the documented ones; where the device's 32-bit size of a structure is
// given, the size field may hold it or the host's sizeof.
#pragma once

#include "types.h"

#ifndef GUID_DEFINED
#define GUID_DEFINED
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
#endif
using CLSID = GUID;
using REFCLSID = const CLSID*;

// --- Full screen and the done button ---
#define SHFS_SHOWTASKBAR 0x0001u
#define SHFS_HIDETASKBAR 0x0002u
#define SHFS_SHOWSIPBUTTON 0x0004u
#define SHFS_HIDESIPBUTTON 0x0008u
#define SHFS_SHOWSTARTICON 0x0010u
#define SHFS_HIDESTARTICON 0x0020u

// Hides or shows the task bar ("HHTaskBar"), the input panel button
// ("MS_SIPBUTTON") and the task bar's start icon for a full-screen window.
BOOL SHFullScreen(HWND hwndRequester, DWORD dwState);

#define SHDB_SHOW 0x0001u
#define SHDB_HIDE 0x0002u
#define SHDB_SHOWCANCEL 0x0004u

// The "ok" button of a window's title: it is the WS_EX_CAPTIONOKBTN style.
BOOL SHDoneButton(HWND hwndRequester, DWORD dwState);

// --- The input panel ---
enum SIPSTATE {
  SIP_UP = 0,
  SIP_DOWN = 1,
  SIP_FORCEDOWN = 2,
  SIP_UNCHANGED = 3,
  SIP_INPUTDIALOG = 4,
};

#define SIPF_OFF 0x00000000u
#define SIPF_ON 0x00000001u
#define SIPF_DOCKED 0x00000002u
#define SIPF_LOCKED 0x00000004u
#define SIPF_DISABLECOMPLETION 0x00000008u

struct SIPINFO {
  DWORD cbSize;  // 48 on the device
  DWORD fdwFlags;
  RECT rcVisibleDesktop;  // the screen between the task bar and the panel (or the menu bar)
  RECT rcSipRect;         // where the panel is, shown or not
  DWORD dwImDataSize;
  void* pvImData;
};
#define SIPINFO_DEVICE_SIZE 48u

BOOL SHSipPreference(HWND hwnd, SIPSTATE st);
BOOL SipGetInfo(SIPINFO* pSipInfo);
// Only SIPF_ON of fdwFlags can be changed.
BOOL SipSetInfo(SIPINFO* pSipInfo);
BOOL SipShowIM(DWORD dwFlag);

// --- Notifications ---
enum SHNP {
  SHNP_ICONIC = 0,
  SHNP_INFORM = 0x1B1,
};

#define SHNF_STRAIGHTTOTRAY 0x00000001u
#define SHNF_CRITICAL 0x00000002u
#define SHNF_FORCEMESSAGE 0x00000008u
#define SHNF_DISPLAYON 0x00000010u
#define SHNF_SILENT 0x00000020u

#define SHNUM_PRIORITY 0x0001u
#define SHNUM_DURATION 0x0002u
#define SHNUM_ICON 0x0004u
#define SHNUM_HTML 0x0008u
#define SHNUM_TITLE 0x0010u

struct SHNOTIFICATIONDATA {
  DWORD cbStruct;  // 56 on the device
  DWORD dwID;
  SHNP npPriority;
  DWORD csDuration;  // seconds the bubble stays open
  HICON hicon;
  DWORD grfFlags;
  CLSID clsid;
  HWND hwndSink;  // receives WM_COMMAND N from a "cmd:N" button
  LPCWSTR pszHTML;
  LPCWSTR pszTitle;
  LPARAM lParam;
};
#define SHNOTIFICATIONDATA_DEVICE_SIZE 56u

// Each returns ERROR_SUCCESS or an error code. Adding a notification whose
// class and id are already shown replaces it.
LRESULT SHNotificationAdd(SHNOTIFICATIONDATA* pndAdd);
LRESULT SHNotificationUpdate(DWORD grnumUpdateMask, SHNOTIFICATIONDATA* pndNew);
LRESULT SHNotificationRemove(const CLSID* pclsid, DWORD dwID);
// Fills everything but the texts, which point to the shell's copies and
// stay valid until the notification changes or goes.
LRESULT SHNotificationGetData(const CLSID* pclsid, DWORD dwID, SHNOTIFICATIONDATA* pndBuffer);

// --- File information ---
#define SHGFI_LARGEICON 0x00000000u
#define SHGFI_SMALLICON 0x00000001u
#define SHGFI_OPENICON 0x00000002u
#define SHGFI_SHELLICONSIZE 0x00000004u
#define SHGFI_PIDL 0x00000008u
#define SHGFI_USEFILEATTRIBUTES 0x00000010u
#define SHGFI_ICON 0x00000100u
#define SHGFI_DISPLAYNAME 0x00000200u
#define SHGFI_TYPENAME 0x00000400u
#define SHGFI_ATTRIBUTES 0x00000800u
#define SHGFI_ICONLOCATION 0x00001000u
#define SHGFI_EXETYPE 0x00002000u
#define SHGFI_SYSICONINDEX 0x00004000u
#define SHGFI_LINKOVERLAY 0x00008000u
#define SHGFI_SELECTED 0x00010000u

struct SHFILEINFO {
  HICON hIcon;  // the caller's to destroy
  int iIcon;    // index in the system image list
  DWORD dwAttributes;
  WCHAR szDisplayName[MAX_PATH];
  WCHAR szTypeName[80];
};
#define SHFILEINFO_DEVICE_SIZE 692u

// With SHGFI_SYSICONINDEX the result is the system image list (large or
// small by SHGFI_SMALLICON), which the caller must not destroy; otherwise it
// is non-zero on success. 0 on failure.
DWORD_PTR SHGetFileInfo(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFO* psfi, UINT cbFileInfo, UINT uFlags);

// A PNG file as a bitmap; null when the file is missing or not an image.
HBITMAP SHLoadImageFile(LPCWSTR pszFileName);

// --- Launching ---
#define SEE_MASK_CLASSNAME 0x00000001u
#define SEE_MASK_CLASSKEY 0x00000003u
#define SEE_MASK_IDLIST 0x00000004u
#define SEE_MASK_INVOKEIDLIST 0x0000000Cu
#define SEE_MASK_ICON 0x00000010u
#define SEE_MASK_HOTKEY 0x00000020u
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_CONNECTNETDRV 0x00000080u
#define SEE_MASK_FLAG_DDEWAIT 0x00000100u
#define SEE_MASK_DOENVSUBST 0x00000200u
#define SEE_MASK_FLAG_NO_UI 0x00000400u

// hInstApp after a failure; above 32 after a success.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDEFAIL 29
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

struct SHELLEXECUTEINFO {
  DWORD cbSize;  // 60 on the device
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;  // null or "open"
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  LPVOID lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // with SEE_MASK_NOCLOSEPROCESS; the caller closes it
};
using SHELLEXECUTEINFOW = SHELLEXECUTEINFO;
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;
#define SHELLEXECUTEINFO_DEVICE_SIZE 60u

// Starts a program, or opens a document with the program registered for
// its extension, or a .cab with the package installer. Without
// SEE_MASK_FLAG_NO_UI a failure is also shown in a message window.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo);
inline BOOL ShellExecuteExW(SHELLEXECUTEINFO* pExecInfo) { return ShellExecuteEx(pExecInfo); }

// Shortcut files: "N#" then the target (quoted when it has blanks), then
// any arguments. SHCreateShortcut fails when the shortcut exists.
BOOL SHCreateShortcut(LPWSTR szShortcut, LPWSTR szTarget);
// Copies the target with its arguments, as the file holds them.
BOOL SHGetShortcutTarget(LPCWSTR szShortcut, LPWSTR szTarget, int cbMax);

// --- Restarting ---
#define EWX_LOGOFF 0u
#define EWX_SHUTDOWN 1u
#define EWX_REBOOT 2u
#define EWX_FORCE 4u
#define EWX_POWEROFF 8u

// EWX_REBOOT soft-resets the device, EWX_POWEROFF suspends it; nothing else
// is supported.
BOOL ExitWindowsEx(UINT uFlags, DWORD dwReserved);
