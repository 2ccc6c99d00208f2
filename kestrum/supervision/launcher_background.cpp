/*
 * Chooses one picture, copies it unscaled through a memory context and frees it before returning,
 * so no bitmap outlives a paint.
 */
#include "supervision/launcher_background.h"

#include <string>

#include "ce/resources.h"
#include "ce/aygshell.h"
#include "ce/storage.h"
#include "resources/resource_ids.h"

namespace {

constexpr std::u16string_view kSkinImage = u"\\kvo\\skin.png";
constexpr int IDB_BACKGROUND_PORTRAIT = 202;
constexpr int IDB_BACKGROUND_LANDSCAPE = 214;

void DrawAtOrigin(HDC dc, HBITMAP picture) {
  if (!picture) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, picture);
  BITMAP size{};
  GetObjectW(picture, sizeof size, &size);
  BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
  // The picture has to leave the memory context before that is deleted and before the caller
  // deletes the bitmap, which cannot be freed while selected.
  SelectObject(memory, previous);
  DeleteDC(memory);
}

}  // namespace

void PaintLauncherBackground(HWND launcher, HDC dc, std::u16string_view installRoot, BOOL landscape) {
  const std::u16string skin = std::u16string(installRoot) + std::u16string(kSkinImage);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(skin.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    HBITMAP image = SHLoadImageFile(skin.c_str());
    DrawAtOrigin(dc, image);
    if (image) DeleteObject(image);
    // A skin that exists but does not load ends here too: nothing is drawn, and the built-in
    // picture is not used.
    return;
  }
  const int id = landscape ? IDB_BACKGROUND_LANDSCAPE : IDB_BACKGROUND_PORTRAIT;
  HBITMAP picture = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
  for (int control : {IDC_BATTERY_BUTTON, IDC_BATTERY_TEXT, IDC_CLOCK_BUTTON, IDC_CLOCK_TEXT})
    ShowWindow(GetDlgItem(launcher, control), SW_SHOWNORMAL);
  DrawAtOrigin(dc, picture);
  if (picture) DeleteObject(picture);
}
