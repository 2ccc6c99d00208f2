// A program's resources: dialog templates, menus, toolbars, string tables,
// icons and bitmaps, each under its number. A program declares them as C++
// tables in its own source and exposes them with DEVICE_MODULE_RESOURCES;
// the platform finds them through the module's HINSTANCE. Built-in programs
// register theirs with RegisterModuleResources at their entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gdi.h"
#include "types.h"
#include "user.h"

namespace kp::res {

// --- Dialog templates (positions and sizes in dialog units) ---

struct DialogItem {
  int id = 0;
  LPCWSTR class_name = nullptr;  // "BUTTON", "STATIC", "EDIT", "SysListView32", ...
  LPCWSTR text = nullptr;        // for SS_ICON / SS_BITMAP statics: "#number" names the resource
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  DWORD style = 0;  // WS_CHILD is implied
  DWORD ex_style = 0;
};

struct Dialog {
  int id = 0;
  LPCWSTR caption = nullptr;
  LPCWSTR font = u"System";  // "System" or "Tahoma"
  int point_size = 8;
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::span<const DialogItem> items = {};
};

// --- Menus ---

struct MenuItem {
  UINT id = 0;
  LPCWSTR text = nullptr;
  UINT flags = 0;  // MF_SEPARATOR, MF_GRAYED, MF_CHECKED; MF_POPUP is set by popup()
  const MenuItem* children = nullptr;
  std::size_t child_count = 0;
};

constexpr MenuItem item(UINT id, LPCWSTR text, UINT flags = 0) { return MenuItem{id, text, flags, nullptr, 0}; }
constexpr MenuItem separator() { return MenuItem{0, nullptr, 0x0800u /* MF_SEPARATOR */, nullptr, 0}; }
template <std::size_t N>
constexpr MenuItem popup(LPCWSTR text, const MenuItem (&children)[N], UINT flags = 0) {
  return MenuItem{0, text, flags | 0x0010u /* MF_POPUP */, children, N};
}

struct Menu {
  int id = 0;
  std::span<const MenuItem> items = {};  // the menu bar's entries, usually pop-ups
};

// --- Toolbars: the commands of the buttons, left to right (0 is a gap),
// with button images taken in order from the bitmap of the same number ---

struct Toolbar {
  int id = 0;
  int image_cx = 16;
  int image_cy = 15;
  std::span<const UINT> commands = {};
};

// --- Strings ---

struct String {
  UINT id = 0;
  LPCWSTR text = nullptr;
};

// --- Pictures: ARGB pixels (0xAARRGGBB, row by row) or the bytes of a PNG
// file embedded at build time (kp_embed_file in cmake/EmbedFiles.cmake) ---

struct Image {
  int width = 0;
  int height = 0;
  const std::uint32_t* argb = nullptr;
  const unsigned char* png = nullptr;
  std::size_t png_size = 0;
};

constexpr Image argb_image(int width, int height, const std::uint32_t* pixels) {
  return Image{width, height, pixels, nullptr, 0};
}
template <std::size_t N>
constexpr Image png_image(const unsigned char (&bytes)[N]) {
  return Image{0, 0, nullptr, bytes, N};
}

struct Icon {
  int id = 0;
  std::span<const Image> images = {};  // one picture in several sizes
};

struct Bitmap {
  int id = 0;
  Image image;
};

// --- The whole table of a module ---

struct ResourceTable {
  std::span<const Dialog> dialogs = {};
  std::span<const Menu> menus = {};
  std::span<const Toolbar> toolbars = {};
  std::span<const String> strings = {};
  std::span<const Icon> icons = {};
  std::span<const Bitmap> bitmaps = {};
};

}  // namespace kp::res

// The name the platform looks the table up by in a device module.
#define DEVICE_MODULE_RESOURCES_NAME "DeviceModuleResources"
#define DEVICE_MODULE_RESOURCES(table)                                                                     \
  extern "C" __attribute__((visibility("default"))) const kp::res::ResourceTable* DeviceModuleResources() { \
    return &(table);                                                                                       \
  }

// Gives a built-in program (which is not a module file) its table; the table
// must outlive the process. FALSE for an unknown instance.
BOOL RegisterModuleResources(HINSTANCE hInstance, const kp::res::ResourceTable* table);

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#endif

// --- Loading ---

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x0000u
#define LR_MONOCHROME 0x0001u
#define LR_LOADFROMFILE 0x0010u
#define LR_DEFAULTSIZE 0x0040u
#define LR_SHARED 0x8000u

// The system's icons, for LoadIconW(NULL, ...).
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// Resources are looked up by number (MAKEINTRESOURCE); a name given as text
// "#123" is the number 123. Failures return null (0) with the reason in
// GetLastError.
//
// LoadIconW gives the icon at its first (natural) size; the handle is shared
// by every caller in the process and stays valid while the process runs.
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
// A new object the caller owns. cx / cy of 0 keep the natural size (or, with
// LR_DEFAULTSIZE, the system icon size); otherwise icons keep every image
// and draw the one nearest the asked size, and bitmaps are scaled.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
// Copies at most nBufferMax - 1 characters and terminates; nBufferMax 0
// stores a pointer to the read-only text in *lpBuffer and returns its length.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int nBufferMax);

#define LoadIcon LoadIconW
#define LoadImage LoadImageW
#define LoadBitmap LoadBitmapW
#define LoadString LoadStringW
