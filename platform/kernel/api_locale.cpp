// The locales the device knows, and the user's own pictures over them.
#include "ce/locale.h"

#include <array>
#include <optional>
#include <string>

#include "ce/registry.h"
#include "kernel/kernel.h"

using namespace kp::kernel;

namespace {

constexpr LCID kEnglishUs = 0x0409;

// The views point at string literals, which last as long as the program, so pointers to an entry
// and copies of its views stay valid.
struct LocaleData {
  LCID id;
  std::u16string_view language, country;
  std::u16string_view shortDate, longDate, timeFormat, dateSeparator, timeSeparator;
  std::u16string_view morning, afternoon;
  std::array<std::u16string_view, 7> days, shortDays;  // Monday first
  std::array<std::u16string_view, 12> months, shortMonths;
};

using Days = std::array<std::u16string_view, 7>;
using Months = std::array<std::u16string_view, 12>;
constexpr Days kEnglishDays = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"};
constexpr Days kEnglishShortDays = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
constexpr Months kEnglishMonths = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                   u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr Months kEnglishShortMonths = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                        u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// An entry here is all that a further locale needs. Trailing members left out would compile as
// empty texts. The empty morning and afternoon texts count as answers too: GetLocaleInfoW then
// returns 1, for the terminator alone.
constexpr LocaleData kLocales[] = {
    {kEnglishUs, u"English", u"United States", u"M/d/yy", u"dddd, MMMM dd, yyyy", u"h:mm:ss tt", u"/", u":", u"AM",
     u"PM", kEnglishDays, kEnglishShortDays, kEnglishMonths, kEnglishShortMonths},
    {0x0809, u"English", u"United Kingdom", u"dd/MM/yyyy", u"dd MMMM yyyy", u"HH:mm:ss", u"/", u":", u"AM", u"PM",
     kEnglishDays, kEnglishShortDays, kEnglishMonths, kEnglishShortMonths},
    {0x0407, u"German", u"Germany", u"dd.MM.yy", u"dddd, d. MMMM yyyy", u"HH:mm:ss", u".", u":", u"", u"",
     {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"},
     {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"},
     {u"Januar", u"Februar", u"M\u00e4rz", u"April", u"Mai", u"Juni", u"Juli", u"August", u"September", u"Oktober",
      u"November", u"Dezember"},
     {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"}},
    {0x0C0A, u"Spanish", u"Spain", u"d/M/yy", u"dddd, d' de 'MMMM' de 'yyyy", u"H:mm:ss", u"/", u":", u"", u"",
     {u"lunes", u"martes", u"mi\u00e9rcoles", u"jueves", u"viernes", u"s\u00e1bado", u"domingo"},
     {u"lun", u"mar", u"mi\u00e9", u"jue", u"vie", u"s\u00e1b", u"dom"},
     {u"enero", u"febrero", u"marzo", u"abril", u"mayo", u"junio", u"julio", u"agosto", u"septiembre", u"octubre",
      u"noviembre", u"diciembre"},
     {u"ene", u"feb", u"mar", u"abr", u"may", u"jun", u"jul", u"ago", u"sep", u"oct", u"nov", u"dic"}},
};

// Compares only the low 16 bits, the language, so an id with sort bits above them still matches:
// 0x00010407 finds 0x0407. Null means the device has no such locale.
const LocaleData* Known(LCID id) {
  for (const LocaleData& l : kLocales)
    if (l.id == (id & 0xFFFFu)) return &l;
  return nullptr;
}

// A value of the wanted type, read into `data`; false when there is none.
bool ReadValue(HKEY root, LPCWSTR key, LPCWSTR name, DWORD wanted, void* data, DWORD size) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key, 0, 0, &k) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  // size is this function's own copy: it goes in as the room in data, and a value that does not
  // fit makes the query fail.
  const LONG r = RegQueryValueExW(k, name, nullptr, &type, static_cast<LPBYTE>(data), &size);
  RegCloseKey(k);
  // With a value of the wrong type, data may already have been written, so callers must not use it
  // after false.
  return r == ERROR_SUCCESS && type == wanted;
}

std::optional<DWORD> RegistryDword(HKEY root, LPCWSTR key, LPCWSTR name) {
  DWORD value = 0;
  if (!ReadValue(root, key, name, REG_DWORD, &value, sizeof value)) return std::nullopt;
  return value;
}

std::optional<std::u16string> RegistryText(HKEY root, LPCWSTR key, LPCWSTR name) {
  WCHAR buffer[128] = {};
  // One WCHAR of the zeroed buffer is held back, 254 of 256 bytes, so a value stored without its
  // terminator still ends. A text that does not fit counts as absent.
  if (!ReadValue(root, key, name, REG_SZ, buffer, sizeof(buffer) - sizeof(WCHAR))) return std::nullopt;
  return std::u16string(buffer);
}

constexpr LPCWSTR kUserKey = u"ControlPanel\\International";

// The user's own picture for the types the settings let a user change.
std::optional<std::u16string> UserOverride(LCTYPE type) {
  LPCWSTR name = nullptr;
  switch (type) {
    case LOCALE_SSHORTDATE: name = u"sShortDate"; break;
    case LOCALE_S1159: name = u"s1159"; break;
    case LOCALE_S2359: name = u"s2359"; break;
    default: return std::nullopt;
  }
  return RegistryText(HKEY_CURRENT_USER, kUserKey, name);
}

// The numbered names rely on consecutive type values: LOCALE_SMONTHNAME1 + 2 reads months[2],
// March. The type must come without LOCALE_NOUSEROVERRIDE, since a leftover flag would match
// nothing here.
std::optional<std::u16string> Field(const LocaleData& l, LCTYPE type) {
  auto text = [](std::u16string_view v) { return std::optional<std::u16string>(std::u16string(v)); };
  if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) return text(l.days[type - LOCALE_SDAYNAME1]);
  if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
    return text(l.shortDays[type - LOCALE_SABBREVDAYNAME1]);
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12) return text(l.months[type - LOCALE_SMONTHNAME1]);
  if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
    return text(l.shortMonths[type - LOCALE_SABBREVMONTHNAME1]);
  switch (type) {
    case LOCALE_ILANGUAGE: {
      static constexpr char16_t kHex[] = u"0123456789abcdef";
      std::u16string id(4, u'0');
      // Fills the digits from the right: for 0x0407, i = 0 puts 7 at index 3 and i = 2 puts 4 at
      // index 1, giving "0407".
      for (int i = 0; i < 4; ++i) id[static_cast<std::size_t>(3 - i)] = kHex[(l.id >> (4 * i)) & 0xF];
      return id;
    }
    case LOCALE_SENGLANGUAGE: return text(l.language);
    case LOCALE_SENGCOUNTRY: return text(l.country);
    case LOCALE_SDATE: return text(l.dateSeparator);
    case LOCALE_STIME: return text(l.timeSeparator);
    case LOCALE_SSHORTDATE: return text(l.shortDate);
    case LOCALE_SLONGDATE: return text(l.longDate);
    case LOCALE_STIMEFORMAT: return text(l.timeFormat);
    case LOCALE_S1159: return text(l.morning);
    case LOCALE_S2359: return text(l.afternoon);
    default: return std::nullopt;
  }
}

}  // namespace

