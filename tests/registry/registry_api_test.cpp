/*
 * Calls the registry functions as a program would and checks their results, sizes and error codes.
 * Calls go through fixture helpers: create, set and close wrap the usual steps, and with() runs
 * other calls and hands back their result. Several tests also look at the same data from the host
 * side through reg(), so both views must agree. restart_registry() replaces the live registry with
 * one loaded from the same file, which shows what was really saved; handles opened before it no
 * longer work, so tests open new ones afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "registry_fixture.h"

using namespace std::chrono_literals;

namespace {

class RegistryApiTest : public ktest::RegistryFixture {};

TEST_F(RegistryApiTest, QueryWithoutBufferGivesTheSizeAndAShortBufferGivesMoreData) {
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\Probe");
  ASSERT_EQ(set(k, u"Greeting", REG_SZ, sz(u"hello")), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  EXPECT_EQ(with([&] { return RegQueryValueExW(k, u"Greeting", nullptr, &type, nullptr, &size); }), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // Sizes are in bytes and include the terminator: "hello" is 5 characters plus 1, times 2 bytes,
  // so 12.
  EXPECT_EQ(size, 12u);

  BYTE small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  // The size argument goes both ways. It enters as the room available, here 4, and comes back as
  // the 12 bytes needed, so it has to be set again before each call that passes a buffer.
  size = sizeof small;
  type = 0;
  EXPECT_EQ(with([&] { return RegQueryValueExW(k, u"Greeting", nullptr, &type, small, &size); }), ERROR_MORE_DATA);
  EXPECT_EQ(size, 12u) << "the size needed";
  EXPECT_EQ(type, REG_SZ);

  WCHAR text[16] = {};
  size = 14;  // one character more than needed, as callers add for safety
  EXPECT_EQ(with([&] { return RegQueryValueExW(k, u"Greeting", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size); }),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(std::u16string(text), u"hello");

  // With a buffer but no size pointer the call can't know how much room there is, so it is refused
  // outright, although the value exists.
  EXPECT_EQ(with([&] { return RegQueryValueExW(k, u"Greeting", nullptr, nullptr, small, nullptr); }),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(with([&] { return RegQueryValueExW(k, u"Missing", nullptr, &type, nullptr, &size); }), ERROR_FILE_NOT_FOUND);
  close(k);
}

TEST_F(RegistryApiTest, EachTypeComesBackWithItsBytesBeforeAndAfterARestart) {
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  // Several of these don't fit their declared type: text without a terminator, text with an odd
  // byte count, half a surrogate pair, a dword of two bytes. The registry must hand back the exact
  // bytes and the type number it was given, without repairing or rejecting them. The empty name is
  // the key's default value.
  const std::vector<Case> cases = {
      {u"Dword", REG_DWORD, dword(0xDEADBEEF)},
      {u"Text", REG_SZ, sz(u"a \"quoted\" C:\\path\nline two \u00e9\u20ac")},
      {u"Empty text", REG_SZ, sz(u"")},
      {u"Unterminated", REG_SZ, {'a', 0, 'b', 0}},
      {u"Odd bytes", REG_SZ, {'a', 0, 'b'}},
      {u"Lone surrogate", REG_SZ, sz(u"x\xD800y")},
      {u"Binary", REG_BINARY, {0, 1, 2, 0xFF}},
      {u"Empty binary", REG_BINARY, {}},
      {u"Short dword", REG_DWORD, {1, 2}},
      {u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {u"Own type", 0x4242, {9, 8, 7}},
      {u"", REG_SZ, sz(u"the default value")},
  };
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Types");
  for (const auto& c : cases) ASSERT_EQ(set(k, c.name, c.type, c.data), ERROR_SUCCESS);
  close(k);

  // The first pass reads the registry that took the writes, the second one loaded again from the
  // file. A case that fails only in the second pass therefore points at saving or loading, not at
  // the calls.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) restart_registry();
    HKEY h = nullptr;
    ASSERT_EQ(with([&] { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Types", 0, KEY_READ, &h); }),
              ERROR_SUCCESS);
    for (const auto& c : cases) {
      SCOPED_TRACE(kp::text::to_utf8(c.name) + (pass ? " after restart" : ""));
      // The room is barely enough: the entry named Text has 30 characters and a terminator, which
      // makes 62 of the 64 bytes. A longer case needs a larger buffer here, or the query returns
      // ERROR_MORE_DATA. The 0xCC filling exposes bytes that were counted in the size but not
      // written.
      std::vector<BYTE> got(64, 0xCC);
      DWORD type = 0, size = static_cast<DWORD>(got.size());
      ASSERT_EQ(with([&] { return RegQueryValueExW(h, c.name, nullptr, &type, got.data(), &size); }), ERROR_SUCCESS);
      got.resize(size);
      EXPECT_EQ(type, c.type);
      EXPECT_EQ(got, c.data);
    }
    close(h);
  }
}

TEST_F(RegistryApiTest, NamesMatchIgnoringCaseAndKeepTheCaseTheyWereCreatedWith) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\MyApp");
  ASSERT_EQ(set(k, u"Volume", REG_DWORD, dword(3)), ERROR_SUCCESS);
  // Names that differ only in case are one value, so this replaces the 3 with 4 and adds nothing.
  ASSERT_EQ(set(k, u"VOLUME", REG_DWORD, dword(4)), ERROR_SUCCESS);
  close(k);

  HKEY other = nullptr;
  ASSERT_EQ(with([&] { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\myapp", 0, KEY_ALL_ACCESS, &other); }),
            ERROR_SUCCESS);
  DWORD value = 0, size = 4;
  EXPECT_EQ(with([&] { return RegQueryValueExW(other, u"volume", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size); }),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 4u);

  WCHAR name[32];
  DWORD len = 32, count = 0;
  ASSERT_EQ(with([&] { return RegEnumValueW(other, 0, name, &len, nullptr, nullptr, nullptr, nullptr); }), ERROR_SUCCESS);
  // The first spelling wins: the later write as VOLUME changed the data but not the stored name.
  EXPECT_EQ(std::u16string(name), u"Volume");
  EXPECT_EQ(with([&] { return RegQueryInfoKeyW(other, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                               nullptr, nullptr, nullptr, nullptr); }),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 1u) << "one value, set twice";
  close(other);

  restart_registry();
  // Apps isn't created by this test; a fresh registry already has it. MyApp keeps its capitals
  // through the file, although it was last opened as myapp.
  EXPECT_EQ(*reg().sub_keys(u"HKLM\\software"), (std::vector<std::u16string>{u"Apps", u"MyApp"}));
}

TEST_F(RegistryApiTest, CreateReportsWhetherTheKeyIsNewAndMakesTheKeysOnTheWay) {
  DWORD disposition = 0;
  HKEY first = create(HKEY_CURRENT_USER, u"A\\B\\C", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Different case and a trailing backslash still lead to the same key, so it is reported as
  // existing.
  HKEY second = create(HKEY_CURRENT_USER, u"a\\b\\c\\", &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_NE(first, second) << "each open is its own handle";
  // A\B was made on the way to C by the first call, so opening it by name finds it already there.
  HKEY middle = create(HKEY_CURRENT_USER, u"A\\B", &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  for (HKEY k : {first, second, middle}) EXPECT_EQ(close(k), ERROR_SUCCESS);
  EXPECT_EQ(close(first), ERROR_INVALID_HANDLE) << "closed once";
  // Closing a predefined root succeeds even though no open call returned it, so programs may treat
  // roots like other keys.
  EXPECT_EQ(close(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryApiTest, BadPathsAndHandlesAreRefusedWithAClearError) {
  struct Case {
    const char16_t* sub;
    LONG open, create;
  };
  // A single key name may have up to 255 characters. These two strings sit on either side of that
  // limit.
  const std::u16string too_long(256, u'x');
  const std::u16string longest(255, u'x');
  const std::vector<Case> cases = {
      {u"Nowhere", ERROR_FILE_NOT_FOUND, ERROR_SUCCESS},
      {u"A\\\\B", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
      {u"\\Leading", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
      {u"Tab\tName", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
      {too_long.c_str(), ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
      {longest.c_str(), ERROR_FILE_NOT_FOUND, ERROR_SUCCESS},
  };
  // Open has to run before create. A valid but absent name gives ERROR_FILE_NOT_FOUND first and is
  // then created; in the other order the open would succeed. A malformed name is refused by both.
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.sub).substr(0, 20));
    // Starting from a value other than null shows that a failed open clears the caller's handle
    // instead of leaving it as it was.
    HKEY k = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(with([&] { return RegOpenKeyExW(HKEY_USERS, c.sub, 0, 0, &k); }), c.open);
    if (c.open != ERROR_SUCCESS) {
      EXPECT_EQ(k, nullptr);
    }
    EXPECT_EQ(with([&] { return RegCreateKeyExW(HKEY_USERS, c.sub, 0, nullptr, 0, 0, nullptr, &k, nullptr); }), c.create);
    if (k) close(k);
  }

  HKEY bogus = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000004u));
  HANDLE event = nullptr;
  outside([&] { event = CreateEventW(nullptr, TRUE, FALSE, nullptr); });
  // Three ways to be wrong: a number that belongs to no key, a live handle to another kind of
  // object, and null. Each must give ERROR_INVALID_HANDLE before the value name matters.
  for (HKEY bad : {bogus, static_cast<HKEY>(event), static_cast<HKEY>(nullptr)}) {
    EXPECT_EQ(set(bad, u"x", REG_DWORD, dword(1)), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(with([&] { return RegQueryValueExW(bad, u"x", nullptr, nullptr, nullptr, &size); }), ERROR_INVALID_HANDLE);
    EXPECT_EQ(with([&] { return RegFlushKey(bad); }), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(close(static_cast<HKEY>(event)), ERROR_INVALID_HANDLE) << "an event is no key";
  // Zero bytes are legal data. A null pointer is refused once the length claims there are bytes
  // behind it, as in the next call with 4.
  EXPECT_EQ(set(HKEY_CURRENT_USER, u"x", REG_BINARY, {}), ERROR_SUCCESS);
  EXPECT_EQ(with([&] { return RegSetValueExW(HKEY_CURRENT_USER, u"x", 0, REG_BINARY, nullptr, 4); }),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryApiTest, EnumerationRunsInNameOrderUntilNoMoreItems) {
  HKEY k = create(HKEY_USERS, u"Enum");
  // Created out of order, so the expected A, b, c can only come from sorting by name.
  for (auto name : {u"b", u"A", u"c"}) close(create(k, name));
  for (auto name : {u"second", u"first"}) set(k, name, REG_DWORD, dword(1));

  std::vector<std::u16string> keys;
  for (DWORD i = 0;; ++i) {
    WCHAR name[8];
    // The length must be reset on each turn because the call overwrites it: it enters as 8, the
    // room with the terminator, and leaves as 1, the characters without it.
    DWORD len = 8;
    FILETIME ft{};
    const LONG r = with([&] { return RegEnumKeyExW(k, i, name, &len, nullptr, nullptr, nullptr, &ft); });
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    EXPECT_EQ(len, 1u);
    keys.emplace_back(name);
    // Ends the loop if the registry should fail to report ERROR_NO_MORE_ITEMS, so a mistake there
    // fails the test instead of hanging it.
    ASSERT_LT(i, 10u);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"A", u"b", u"c"}));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, 259);

  std::vector<std::u16string> values;
  for (DWORD i = 0;; ++i) {
    WCHAR name[8];
    DWORD len = 8, type = 0;
    const LONG r = with([&] { return RegEnumValueW(k, i, name, &len, nullptr, &type, nullptr, nullptr); });
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    values.emplace_back(name);
    ASSERT_LT(i, 10u);
  }
  EXPECT_EQ(values, (std::vector<std::u16string>{u"second", u"first"})) << "values keep the order they were set in";

  WCHAR tiny[6];
  DWORD len = 6;  // "second" needs 7 with its terminator
  EXPECT_EQ(with([&] { return RegEnumValueW(k, 0, tiny, &len, nullptr, nullptr, nullptr, nullptr); }), ERROR_MORE_DATA);
  close(k);
}

TEST_F(RegistryApiTest, QueryInfoCountsAndMeasuresAndTracksTheLastWrite) {
  HKEY k = create(HKEY_USERS, u"Info");
  close(create(k, u"Short"));
  close(create(k, u"Longest name"));
  set(k, u"v", REG_BINARY, std::vector<BYTE>(10, 1));
  set(k, u"longer", REG_DWORD, dword(2));
  FILETIME before{};
  // Name lengths are counted in characters without the terminator, so "Longest name" gives 12 and
  // "longer" gives 6. The data length is in bytes, so the larger value gives 10.
  DWORD subkeys = 0, max_sub = 0, values = 0, max_name = 0, max_data = 0;
  ASSERT_EQ(with([&] { return RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subkeys, &max_sub, nullptr, &values,
                                               &max_name, &max_data, nullptr, &before); }),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 2u);
  EXPECT_EQ(max_sub, 12u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(max_name, 6u);
  EXPECT_EQ(max_data, 10u);

  // Moving the emulated clock between two writes makes the difference in write times exact, with
  // no dependence on how fast the test runs.
  kernel().scheduler().advance(10s);
  set(k, u"v", REG_BINARY, {2});
  FILETIME after{};
  with([&] { return RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, &after); });
  const auto ticks = [](FILETIME f) { return (static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  // A FILETIME counts steps of 100 nanoseconds, 10,000,000 to the second, so ten seconds are
  // 100,000,000 steps. The two halves are joined first because the low one can wrap around.
  EXPECT_EQ(ticks(after) - ticks(before), 10u * 10'000'000u);
  close(k);
}

TEST_F(RegistryApiTest, DeletingAKeyTakesItsSubKeysAndLeavesOpenHandlesOnADeletedKey) {
  // Only the leaf stays open. Gone and Deep are made on the way, and deleting Gone must take both
  // and the leaf with it.
  HKEY leaf = create(HKEY_LOCAL_MACHINE, u"Software\\Gone\\Deep\\Leaf");
  set(leaf, u"x", REG_DWORD, dword(1));
  EXPECT_EQ(with([&] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\GONE"); }), ERROR_SUCCESS);
  EXPECT_FALSE(reg().values(u"HKLM\\Software\\Gone\\Deep"));
  EXPECT_EQ(set(leaf, u"y", REG_DWORD, dword(2)), ERROR_KEY_DELETED);
  DWORD size = 0;
  EXPECT_EQ(with([&] { return RegQueryValueExW(leaf, u"x", nullptr, nullptr, nullptr, &size); }), ERROR_KEY_DELETED);
  // A handle to a deleted key refuses reads and writes but is still the caller's to close.
  EXPECT_EQ(close(leaf), ERROR_SUCCESS);
  EXPECT_EQ(with([&] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Gone"); }), ERROR_FILE_NOT_FOUND);
  // An empty path would mean the root itself, which can't be deleted.
  EXPECT_EQ(with([&] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""); }), ERROR_INVALID_PARAMETER);

  set(HKEY_CURRENT_USER, u"Temp", REG_DWORD, dword(1));
  EXPECT_EQ(with([&] { return RegDeleteValueW(HKEY_CURRENT_USER, u"temp"); }), ERROR_SUCCESS);
  EXPECT_EQ(with([&] { return RegDeleteValueW(HKEY_CURRENT_USER, u"Temp"); }), ERROR_FILE_NOT_FOUND);

  HKEY from_before = create(HKEY_CURRENT_USER, u"Kept");
  restart_registry();
  EXPECT_FALSE(reg().values(u"HKLM\\Software\\Gone"));
  EXPECT_FALSE(reg().value(u"HKCU", u"Temp"));
  EXPECT_EQ(set(from_before, u"x", REG_DWORD, dword(1)), ERROR_KEY_DELETED) << "a handle into the old registry";
  // Kept has no values, yet this is true: values() tells an existing empty key from a missing one.
  EXPECT_TRUE(reg().values(u"HKCU\\Kept"));
}

TEST_F(RegistryApiTest, KeysAProgramLeavesOpenAreClosedWhenItEnds) {
  HKEY left_open = nullptr;
  add_program(u"opener", [&](const std::u16string&) {
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Opener", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &left_open, nullptr);
    return 0;
  });
  ASSERT_TRUE(start(u"opener").process);
  // The program has to run to its end before the checks, since it fills left_open and its end is
  // what closes the key.
  idle();
  // Shows that the program really got a handle; otherwise the refusal below could come from a null
  // handle and prove nothing.
  ASSERT_NE(left_open, nullptr);
  EXPECT_EQ(close(left_open), ERROR_INVALID_HANDLE);
}

// The shell reads associations through the value name "default".
TEST_F(RegistryApiTest, DocumentAssociationsResolveThroughTheValueNamedDefault) {
  HKEY root = nullptr;
  // A null sub key opens the root itself under a new handle.
  ASSERT_EQ(with([&] { return RegOpenKeyExW(HKEY_CLASSES_ROOT, nullptr, 0, KEY_ALL_ACCESS, &root); }), ERROR_SUCCESS);
  bool saw_txt = false;
  for (DWORD i = 0;; ++i) {
    WCHAR name[513];
    DWORD len = 513;
    const LONG r = with([&] { return RegEnumKeyExW(root, i, name, &len, nullptr, nullptr, nullptr, nullptr); });
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    saw_txt = saw_txt || std::u16string(name) == u".txt";
  }
  EXPECT_TRUE(saw_txt);
  close(root);

  const auto read_default = [&](const std::u16string& sub) {
    HKEY k = create(HKEY_CLASSES_ROOT, sub);
    DWORD size = 0;
    EXPECT_EQ(with([&] { return RegQueryValueExW(k, u"default", nullptr, nullptr, nullptr, &size); }), ERROR_SUCCESS);
    // Room for one character more than the value needs: "txtfile" takes 16 bytes, so the text gets
    // 9 characters and the second query is told 18 bytes. The spare one stays zero and ends the
    // text even if the stored value has no terminator.
    std::u16string text(size / 2 + 1, u'\0');
    size += 2;
    with([&] { return RegQueryValueExW(k, u"default", nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size); });
    close(k);
    return std::u16string(text.c_str());
  };
  EXPECT_EQ(read_default(u".txt"), u"txtfile");
  EXPECT_EQ(read_default(u"txtfile\\shell\\open\\Command"), u"\\Windows\\pword.exe %1");

  // Written under either name, it is one value.
  HKEY k = create(HKEY_CLASSES_ROOT, u".kst");
  set(k, u"Default", REG_SZ, sz(u"kstfile"));
  // The empty name reads what was stored as "Default", so the alias holds for writing too and
  // ignores case.
  EXPECT_EQ(reg().string(u"HKCR\\.kst", u""), u"kstfile");
  EXPECT_EQ(reg().values(u"HKCR\\.kst")->size(), 1u);
  close(k);
}

TEST_F(RegistryApiTest, FlushSucceedsAndTheFileAlreadyHoldsEveryChange) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Comm");
  set(k, u"BootCount", REG_DWORD, dword(5));
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_USERS})
    EXPECT_EQ(with([&] { return RegFlushKey(root); }), ERROR_SUCCESS);
  close(k);
  // Each call is noted with the key as the caller named it; a bad handle's is not.
  EXPECT_EQ(with([&] { return RegFlushKey(nullptr); }), ERROR_INVALID_HANDLE);
  const std::deque<HKEY> flushed = {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_USERS};
  EXPECT_EQ(with([&] { return reg().flush_requests(); }), flushed);
  // Filling the log to its limit pushes out the four roots noted above. Without the limit the size
  // would come out four larger.
  for (std::size_t i = 0; i < kp::registry::Registry::kFlushLogSize; ++i) with([&] { return RegFlushKey(HKEY_USERS); });
  EXPECT_EQ(with([&] { return reg().flush_requests().size(); }), kp::registry::Registry::kFlushLogSize);
  EXPECT_EQ(with([&] { return reg().flush_requests().front(); }), HKEY_USERS) << "the oldest went first";
  // Another registry over the same file while this one lives: what a kill
  // of the emulator right now would leave.
  kp::kernel::KernelSettings s;
  kp::kernel::Kernel other_kernel(s);
  // The first registry is still alive here, so nothing its shutdown might save can help the reader
  // find the 5.
  kp::registry::Registry reader(other_kernel, registry_file());
  EXPECT_EQ(reader.dword(u"HKEY_LOCAL_MACHINE\\Comm", u"BootCount"), 5u);
}

}  // namespace
