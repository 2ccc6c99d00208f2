// The configuration sheet with Kestrum.exe on the simulated device, opened
// as the command opens it once the password has been given: every control
// edits its field of the record, Cancel writes nothing, the timers stop
// while it is open and run again afterwards, and the bar is restarted.
#include <gtest/gtest.h>

#include "admin/admin_fixture.h"
#include "ce/commctrl.h"
#include "ce/tabs.h"
#include "resources/resource_ids.h"
#include "shell/browser_full_screen.h"
#include "supervision/hooked_shell.h"

using namespace std::chrono_literals;

namespace {

// The helpers look up the sheet, its pages and its controls afresh on every call, by title, class
// or id. No handle is kept in the fixture, so a helper can be called again after the sheet has
// closed.
class ConfigurationSheetTest : public ktest::AdminFixture {
 protected:
  void SetUp() override {
    AdminFixture::SetUp();
    install_module("kestrum_hooked_shell.exe", program);
  }

  // A hook message to the launcher runs the sheet directly, without the password dialog. ASSERT_NE
  // leaves this helper only, so a test goes on to its next line even when the sheet did not open.
  void open_sheet() {
    post(launcher(), ktest::kHookRunConfigurationSheet);
    ASSERT_NE(sheet(), nullptr);
  }
  HWND sheet() { return find(u"", u"Configuration"); }
  // The page of the sheet that holds control `id`.
  HWND page_with(int id) {
    // Every child window of the sheet is tried. The tab strip and the toolbar drop out because
    // they hold no control with this id. If none does, the result is null.
    HWND page = nullptr;
    const HWND s = sheet();
    outside([&] {
      for (const auto& c : device().user().children(s))
        if (device().user().control(c.handle, id)) page = c.handle;
    });
    return page;
  }
  // Two steps are needed, because the boxes and edits are children of a page and not of the sheet
  // itself.
  HWND field(int id) { return control(page_with(id), id); }

  // Press and release fall on the same point. The idle that follows lets the device act on the tap
  // before the caller looks at its effect.
  void tap_at(POINT p) {
    outside([&] {
      device().user().tap_down(p.x, p.y);
      device().user().tap_up(p.x, p.y);
    });
    idle();
  }
  // The centre of an item of a tab strip or a toolbar, on the screen.
  POINT item_centre(HWND w, UINT rectMessage, WPARAM index) {
    // The control fills in the rectangle relative to itself, and the window's place on the screen
    // is added afterwards. An item from 40 to 80 in a window whose left edge is at 10 has its
    // centre at 10 + 60 = 70.
    RECT r{};
    run_on_device([&] { SendMessageW(w, rectMessage, index, reinterpret_cast<LPARAM>(&r)); });
    const RECT at = info(w)->rect;
    return {at.left + (r.left + r.right) / 2, at.top + (r.top + r.bottom) / 2};
  }
  HWND child_of_class(HWND parent, const std::u16string& className) {
    HWND found = nullptr;
    outside([&] {
      for (const auto& c : device().user().children(parent))
        if (c.class_name == className) found = c.handle;
    });
    return found;
  }
  // The index counts from zero, so show_page(1) brings up the second page.
  void show_page(int index) { tap_at(item_centre(child_of_class(sheet(), WC_TABCONTROLW), TCM_GETITEMRECT, index)); }
  // The sheet's toolbar: 0 Ok, 1 Cancel.
  void tap_toolbar(int index) {
    // TB_GETITEMRECT goes by the position of a button, not by its command id, so the order of the
    // buttons matters here.
    tap_at(item_centre(child_of_class(sheet(), TOOLBARCLASSNAMEW), TB_GETITEMRECT, index));
  }

