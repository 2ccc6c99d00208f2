// Kestrum's resources as the device loads them: the launcher's template, its
// menu and toolbar, its text and its pictures.
#include <gtest/gtest.h>

#include "ce/dialogs.h"
#include "ce/menubar.h"
#include "ce/menus.h"
#include "common/device_fixture.h"
#include "controls/controls_room.h"
#include "resources/launcher_resources.h"
#include "resources/resource_ids.h"

namespace {

class LauncherResourcesTest : public ktest::KestrumDeviceFixture {
 protected:
  // Runs body in a program that carries Kestrum's resources.
  void with_resources(const std::function<void(HINSTANCE)>& body) {
    // Exit code 1 marks a failed registration, in which case the body never ran; the exit code
    // check below reports that instead of leaving only puzzling empty results.
    add_program(u"resources", [body](const std::u16string&) {
      HINSTANCE self = GetModuleHandleW(nullptr);
      if (!RegisterModuleResources(self, &LauncherResources())) return 1;
      body(self);
      return 0;
    });
    auto started = start(u"\\Windows\\resources.exe");
    ASSERT_TRUE(started.process);
    idle();
    // Once the program has ended, whatever the body wrote into the test's locals is complete and
    // can be compared.
    ASSERT_TRUE(started.process->ended());
    EXPECT_EQ(started.process->exit_code(), 0u);
  }
};

TEST_F(LauncherResourcesTest, TheMenuHoldsTwelveEntriesWithHardwareButtonsAtPositionSeven) {
  std::vector<std::pair<UINT, std::u16string>> items;
  with_resources([&](HINSTANCE self) {
    HMENU bar = LoadMenuW(self, MAKEINTRESOURCEW(IDR_LAUNCHER_MENU));
    HMENU popup = GetSubMenu(bar, 0);
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      // Declared inside the loop, so an entry without text yields an empty string and not the text
      // of the entry before.
      WCHAR text[64] = {};
      GetMenuStringW(popup, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      items.emplace_back(GetMenuItemID(popup, i), text);
    }
  });
  ASSERT_EQ(items.size(), 12u);
  // Positions count from zero, so this is the eighth entry; an entry added or removed ahead of it
  // breaks this check even if the total stays twelve.
  EXPECT_EQ(items[7].second, u"Hardware Buttons");
  EXPECT_EQ(items[0], (std::pair<UINT, std::u16string>{32771, u"Configuration"}));
  EXPECT_EQ(items[11], (std::pair<UINT, std::u16string>{32773, u"Exit"}));
}

TEST_F(LauncherResourcesTest, TheTemplatePlacesTheGridAndTheStatusRow) {
  struct Control {
    int id;
    RECT rect;  // in pixels of the dialog: dialog units times 3 / 2
    bool visible;
  };
  // Right and bottom are exclusive: control 1003 is 70 x 48 pixels, from 3 to 73 and from 19 to
  // 67. The hidden 1029 spans the area of all the others, so its visibility is as much a part of
  // the layout as its place.
  const Control expected[] = {
      {1003, {3, 19, 73, 67}, true},     {1011, {147, 19, 217, 67}, true}, {1022, {147, 168, 217, 214}, true},
      {1023, {1, 216, 43, 253}, true},   {1027, {42, 216, 108, 252}, true}, {1024, {106, 216, 142, 252}, true},
      {1028, {142, 216, 211, 252}, true}, {1029, {0, 19, 234, 271}, false},
  };
  std::vector<Control> found;
  with_resources([&](HINSTANCE self) {
    HWND dialog = CreateDialogParamW(self, MAKEINTRESOURCEW(IDD_LAUNCHER), nullptr, nullptr, 0);
    for (const auto& c : expected) {
      HWND control = GetDlgItem(dialog, c.id);
      RECT r{};
      GetWindowRect(control, &r);
      // GetWindowRect answers in screen coordinates. Subtracting the screen position of the client
      // area's corner makes the result independent of where the dialog stands and of its frame.
      POINT origin{0, 0};
      ClientToScreen(dialog, &origin);
      OffsetRect(&r, -origin.x, -origin.y);
      // IsWindowVisible is also false for a control of a hidden parent, so the visible entries
      // need the dialog itself to be shown.
      found.push_back({c.id, r, IsWindowVisible(control) != FALSE});
    }
    DestroyWindow(dialog);
  });
  ASSERT_EQ(found.size(), std::size(expected));
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(found[i].rect.left, expected[i].rect.left);
    EXPECT_EQ(found[i].rect.top, expected[i].rect.top);
    EXPECT_EQ(found[i].rect.right, expected[i].rect.right);
    EXPECT_EQ(found[i].rect.bottom, expected[i].rect.bottom);
    EXPECT_EQ(found[i].visible, expected[i].visible);
  }
}

TEST_F(LauncherResourcesTest, TheTextAndThePicturesLoad) {
  std::u16string text;
  std::vector<int> iconSizes;
  bool toolbar = false;
  with_resources([&](HINSTANCE self) {
    WCHAR buffer[128] = {};
    LoadStringW(self, IDS_SOCKETS_FAILED, buffer, 128);
    // Copied out because the buffer is gone when the body returns, before the comparison.
    text = buffer;
    for (int id : {IDI_KESTRUM, IDI_CLOCK, IDI_BATTERY, IDI_BATTERY_ON_POWER}) {
      HANDLE icon = LoadImageW(self, MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
      // Records whether the load at 32 x 32 succeeded; 0 marks the icon that failed, by its
      // position in the list.
      iconSizes.push_back(icon ? 32 : 0);
      if (icon) DestroyIcon(static_cast<HICON>(icon));
    }
    HBITMAP strip = LoadBitmapW(self, MAKEINTRESOURCEW(IDR_LAUNCHER_TOOLBAR));
    BITMAP size{};
    toolbar = strip && GetObjectW(strip, sizeof size, &size) && size.bmWidth == 96 && size.bmHeight == 15;
    if (strip) DeleteObject(strip);
  });
  // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
  // of the next letters is one.
  EXPECT_EQ(kp::text::to_utf8(text), "Error al inicializar z\xC3\xB3" "calos de Windows.");
  EXPECT_EQ(iconSizes, (std::vector<int>{32, 32, 32, 32}));
  EXPECT_TRUE(toolbar) << "six faces of 16 x 15";
}

}  // namespace
