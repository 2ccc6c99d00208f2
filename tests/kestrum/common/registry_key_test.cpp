/*
 * Checks how the registry key class reads, writes, opens and closes. Values are stored from
 * outside, one device program per test makes the calls and collects the results in the test's
 * locals, and the comparisons follow once that program has ended. What remains in the registry is
 * compared by type and raw bytes as well, because a read may store its default.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/registry_key.h"
#include "device_fixture.h"

namespace {

class RegistryKeyTest : public ktest::KestrumDeviceFixture {
 protected:
  // The same key the programs open as HKEY_LOCAL_MACHINE with Software\Probe; the two spellings
  // must stay in step, or the checks would look elsewhere.
  static constexpr const char16_t* kKey = u"HKLM\\Software\\Probe";

  struct Stored {
    DWORD type;
    std::vector<BYTE> data;
    bool operator==(const Stored&) const = default;
  };
  void store(const std::u16string& name, const Stored& s) {
    ASSERT_EQ(with([&] { return reg().set(kKey, kp::registry::Value{name, s.type, s.data}); }), ERROR_SUCCESS);
  }
  // Empty when the value does not exist, which keeps a missing value apart from one stored with no
  // bytes.
  std::optional<Stored> stored(const std::u16string& name, const char16_t* key = kKey) {
    auto v = reg().value(key, name);
    if (!v) return std::nullopt;
    return Stored{v->type, v->data};
  }
};


TEST_F(RegistryKeyTest, ReadDwordFallsBackToItsDefaultAndStoresItUnless57072) {
  struct Case {
    std::u16string name;
    std::optional<Stored> before;
    DWORD defaultValue;
    DWORD result;
    std::optional<Stored> after;
  };
  // A value of up to four bytes is read as a little-endian number whatever its type: "a" is 61 00
  // 00 00 and gives 0x61, and the bytes 01 02 give 0x0201. "hello" takes 12 bytes with its
  // terminator, does not fit, and is replaced by the default, except that 57072 is returned
  // without being stored. Each case has its own value name, so all can share one key.
  const std::vector<Case> cases = {
      {u"missing 57072", std::nullopt, 57072, 57072, std::nullopt},
      {u"missing 0", std::nullopt, 0, 0, Stored{REG_DWORD, dword(0)}},
      {u"missing 9", std::nullopt, 9, 9, Stored{REG_DWORD, dword(9)}},
      {u"dword", Stored{REG_DWORD, dword(7)}, 57072, 7, Stored{REG_DWORD, dword(7)}},
      {u"long string", Stored{REG_SZ, sz(u"hello")}, 5, 5, Stored{REG_DWORD, dword(5)}},
      {u"long string 57072", Stored{REG_SZ, sz(u"hello")}, 57072, 57072, Stored{REG_SZ, sz(u"hello")}},
      {u"four-byte string", Stored{REG_SZ, sz(u"a")}, 3, 0x61, Stored{REG_SZ, sz(u"a")}},
      {u"two bytes", Stored{REG_BINARY, {0x01, 0x02}}, 3, 0x0201, Stored{REG_BINARY, {0x01, 0x02}}},
  };
  for (const auto& c : cases)
    if (c.before) store(c.name, *c.before);
  std::vector<DWORD> got;
  run_on_device([&] {
    CRegistryKey key(HKEY_LOCAL_MACHINE, u"Software\\Probe", TRUE);
    for (const auto& c : cases) got.push_back(key.ReadDword(c.name.c_str(), c.defaultValue));
    // One result more than there are cases, which is why the sizes below differ by one.
    got.push_back(key.ReadDword(nullptr, 5));
  });
  ASSERT_EQ(got.size(), cases.size() + 1);
  EXPECT_EQ(got.back(), 5u) << "a null value name reads as missing";
  // The empty name is the key's unnamed value, which a null name would reach if it were passed on
  // to the registry.
  EXPECT_EQ(stored(u""), std::nullopt) << "and writes nothing";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(kp::text::to_utf8(cases[i].name));
    EXPECT_EQ(got[i], cases[i].result);
    EXPECT_EQ(stored(cases[i].name), cases[i].after);
  }
}

TEST_F(RegistryKeyTest, ReadStringReturnsTheTextOfAnyTypeAndStoresOnlyAGivenDefault) {
  struct Case {
    std::u16string name;
    std::optional<Stored> before;
    const char16_t* defaultText;
    std::u16string result;
    std::optional<Stored> after;
  };
  // An existing value wins over the default in any type, even with no bytes at all: "empty binary"
  // gives an empty text, not "d". A missing terminator is tolerated, and a last odd byte counts as
  // a character with a zero high byte, so 61 00 62 reads as "ab". For a missing value a null
  // default stores nothing, while an empty one stores its two-byte terminator.
  const std::vector<Case> cases = {
      {u"missing null", std::nullopt, nullptr, u"", std::nullopt},
      {u"missing text", std::nullopt, u"\\Windows\\pword.exe %1", u"\\Windows\\pword.exe %1",
       Stored{REG_SZ, sz(u"\\Windows\\pword.exe %1")}},
      {u"missing empty", std::nullopt, u"", u"", Stored{REG_SZ, {0, 0}}},
      {u"text", Stored{REG_SZ, sz(u"txtfile")}, u"other", u"txtfile", Stored{REG_SZ, sz(u"txtfile")}},
      {u"unterminated", Stored{REG_SZ, {'a', 0, 'b', 0}}, nullptr, u"ab", Stored{REG_SZ, {'a', 0, 'b', 0}}},
      {u"odd size", Stored{REG_SZ, {'a', 0, 'b'}}, nullptr, u"ab", Stored{REG_SZ, {'a', 0, 'b'}}},
      {u"dword", Stored{REG_DWORD, {'h', 0, 'i', 0}}, nullptr, u"hi", Stored{REG_DWORD, {'h', 0, 'i', 0}}},
      {u"empty binary", Stored{REG_BINARY, {}}, u"d", u"", Stored{REG_BINARY, {}}},
  };
  for (const auto& c : cases)
    if (c.before) store(c.name, *c.before);
  std::vector<std::u16string> got;
  run_on_device([&] {
    CRegistryKey key(HKEY_LOCAL_MACHINE, u"Software\\Probe", TRUE);
    for (const auto& c : cases) got.push_back(key.ReadString(c.name.c_str(), c.defaultText));
    // Unlike ReadDword, which returns its default for a null name, this gives an empty text even
    // though a default is passed.
    got.push_back(key.ReadString(nullptr, u"not stored"));
  });
  ASSERT_EQ(got.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(kp::text::to_utf8(cases[i].name));
    EXPECT_EQ(got[i], cases[i].result);
    EXPECT_EQ(stored(cases[i].name), cases[i].after);
  }
  EXPECT_EQ(got.back(), u"") << "a null value name reads as empty";
  EXPECT_EQ(stored(u""), std::nullopt) << "and writes nothing";
}

TEST_F(RegistryKeyTest, WritesStoreTheirTypeAndRefuseNullTexts) {
  std::vector<BOOL> results;
  run_on_device([&] {
    CRegistryKey key(HKEY_CURRENT_USER, u"SOFTWARE\\Microsoft\\Internet Explorer\\Main", TRUE);
    results.push_back(key.WriteDword(u"FullScreen", 1));
    results.push_back(key.WriteString(u"Empty", u""));
    results.push_back(key.WriteString(u"Path", u"\\Storage Card\\kvo"));
    // The last three calls each pass one null and must return FALSE; an empty text, as above, is a
    // valid value.
    results.push_back(key.WriteDword(nullptr, 1));
    results.push_back(key.WriteString(nullptr, u"x"));
    results.push_back(key.WriteString(u"Null", nullptr));
  });
  EXPECT_EQ(results, (std::vector<BOOL>{TRUE, TRUE, TRUE, FALSE, FALSE, FALSE}));
  const char16_t* main = u"HKCU\\SOFTWARE\\Microsoft\\Internet Explorer\\Main";
  EXPECT_EQ(stored(u"FullScreen", main), (Stored{REG_DWORD, dword(1)}));
  EXPECT_EQ(stored(u"Empty", main), (Stored{REG_SZ, {0, 0}})) << "an empty text is one NUL character";
  EXPECT_EQ(stored(u"Path", main), (Stored{REG_SZ, sz(u"\\Storage Card\\kvo")}));
  EXPECT_EQ(stored(u"Null", main), std::nullopt);
}

TEST_F(RegistryKeyTest, AKeyOpenedWithoutCreateThatIsMissingGivesDefaultsAndRefusesWrites) {
  DWORD number = 0;
  std::u16string text;
  std::vector<BOOL> writes;
  // Starts as TRUE so that the FALSE expected below has to come from IsOpen().
  BOOL open = TRUE;
  run_on_device([&] {
    CRegistryKey key(HKEY_LOCAL_MACHINE, u"Software\\Absent", FALSE);
    open = key.IsOpen();
    number = key.ReadDword(u"Count", 4);
    text = key.ReadString(u"Name", u"fallback");
    writes.push_back(key.WriteDword(u"Count", 1));
    writes.push_back(key.WriteString(u"Name", u"x"));
  });
  EXPECT_FALSE(open);
  EXPECT_EQ(number, 4u);
  EXPECT_EQ(text, u"fallback");
  EXPECT_EQ(writes, (std::vector<BOOL>{FALSE, FALSE}));
  EXPECT_FALSE(reg().values(u"HKLM\\Software\\Absent").has_value()) << "nothing was created";
}

TEST_F(RegistryKeyTest, CreateReportsTheDispositionAndCloseEndsTheKey) {
  std::vector<DWORD> dispositions;
  BOOL writeAfterClose = TRUE;
  run_on_device([&] {
    {
      // The inner block destroys this object before the second one opens the key. The key itself
      // stays in the registry, so the second disposition is that of an existing key.
      CRegistryKey first(HKEY_LOCAL_MACHINE, u"Comm\\Probe", TRUE);
      dispositions.push_back(first.Disposition());
    }
    CRegistryKey again(HKEY_LOCAL_MACHINE, u"Comm\\Probe", TRUE);
    dispositions.push_back(again.Disposition());
    again.Close();
    // The key still exists in the registry, so only the closed object can be the reason for this
    // refusal.
    writeAfterClose = again.WriteDword(u"After", 1);
    again.Close();  // a second close does nothing, nor does the destructor
  });
  EXPECT_EQ(dispositions, (std::vector<DWORD>{REG_CREATED_NEW_KEY, REG_OPENED_EXISTING_KEY}));
  EXPECT_FALSE(writeAfterClose);
  EXPECT_EQ(stored(u"After", u"HKLM\\Comm\\Probe"), std::nullopt);
}

}  // namespace