  bool checked(int id) {
    LRESULT state = 0;
    const HWND box = field(id);
    run_on_device([&] { state = SendMessageW(box, BM_GETCHECK, 0, 0); });
    return state == BST_CHECKED;
  }
  // A hidden box cannot be tapped; its state is set as its page would.
  void set_check(int id, bool on) {
    const HWND box = field(id);
    // BM_SETCHECK sends the page no click notification. The change can reach the record only if
    // the page reads the box when the sheet is confirmed.
    run_on_device([&] { SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); });
  }
  // SetWindowTextW replaces the whole text and is not held to an edit's limit on typed characters.
  // A test of that limit has to type instead.
  void set_text(int id, const std::u16string& text) {
    const HWND edit = field(id);
    run_on_device([&] { SetWindowTextW(edit, text.c_str()); });
  }
  std::u16string clock_text() { return text_of(control(launcher(), IDC_CLOCK_TEXT)); }
  std::optional<DWORD> browser_full_screen() {
    return registry_dword(std::u16string(u"HKCU\\") + kBrowserMainKey, u"FullScreen");
  }
};

// Ties a box to its field through a pointer to member, so that one loop can read the field in one
// record and set it in another.
struct CheckField {
  int control;
  LONG ConfigRecord::*field;
  // A hidden box must report itself invisible, and it is set by message instead of by a tap.
  bool hidden = false;
};

// The boxes are grouped by page because a tap reaches only the page in front. This group is worked
// first, before any change of tab.
const CheckField kPage1Checks[] = {
    {IDC_LOG_AC_POWER_ON, &ConfigRecord::logAcPowerOn},
    {IDC_LOG_AC_POWER_OFF, &ConfigRecord::logAcPowerOff},
    {IDC_LOG_TIME_CHANGE, &ConfigRecord::logTimeChange},
    {IDC_LOG_TIME_ZONE_CHANGE, &ConfigRecord::logTimeZoneChange, true},
    {IDC_LOG_WAKE_UP, &ConfigRecord::logWakeUp},
    {IDC_LOG_RS232_DETECT, &ConfigRecord::logRs232Detect, true},
    {IDC_LOG_SYNCHRONIZATION, &ConfigRecord::logSynchronization, true},
    {IDC_WIRELESS, &ConfigRecord::wirelessReporting},
    {IDC_NO_CONNECT, &ConfigRecord::noConnect},
    {IDC_NO_SOUND, &ConfigRecord::noSound},
};
const CheckField kPage2Checks[] = {
    {IDC_LOCK_KILL_PROCESS, &ConfigRecord::lockKillProcess},
    {IDC_LOCK_NETWORK_SETTINGS, &ConfigRecord::lockNetworkSettings},
    {IDC_LOCK_DATE_TIME, &ConfigRecord::lockDateTime},
    {IDC_LOCK_POWER_STATUS, &ConfigRecord::lockPowerStatus},
    {IDC_LOCK_DISPLAY_SETTINGS, &ConfigRecord::lockDisplaySettings},
    {IDC_RESTORE_TIME_AFTER_RESET, &ConfigRecord::restoreTimeAfterReset},
    {IDC_SOFT_RESET_WITHOUT_LOCK, &ConfigRecord::softResetWithoutLock},
    {IDC_LOCK_RUN_SCRIPTS, &ConfigRecord::lockRunScripts},
    {IDC_LOCK_SUSPEND, &ConfigRecord::lockSuspend},
    {IDC_CHECK_UPDATE_ONLINE, &ConfigRecord::checkUpdateOnline},
};
const CheckField kPage3Checks[] = {
    {IDC_SHOW_KEYBOARD_ICON, &ConfigRecord::showKeyboardIcon},
    {IDC_ENABLE_CLOSE_BUTTON, &ConfigRecord::enableCloseButton},
    {IDC_ENABLE_ALIGN_BUTTON, &ConfigRecord::enableAlignButton},
    {IDC_ENABLE_KILL_BUTTON, &ConfigRecord::enableKillButton},
    {IDC_ENABLE_NETWORK_BUTTON, &ConfigRecord::enableNetworkButton},
    {IDC_ENABLE_SETTINGS, &ConfigRecord::enableSettings},
    {IDC_ENABLE_FILE_EXPLORER, &ConfigRecord::enableFileExplorer},
    {IDC_ENABLE_CALCULATOR, &ConfigRecord::enableCalculator},
    {IDC_IE_FULL_SCREEN, &ConfigRecord::ieFullScreen},
};

