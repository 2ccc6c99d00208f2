/*
 * Runs the start-up probe from two program paths, twice each, and checks what it leaves below the
 * root derived from each path: the record, a hidden file and the log. The device id must be in the
 * registry before the first start, since every checked log line begins with it.
 */
#include <gtest/gtest.h>

#include "common/config_record.h"
#include "common/device_fixture.h"

namespace {

class StartUpTest : public ktest::KestrumDeviceFixture {};

TEST_F(StartUpTest, AProgramFindsItsFilesBelowTheRootOfItsOwnPath) {
  struct Case {
    std::u16string program;
    std::u16string root;
  };
  const Case cases[] = {
      {u"\\Storage Card\\kvo\\Kestrum.exe", u"\\Storage Card"},
      {u"\\Kestrum.exe", u""},
  };
  ASSERT_EQ(with([&] { return reg().set_string(u"HKLM\\Ident", u"DeviceId", u"PPC-0042"); }), ERROR_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.program));
    install_module("kestrum_start_up_probe.exe", c.program);
    // The probe exits with 10 only when loading reports a first start, so 20 shows that the second
    // run found the first one's files.
    for (DWORD expected : {10u, 20u}) {  // the first start, then a later one
      auto started = start(c.program);
      ASSERT_TRUE(started.process) << started.detail;
      idle();
      ASSERT_TRUE(started.process->ended());
      EXPECT_EQ(started.process->exit_code(), expected);
    }
    const auto record = get(c.root + u"\\kvo\\kestrum.dat");
    ASSERT_TRUE(record);
    ConfigRecord::Bytes bytes{};
    ASSERT_EQ(record->size(), bytes.size());
    std::copy(record->begin(), record->end(), bytes.begin());
    EXPECT_EQ(TextOf(ConfigRecord::Decode(bytes).hardwareButtons[0]), c.root);
    EXPECT_EQ(attributes(c.root + u"\\2577\\AUTORUN.DLL") & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    const auto log = get(c.root + u"\\kvo\\kestrum.log").value_or("");
    const std::string line = "\"PPC-0042\",\"1\",\"";
    ASSERT_EQ(log.find(line), 0u) << log;
    // Searching from offset 1 passes over the match at 0, so a hit means a second line was
    // appended.
    EXPECT_NE(log.find(line, 1), std::string::npos) << "one line per start: " << log;
  }
}

}  // namespace
