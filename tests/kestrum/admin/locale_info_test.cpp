// The device's locale as the browser's date column reads it.
#include <gtest/gtest.h>

#include "ce/kernel.h"
#include "ce/locale.h"
#include "common/device_fixture.h"

namespace {

class LocaleInfoTest : public ktest::KestrumDeviceFixture {};

TEST_F(LocaleInfoTest, NamesPicturesSizesAndTheUsersOwnPicture) {
  // The user's locale becomes German while the system's stays 0x0409, which is why the day name
  // below is "Monday".
  outside([&] { reg().set_dword(u"HKCU\\ControlPanel\\International", u"LCID", 0x0407); });
  run_on_device([] {
    WCHAR text[64] = {};
    // The returned length counts the closing null: eight characters of "dd.MM.yy" give 9, four of
    // "März" give 5.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, text, 64), 9);
    EXPECT_EQ(std::u16string(text), u"dd.MM.yy");
    // The month constants are consecutive, so January plus 2 is March.
    EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SMONTHNAME1 + 2, text, 64), 5);
    EXPECT_EQ(std::u16string(text), u"M\u00e4rz");
    // The names the formatter takes come from the system locale.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SDAYNAME1, text, 64), 7);
    EXPECT_EQ(std::u16string(text), u"Monday");
    EXPECT_EQ(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_S2359, text, 64), 3);
    EXPECT_EQ(std::u16string(text), u"PM");

    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, nullptr, 0), 9) << "the size asked for";
    // Eight units would hold the text but not its null, so the call fails with 0 instead of
    // cutting the text short.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, text, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_SSHORTDATE, text, 64), 0) << "a locale the device lacks";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, text, 64), 0);
  });
  // The user's own picture wins over the locale's without changing the LCID; LOCALE_NOUSEROVERRIDE
  // passes it by and still gives "dd.MM.yy".
  outside([&] { reg().set_string(u"HKCU\\ControlPanel\\International", u"sShortDate", u"yyyy-MM-dd"); });
  run_on_device([] {
    WCHAR text[64] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, text, 64);
    EXPECT_EQ(std::u16string(text), u"yyyy-MM-dd");
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE | LOCALE_NOUSEROVERRIDE, text, 64);
    EXPECT_EQ(std::u16string(text), u"dd.MM.yy") << "the locale's own";
    EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
  });
}

}  // namespace