// Each edit is made twice, once on the sheet and once in `expected`. The whole file is compared at
// the end, so a field that changed without being edited fails the test as well.
TEST_F(ConfigurationSheetTest, EveryControlEditsItsFieldOfTheRecord) {
  start_in_front();
  const ConfigRecord before = record_on_device();
  ConfigRecord expected = before;
  const int barStarts = standIns.barStarts;
  open_sheet();

  // Every box shows its field and is turned over, through the screen where
  // it shows.
  auto flip = [&](const CheckField& c) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(checked(c.control), before.*c.field != 0);
    if (c.hidden) {
      EXPECT_FALSE(info(field(c.control))->visible);
      set_check(c.control, before.*c.field == 0);
    } else {
      tap(field(c.control));
    }
    expected.*c.field = before.*c.field == 0 ? 1 : 0;
  };
  for (const auto& c : kPage1Checks) flip(c);
  // The box is disabled at this point, so a tap would not turn it. Its state is set directly, and
  // it lands in the first slot.
  EXPECT_FALSE(info(field(IDC_FULL_SCREEN_SLOT))->enabled);
  set_check(IDC_FULL_SCREEN_SLOT, true);
  expected.slots[0].kioskMode = 1;
  EXPECT_EQ(text_of(field(IDC_BATTERY_SHUTDOWN)), u"10");
  EXPECT_EQ(text_of(field(IDC_SERVER_ADDRESS)), u"10.0.0.0");
  EXPECT_EQ(text_of(field(IDC_SERVER_PORT)), u"5000");
  // The texts try the reading of numbers: a leading blank is skipped (" 25" gives 25), reading
  // stops at the first character that is no digit ("12 s" gives 12), and a text without digits
  // gives 0.
  set_text(IDC_BATTERY_SHUTDOWN, u"7");
  set_text(IDC_BATTERY_WARN, u" 25");
  set_text(IDC_BATTERY_CHECK_SECONDS, u"12 s");
  set_text(IDC_SERVER_ADDRESS, u"127.0.0.1");
  set_text(IDC_SERVER_PORT, u"port");
  expected.batteryShutdownPercent = 7;
  expected.batteryWarnPercent = 25;
  expected.batteryCheckSeconds = 12;
  SetText(expected.serverAddress, u"127.0.0.1");
  expected.serverPort = 0;  // not a number

  show_page(1);
  for (const auto& c : kPage2Checks) flip(c);
  show_page(2);
  for (const auto& c : kPage3Checks) flip(c);
  tap_toolbar(0);
  EXPECT_EQ(sheet(), nullptr);
  advance(1s);  // the old bar is given half a second to go

  const std::string bytes = get(recordPath).value_or("");
  const auto want = expected.Encode();
  EXPECT_EQ(bytes, std::string(want.begin(), want.end()));
  // A few fields by their places in the file.
  EXPECT_EQ(dword_at(bytes, 28), 7u);
  EXPECT_EQ(dword_at(bytes, 168), 0u);
  // Sixteen UTF-16 units take 32 bytes, so the address fills bytes 136 to 167 and the port follows
  // at 168. Offsets written out as numbers also catch a slip in Encode, which the comparison above
  // would share on both sides.
  EXPECT_EQ(text_at(bytes, 136, 16), u"127.0.0.1");
  EXPECT_EQ(dword_at(bytes, 196 + 508), 1u);
  EXPECT_EQ(dword_at(bytes, 10696), static_cast<DWORD>(expected.ieFullScreen));

  EXPECT_EQ(browser_full_screen(), static_cast<DWORD>(expected.ieFullScreen));
  // Exactly one start is allowed, while the closing may be asked for more than once.
  EXPECT_EQ(standIns.barStarts, barStarts + 1) << "the bar is a new process";
  EXPECT_GE(standIns.barCloses, 1);
}