LCID GetSystemDefaultLCID() {
  const auto id = RegistryDword(HKEY_LOCAL_MACHINE, u"nls", u"DefaultLCID");
  // A stored id counts only if the table knows it, so a missing, mistyped or unknown one falls
  // back to US English. The user's default falls back to this one in turn, and so both yield an id
  // for which Known finds an entry.
  return id && Known(*id) ? *id : kEnglishUs;
}

LCID GetUserDefaultLCID() {
  const auto id = RegistryDword(HKEY_CURRENT_USER, kUserKey, u"LCID");
  return id && Known(*id) ? *id : GetSystemDefaultLCID();
}

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  const bool noOverride = (LCType & LOCALE_NOUSEROVERRIDE) != 0;
  const LCTYPE type = LCType & ~LOCALE_NOUSEROVERRIDE;
  // Only the default user locale takes the user's own pictures. Naming the same locale by its id
  // gives the table's texts.
  const bool user = Locale == LOCALE_USER_DEFAULT || Locale == 0;
  const LCID id = user ? GetUserDefaultLCID() : Locale == LOCALE_SYSTEM_DEFAULT ? GetSystemDefaultLCID() : Locale;
  const LocaleData* data = Known(id);
  std::optional<std::u16string> text = data ? Field(*data, type) : std::nullopt;
  // Checked before the override, so a registry value can replace a text but cannot supply one for
  // an unknown locale or type.
  if (!text || cchData < 0 || (cchData > 0 && !lpLCData)) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (user && !noOverride)
    if (auto own = UserOverride(type)) text = std::move(own);
  // Counts characters with the terminator: "dd.MM.yy" needs 9.
  const int needed = static_cast<int>(text->size()) + 1;
  // A length of 0 only asks for the size, which is why a null buffer was let through above.
  if (cchData == 0) return needed;
  if (cchData < needed) {
    set_last_error(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // copy writes no terminator, so the next line adds it; the check on needed has made room for it.
  text->copy(lpLCData, text->size());
  lpLCData[text->size()] = 0;
  return needed;
}
