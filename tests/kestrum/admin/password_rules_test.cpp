// The rules of the password dialog, the stored hash and the response code,
// without the device.
#include <gtest/gtest.h>

#include "admin/password_check.h"
#include "common/password_hash.h"
#include "common/response_code.h"

namespace {

// Made once and shared by the tests. The salt differs from run to run, so nothing may compare this
// text with a fixed one.
const std::u16string kHashed = HashPassword(u"80716");

// The result is dereferenced unchecked, so the text has to remain a valid key; its 64 digits make
// 32 bytes.
ResponseKey TestKey() { return *ParseResponseKey("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"); }

TEST(PasswordHash, FitsTheRecordAndChecksOnlyThePassword) {
  ASSERT_TRUE(IsPasswordHash(kHashed));
  EXPECT_LE(kHashed.size(), 99u);
  EXPECT_NE(HashPassword(u"80716"), kHashed) << "salted";
  EXPECT_TRUE(PasswordMatches(u"80716", kHashed));
  // Near misses: a leading zero or a trailing blank counts as a different password here, because
  // the hash is taken over the exact text. Reading an entry as a number is the work of
  // TypedValueText.
  for (const char16_t* other : {u"80717", u"080716", u"80716 ", u""}) EXPECT_FALSE(PasswordMatches(other, kHashed));
  // A record from before the hashing.
  EXPECT_FALSE(IsPasswordHash(u"80716"));
  // A stored text that is not in hash form is compared as clear text, and as a whole: the
  // beginning "8071" is not enough.
  EXPECT_TRUE(PasswordMatches(u"80716", u"80716"));
  EXPECT_FALSE(PasswordMatches(u"8071", u"80716"));
}

// Records hashed with the earlier limits (19 MiB, two passes) keep opening.
TEST(PasswordHash, HashesMadeWithOtherLimitsStillVerify) {
  // The stored text carries its own limits and salt, with m in KiB (19456 / 1024 = 19), so
  // checking needs no knowledge of the current settings.
  const std::u16string older = u"$argon2id$v=19$m=19456,t=2,p=1$M33iMqIy+Qv6UNFNtN8dbw$vecXaIjyS5TMJXToDMr0t1YwwjOjqW6/e4w8U1GojKY";
  EXPECT_TRUE(PasswordMatches(u"80716", older));
  EXPECT_FALSE(PasswordMatches(u"80717", older));
  // Makes sure new hashes use another memory limit; otherwise the older text would prove nothing
  // about differing ones.
  EXPECT_EQ(kHashed.find(u"m=19456"), std::u16string::npos);
}

TEST(TypedValue, IsTheNumberTheEntryStartsWith) {
  // Blanks and leading zeros are dropped and reading stops at the first character that fits no
  // number, so "  0042abc" gives 42. A fraction is rounded, 7.6 to 8, and an entry without a
  // number gives 0.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"80716", u"80716"}, {u"  0042abc", u"42"}, {u"abc", u"0"}, {u"", u"0"}, {u"7.6", u"8"}, {u"-3", u"-3"}};
  for (const auto& [entry, text] : cases) EXPECT_EQ(TypedValueText(entry), text);
}

TEST(ResponseCode, IsTenDigitsThatDependOnKeyAndChallenge) {
  const ResponseKey key = TestKey();
  const std::string r = ResponseFor(key, "742");
  ASSERT_EQ(r.size(), 10u);
  // A leading zero would be lost once the entry is read as a number, leaving nine digits to
  // compare.
  EXPECT_NE(r[0], '0');
  EXPECT_EQ(r.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(ResponseFor(key, "742"), r);
  EXPECT_NE(ResponseFor(key, "743"), r);
  ResponseKey other = key;
  // One flipped bit in the key is enough to change the response.
  other.bytes[0] ^= 1;
  EXPECT_NE(ResponseFor(other, "742"), r);
  EXPECT_TRUE(ResponseMatches(key, "742", r));
  EXPECT_FALSE(ResponseMatches(key, "742", r.substr(1)));
}

TEST(ResponseCode, KeysAreHexadecimalOfSixteenToSixtyFourBytes) {
  // Surrounding white space is ignored, and two digits make a byte: 32 digits are the least, 128
  // the most. Below, 130 digits are 65 bytes, "fg" ends in a character that is not hexadecimal,
  // and 33 digits leave half a byte.
  EXPECT_TRUE(ParseResponseKey(" 00112233445566778899aabbccddeeff\n"));
  EXPECT_TRUE(ParseResponseKey(std::string(128, 'A')));
  EXPECT_FALSE(ParseResponseKey("00112233445566778899aabbccddee"));  // 15 bytes
  EXPECT_FALSE(ParseResponseKey(std::string(130, 'a')));
  EXPECT_FALSE(ParseResponseKey("00112233445566778899aabbccddeefg"));
  EXPECT_FALSE(ParseResponseKey("00112233445566778899aabbccddeeff0"));
  EXPECT_FALSE(ParseResponseKey(""));
}

// The order of the dialog's decisions, over both modes.
TEST(PasswordDecision, FollowsTheDialogsOrder) {
  const ResponseKey key = TestKey();
  const std::u16string challenge = u"1234567";
  const std::string responseText = ResponseFor(key, "1234567");
  const std::u16string response(responseText.begin(), responseText.end());
  struct Case {
    const char* name;
    bool passwordOnly, changeMode;
    std::u16string typed, next, again;
    bool withKey;
    PasswordVerdict verdict;
  };
  // The rows fix the order of the checks. An entry that reads as 0 is Empty before anything is
  // compared, so "x80716" is not Incorrect. The current password comes before the new ones: "1"
  // with 99 and 98 is Incorrect, not WrongNew. Two equal new entries still fail when they hold no
  // number, as "abc" twice gives Empty.
  const Case cases[] = {
      {"password", true, false, u"80716", u"", u"", true, PasswordVerdict::Accepted},
      {"empty first", true, false, u"", u"", u"", true, PasswordVerdict::Empty},
      {"no number", false, false, u"x80716", u"", u"", true, PasswordVerdict::Empty},
      {"wrong", false, false, u"80717", u"", u"", true, PasswordVerdict::Incorrect},
      {"response", false, false, response, u"", u"", true, PasswordVerdict::Accepted},
      {"response with zeros and a tail", false, false, u" 00" + response + u"x", u"", u"", true,
       PasswordVerdict::Accepted},
      {"response without a key", false, false, response, u"", u"", false, PasswordVerdict::Incorrect},
      {"response where only the password counts", true, false, response, u"", u"", true, PasswordVerdict::Incorrect},
      {"password in response mode", false, false, u"80716", u"", u"", false, PasswordVerdict::Accepted},
      {"change", true, true, u"80716", u"99", u"99", true, PasswordVerdict::Accepted},
      {"change, entries differ", true, true, u"80716", u"99", u"98", true, PasswordVerdict::WrongNew},
      {"change, wrong password first", true, true, u"1", u"99", u"98", true, PasswordVerdict::Incorrect},
      {"change to no value", true, true, u"80716", u"abc", u"abc", true, PasswordVerdict::Empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PasswordRules rules;
    rules.passwordOnly = c.passwordOnly;
    rules.changeMode = c.changeMode;
    rules.expectedPassword = kHashed;
    // A null pointer stands for a device without a key: the response is then refused, while the
    // password still opens.
    rules.responseKey = c.withKey ? &key : nullptr;
    EXPECT_EQ(JudgePasswordEntry({c.typed, c.next, c.again, challenge}, rules), c.verdict);
  }
}

}  // namespace
