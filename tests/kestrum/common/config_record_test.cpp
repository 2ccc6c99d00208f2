/*
 * Pins down the byte layout of the 10700-byte configuration record and the 40-byte reset block.
 * The expected images are built or probed here at fixed offsets with small helpers, independently
 * of the code that encodes, so a moved field cannot hide behind a matching decode. Further tests
 * send bytes through decode and encode and back, cut the input short at awkward places, and put
 * texts into fields too small for them. Decoding over an existing record replaces only as many
 * leading bytes as the input has.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "common/reset_block.h"

namespace {

using Bytes = ConfigRecord::Bytes;

// Lowest byte first, whatever the host's own order. Each byte is widened to DWORD before shifting,
// so a high top byte cannot run into a sign bit: 0x88, 0x13, 0, 0 gives 5000.
DWORD LongAt(const Bytes& b, std::size_t off) {
  return static_cast<DWORD>(b[off]) | static_cast<DWORD>(b[off + 1]) << 8 | static_cast<DWORD>(b[off + 2]) << 16 |
         static_cast<DWORD>(b[off + 3]) << 24;
}

// Writes each character low byte first and no terminator; the text ends properly only because the
// image starts out as zeros.
void PutText(std::vector<BYTE>& image, std::size_t off, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    image[off + 2 * i] = static_cast<BYTE>(text[i] & 0xFF);
    image[off + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

void PutLong(std::vector<BYTE>& image, std::size_t off, DWORD v) {
  for (int i = 0; i < 4; ++i) image[off + i] = static_cast<BYTE>(v >> (8 * i));
}

Bytes RandomBytes(unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b{};
  for (auto& x : b) x = static_cast<BYTE>(gen());
  return b;
}

TEST(ConfigRecordTest, NewRecordHoldsEveryDefaultAtItsOffset) {
  const std::u16string root = u"\\Storage Card";
  const Bytes got = ConfigRecord::Initial(root, u"80716").Encode();

  struct Field {
    const char* name;
    std::size_t offset;
    DWORD value;
  };
  const Field numbers[] = {
      {"logAcPowerOn", 0, 1},        {"logAcPowerOff", 4, 1},           {"logTimeChange", 8, 1},
      {"logTimeZoneChange", 12, 1},  {"logWakeUp", 16, 1},              {"logRs232Detect", 20, 1},
      {"logSynchronization", 24, 1}, {"batteryShutdownPercent", 28, 10}, {"batteryWarnPercent", 32, 30},
      {"batteryCheckSeconds", 36, 300}, {"serverPort", 168, 5000},      {"wirelessReporting", 172, 0},
      {"noConnect", 176, 0},         {"noSound", 180, 0},               {"lockKillProcess", 184, 1},
      {"lockNetworkSettings", 188, 1}, {"lockDateTime", 192, 1},        {"lockPowerStatus", 10636, 0},
      {"lockDisplaySettings", 10640, 0}, {"restoreTimeAfterReset", 10644, 1}, {"softResetWithoutLock", 10648, 0},
      {"showKeyboardIcon", 10652, 0}, {"enableCloseButton", 10656, 1},  {"enableAlignButton", 10660, 1},
      {"enableKillButton", 10664, 1}, {"enableNetworkButton", 10668, 1}, {"enableSettings", 10672, 1},
      {"enableFileExplorer", 10676, 1}, {"enableCalculator", 10680, 1}, {"lockRunScripts", 10684, 1},
      {"lockSuspend", 10688, 1},     {"checkUpdateOnline", 10692, 1},   {"ieFullScreen", 10696, 0},
  };
  // The whole expected image, built from the layout alone: every byte not
  // named here must be zero.
  std::vector<BYTE> image(10700, 0);
  // Each number is checked by name first, so a failure says which field moved, and then entered
  // into the image for the full comparison.
  for (const auto& f : numbers) {
    EXPECT_EQ(LongAt(got, f.offset), f.value) << f.name << " at " << f.offset;
    PutLong(image, f.offset, f.value);
  }
  // Twelve pairs of 8 bytes fill 40 to 135, right up to the server address at 136.
  for (std::size_t k = 0; k < 12; ++k) {
    EXPECT_EQ(LongAt(got, 40 + 8 * k), 219u) << "window x " << k;
    EXPECT_EQ(LongAt(got, 44 + 8 * k), 24u) << "window y " << k;
    PutLong(image, 40 + 8 * k, 219);
    PutLong(image, 44 + 8 * k, 24);
  }
  PutText(image, 136, u"10.0.0.0");
  // The record itself keeps the password as given; turning it into a hash is left to the start-up
  // load.
  PutText(image, 6388, u"80716");
  // Eight texts of 253 characters, 506 bytes each, run from 6588 to 10635, and the next number
  // starts at 10636.
  for (std::size_t j = 0; j < 8; ++j) PutText(image, 6588 + 506 * j, root);

  ASSERT_EQ(got.size(), 10700u);
  for (std::size_t i = 0; i < image.size(); ++i) {
    ASSERT_EQ(got[i], image[i]) << "byte " << i;
  }
}

TEST(ConfigRecordTest, FieldsLandAtTheirOffsets) {
  // Distinct values in the fields whose neighbours are easy to confuse.
  ConfigRecord r;
  // A slot is 516 bytes: a path of 254 characters takes 508, then come two numbers at 508 and 512.
  // The last slot's second number is at 196 + 516 * 11 + 512 = 6384, the four bytes just before
  // the password.
  r.slots[0].kioskMode = 0x11;
  r.slots[11].hideCommandBar = 0x22;
  SetText(r.slots[3].path, u"\\Windows\\Calc.exe");
  r.windowPositions[11].y = 0x33;
  SetText(r.hardwareButtons[7], u"B8");
  const Bytes b = r.Encode();
  EXPECT_EQ(LongAt(b, 196 + 508), 0x11u);
  EXPECT_EQ(LongAt(b, 196 + 516 * 11 + 512), 0x22u);
  EXPECT_EQ(b[196 + 516 * 3], '\\');
  EXPECT_EQ(b[196 + 516 * 3 + 2], 'W');
  EXPECT_EQ(LongAt(b, 40 + 8 * 11 + 4), 0x33u);
  EXPECT_EQ(b[6588 + 506 * 7], 'B');
  EXPECT_EQ(b[6588 + 506 * 7 + 2], '8');
}

TEST(ConfigRecordTest, DecodeThenEncodeKeepsEveryByte) {
  std::vector<Bytes> inputs = {RandomBytes(1), RandomBytes(2), {}};
  inputs.back().fill(0xFF);  // texts without any terminator
  Bytes afterTerminators = ConfigRecord::Initial(u"\\Storage Card", u"80716").Encode();
  // The address is 8 characters, so its terminator takes bytes 16 and 17 of the field. Whatever
  // lies behind it belongs to the file and has to survive, although reading the text never shows
  // it.
  afterTerminators[136 + 20] = 0xAB;  // behind the terminator of "10.0.0.0"
  afterTerminators[6388 + 198] = 0xCD;
  inputs.push_back(afterTerminators);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(ConfigRecord::Decode(inputs[i]).Encode(), inputs[i]) << "input " << i;
  }
}

TEST(ConfigRecordTest, ShortInputReplacesOnlyTheStartOfTheRecord) {
  const Bytes file = RandomBytes(7);
  const ConfigRecord before = ConfigRecord::Initial(u"\\Storage Card", u"80716");
  const Bytes held = before.Encode();
  // Cut inside an integer, inside a text, at a field edge, whole and longer.
  for (std::size_t n : {0u, 3u, 137u, 196u, 6400u, 10699u, 10700u, 10800u}) {
    // Never copies more than the record's 10700 bytes. The resize then pads only the 10800 case,
    // with filler that decoding has to ignore.
    std::vector<BYTE> input(file.begin(), file.begin() + std::min<std::size_t>(n, 10700));
    input.resize(n, 0x5A);
    ConfigRecord r = before;
    ConfigRecord::DecodeOver(r, input);
    const Bytes got = r.Encode();
    for (std::size_t i = 0; i < got.size(); ++i) {
      // At length 137, for example, the first character of the server address gets its low byte
      // from the file and keeps its high byte from before.
      ASSERT_EQ(got[i], i < n ? file[i] : held[i]) << "length " << n << ", byte " << i;
    }
  }
}

TEST(ConfigRecordTest, TextLongerThanItsFieldStopsAtTheTerminator) {
  // Longer than the largest field tried here, which has 254 characters.
  const std::u16string longText(300, u'x');
  // The setter is a plain function pointer, which the lambdas convert to because they capture
  // nothing. The range from offset up to next is the whole field.
  struct Case {
    const char* name;
    void (*set)(ConfigRecord&, std::u16string_view);
    std::size_t offset;
    std::size_t chars;
    std::size_t next;  // the following field, which must keep its bytes
  };
  const Case cases[] = {
      {"serverAddress", [](ConfigRecord& r, std::u16string_view t) { SetText(r.serverAddress, t); }, 136, 16, 168},
      {"slot path", [](ConfigRecord& r, std::u16string_view t) { SetText(r.slots[2].path, t); }, 196 + 1032, 254,
       196 + 1032 + 508},
      {"password", [](ConfigRecord& r, std::u16string_view t) { SetText(r.password, t); }, 6388, 100, 6588},
      {"last hardware button", [](ConfigRecord& r, std::u16string_view t) { SetText(r.hardwareButtons[7], t); },
       6588 + 506 * 7, 253, 10636},
  };
  for (const auto& c : cases) {
    // Random surroundings, because among zeros a stray terminator written into the next field
    // could go unnoticed.
    const ConfigRecord base = ConfigRecord::Decode(RandomBytes(3));
    ConfigRecord r = base;
    c.set(r, longText);
    const Bytes got = r.Encode();
    const Bytes was = base.Encode();
    // All but the last character are filled: the address gets 15 at 136 to 165, and its terminator
    // sits at 166 and 167, just before the port.
    for (std::size_t i = 0; i + 1 < c.chars; ++i) ASSERT_EQ(got[c.offset + 2 * i], 'x') << c.name << " char " << i;
    EXPECT_EQ(got[c.offset + 2 * (c.chars - 1)], 0) << c.name << " terminator";
    EXPECT_EQ(got[c.offset + 2 * (c.chars - 1) + 1], 0) << c.name << " terminator";
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (i >= c.offset && i < c.next) continue;
      ASSERT_EQ(got[i], was[i]) << c.name << " changed byte " << i;
    }
  }
}

TEST(ConfigRecordTest, TextHelpersReadUpToTheTerminatorAndNeverSplitAPair) {
  // Four places hold three characters and the terminator. An emoji takes two places, so after "ab"
  // it is dropped whole, while on its own it fits.
  RecordText<4> field{};
  SetText(field, u"abcdef");
  EXPECT_EQ(TextOf(field), u"abc");
  SetText(field, u"ab\U0001F600");  // the pair would need the terminator's place
  EXPECT_EQ(TextOf(field), u"ab");
  SetText(field, u"\U0001F600");
  EXPECT_EQ(TextOf(field), u"\U0001F600");
  SetText(field, u"abc");
  SetText(field, u"d");
  EXPECT_EQ(field, (RecordText<4>{u'd', 0, 0, 0})) << "no remnant of the longer text";

  // Without a terminator the field's size ends the text, and all three characters are read.
  const RecordText<3> full = {u'a', u'b', u'c'};  // as read from a file without terminator
  EXPECT_EQ(TextOf(full), u"abc");
}

TEST(ResetBlockTest, FieldsSitAtTheirOffsetsAndEveryByteRoundTrips) {
  ResetBlock b;
  b.lastTime = {2024, 12, 1, 30, 23, 59, 58, 999};
  b.bootCount = 0x01020304;
  b.reserved[0] = 0xEE;
  b.reserved2[3] = 0xDD;
  const ResetBlock::Bytes got = b.Encode();
  // 16 reserved bytes, the time as eight 16-bit values, the count and 4 more reserved bytes.
  // Values go low byte first: the year 2024 is 0x07E8 and the 999 milliseconds are 0x03E7.
  const ResetBlock::Bytes want = {0xEE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0xE8, 0x07, 12, 0, 1, 0, 30, 0, 23, 0, 59, 0, 58, 0, 0xE7, 0x03,
                                  4, 3, 2, 1, 0, 0, 0, 0xDD};
  EXPECT_EQ(got, want);

  ResetBlock::Bytes random{};
  std::mt19937 gen(5);
  for (auto& x : random) x = static_cast<BYTE>(gen());
  EXPECT_EQ(ResetBlock::Decode(random).Encode(), random);

  ResetBlock partial = b;
  // 18 bytes: the 16 reserved ones and the year, 0x07D0 or 2000. The input ends there, so month
  // and count stay as they were.
  const BYTE head[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0xD0, 0x07};
  ResetBlock::DecodeOver(partial, head);
  EXPECT_EQ(partial.lastTime.wYear, 2000);
  EXPECT_EQ(partial.lastTime.wMonth, 12) << "the rest keeps what it held";
  EXPECT_EQ(partial.bootCount, 0x01020304u);
  EXPECT_EQ(partial.reserved[15], 16);
}

}  // namespace
