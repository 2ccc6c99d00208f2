// Base types of the device API. Texts are UTF-16: WCHAR is char16_t.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using BOOL = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WCHAR = char16_t;
using TCHAR = char16_t;
using CHAR = char;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using ULONGLONG = std::uint64_t;
using LONGLONG = std::int64_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Gives a handle type a struct of its own, so the compiler rejects an HDC where an HWND is wanted.
// The struct is only a tag for the pointer type. HANDLE and HGDIOBJ are plain void*, so they take
// a typed handle without a cast, while the way back needs one.
#define DECLARE_DEVICE_HANDLE(name) \
  struct name##__ {                 \
    int unused;                     \
  };                                \
  using name = name##__*

using HANDLE = void*;
DECLARE_DEVICE_HANDLE(HINSTANCE);
using HMODULE = HINSTANCE;
DECLARE_DEVICE_HANDLE(HWND);
DECLARE_DEVICE_HANDLE(HKEY);
DECLARE_DEVICE_HANDLE(HDC);
using HGDIOBJ = void*;
DECLARE_DEVICE_HANDLE(HBRUSH);
DECLARE_DEVICE_HANDLE(HPEN);
DECLARE_DEVICE_HANDLE(HFONT);
DECLARE_DEVICE_HANDLE(HBITMAP);
DECLARE_DEVICE_HANDLE(HRGN);
DECLARE_DEVICE_HANDLE(HICON);
using HCURSOR = HICON;
DECLARE_DEVICE_HANDLE(HMENU);
DECLARE_DEVICE_HANDLE(HIMAGELIST);

// 0x00BBGGRR
using COLORREF = DWORD;
// Each channel is cut to a byte before it is shifted, so a value out of range wraps and does not
// spill into its neighbour: RGB(0x12, 0x34, 0x56) gives 0x00563412, and RGB(256, 0, 0) gives 0.
#define RGB(r, g, b) \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c) & 0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))

// All bits are set, so a test against null does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define INFINITE 0xFFFFFFFFu
#define MAX_PATH 260

// The prefix is pasted on before the argument could be expanded, so the argument must be a
// literal: TEXT(NAME) becomes uNAME.
#define TEXT(s) u##s
#define _T(s) u##s
#define L(s) u##s

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define MAKELONG(a, b) \
  (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b))) << 16))
// The DWORD step keeps the sign from spreading on a 64-bit host. MAKELONG(0, 0x8000) is a negative
// LONG, and cast straight to WPARAM it would set the upper 32 bits too; with the step the result
// is 0x80000000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))

// The halves form one 64-bit count but are only 4-byte aligned, so join them by shifting, not
// through a 64-bit pointer.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  // Counts from Sunday as 0, whereas wMonth and wDay count from 1.
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

struct POINT {
  LONG x;
  LONG y;
};

// right and bottom lie just outside the area, so the width is right - left: 0 to 10 covers pixels
// 0 through 9.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

// Error codes the programs test for; their values are the documented ones.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NOT_READY 21L
#define ERROR_WRITE_FAULT 29L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_PROCESS_ABORTED 1067L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_TIMEOUT 1460L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_DISK_FULL 112L
#define ERROR_DIRECTORY 267L
#define ERROR_DEVICE_NOT_AVAILABLE 4319L