TEST_F(ConfigurationSheetTest, CancelWritesNothingAndTheTimersRunAgain) {
  // With reporting switched on, the connection log gives a second sign of the timers besides the
  // clock text.
  configure([](ConfigRecord& r) { r.wirelessReporting = 1; });
  outside([&] { ASSERT_TRUE(device().network().set_connect_timeout(0ms)); });
  start_in_front();
  const std::string before = get(recordPath).value_or("");
  const int barStarts = standIns.barStarts;
  open_sheet();
  // The clock and the report count are taken with the sheet already open, so a last tick before it
  // opened cannot upset the comparison.
  const std::u16string clock = clock_text();
  std::size_t reports = 0;
  outside([&] { reports = device().network().connection_log().records().size(); });
  advance(10s);
  EXPECT_EQ(clock_text(), clock) << "no heartbeat while the sheet is open";
  std::size_t reportsNow = 0;
  outside([&] { reportsNow = device().network().connection_log().records().size(); });
  EXPECT_EQ(reportsNow, reports) << "no reports while the sheet is open";

  // One box and one text are changed first, so that Cancel has something to throw away.
  tap(field(IDC_NO_SOUND));
  set_text(IDC_SERVER_PORT, u"77");
  tap(field(ID_CONFIG_CANCEL));  // page 1's own Cancel
  EXPECT_EQ(sheet(), nullptr);
  EXPECT_EQ(get(recordPath).value_or(""), before);
  EXPECT_EQ(standIns.barStarts, barStarts);
  // Within six seconds of closing, the clock text must have changed and at least one more
  // connection must have been logged.
  advance(6s);
  EXPECT_NE(clock_text(), clock);
  outside([&] { reportsNow = device().network().connection_log().records().size(); });
  EXPECT_GT(reportsNow, reports);
}

TEST_F(ConfigurationSheetTest, APasswordChangedMeanwhileSurvivesTheConfirmation) {
  start_in_front();
  open_sheet();
  // The record in the file gets a new password behind the open sheet. Ok must therefore put its
  // own fields into the record as it now stands, not write back the one it read on opening.
  ConfigRecord changed = record_on_device();
  SetText(changed.password, u"24680");
  put_bytes(recordPath, changed.Encode());
  tap(field(IDC_NO_SOUND));
  tap(field(ID_CONFIG_OK));  // page 1's own Ok
  EXPECT_EQ(sheet(), nullptr);
  const ConfigRecord after = record_on_device();
  EXPECT_EQ(TextOf(after.password), u"24680");
  EXPECT_EQ(after.noSound, 1);
}

TEST_F(ConfigurationSheetTest, PagesNeverShownKeepTheirFieldsAndAnUnchangedSheetRewritesTheSame) {
  configure([](ConfigRecord& r) {
    r.lockKillProcess = 0;
    r.lockSuspend = 0;
    r.enableKillButton = 0;
    r.ieFullScreen = 1;
    r.slots[0].kioskMode = 1;
  });
  start_in_front();
  // The registry is set against the record (0 against 1) after the shell has started, so the 1
  // found later comes from the confirmation and not from the start.
  ASSERT_EQ(with([&] { return reg().set_dword(std::u16string(u"HKCU\\") + kBrowserMainKey, u"FullScreen", 0); }),
            ERROR_SUCCESS);
  const std::string before = get(recordPath).value_or("");
  const int barStarts = standIns.barStarts;
  open_sheet();
  tap_toolbar(0);
  advance(1s);
  EXPECT_EQ(get(recordPath).value_or(""), before);
  EXPECT_EQ(browser_full_screen(), 1u);
  // Ok restarts the bar even when no field has changed.
  EXPECT_EQ(standIns.barStarts, barStarts + 1);
}

TEST_F(ConfigurationSheetTest, TheServerFieldTakesFifteenCharacters) {
  start_in_front();
  open_sheet();
  const HWND server = field(IDC_SERVER_ADDRESS);
  // The field is emptied first, so that the typed text meets the limit from its first character.
  set_text(IDC_SERVER_ADDRESS, u"");
  tap(server);
  outside([&] { device().user().type_text(u"192.168.100.200.7"); });
  idle();
  EXPECT_EQ(text_of(server), u"192.168.100.200");
  tap_toolbar(0);
  const std::string bytes = get(recordPath).value_or("");
  // Of the 17 characters typed, 15 stay. With the closing zero they fill the 16 units of the field
  // exactly, right up to the port.
  EXPECT_EQ(text_at(bytes, 136, 16), u"192.168.100.200");
  EXPECT_EQ(dword_at(bytes, 168), 5000u) << "the port after it is untouched";
}

}  // namespace
