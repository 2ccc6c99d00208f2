/*
 * Drives a device host through the same command words a user types and checks status, output and
 * the effect on the device. Most tests build a host on a temporary image, register small programs
 * as C++ lambdas, send commands through ask(), and look inside the device with on_device() where
 * the reply is not enough. Time is simulated unless a test asks otherwise, so it moves by command
 * and exact times can be compared. Status 0 is success, 1 a well-formed command that could not be
 * carried out, and 2 a usage error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "base/text.h"
#include "command_table.h"
#include "handler_table.h"
#include "device_controls.h"
#include "device_host.h"
#include "installer.h"
#include "ps_json.h"
#include "ce/aygshell.h"
#include "ce/power.h"
#include "ce/sound.h"
#include "support/folder_store.h"

namespace kp::emulator {
namespace {

// A simulated device host; programs are ROM stubs written into its storage.
class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override { make(kernel::TimeMode::Simulated); }

  // Also serves as a restart: the image folder stays the same, so a second call boots a new host
  // over what the first one left. The old host is destroyed before the new one is built, so two
  // never share the image. The fixed start time makes clock output predictable. Programs
  // registered with the old kernel have to be added again.
  void make(kernel::TimeMode mode) {
    host_.reset();
    StartOptions o;
    o.image = ImageFolder(dir_.path() / "image");
    o.device.image = o.image.path();
    o.device.mode = mode;
    o.device.initial_wall_ticks = 133'000'000'000'000'000ull;
    host_ = std::make_unique<DeviceHost>(o, CommandTable::standard(), HandlerTable::standard());
  }

  // A program needs two halves: the body registered with the kernel under its name, and a stub
  // file in the Windows folder whose text is the magic followed by that name. The file is what a
  // path leads to, and the name in it leads to the body. The body is copied, but whatever it
  // captures by reference must outlive the running program.
  void add_program(const std::u16string& name, std::function<int(const std::u16string&)> body) {
    host_->device().kernel().add_rom_program(name, [body](HINSTANCE, const std::u16string& cmd) { return body(cmd); });
    put(u"\\Windows\\" + name + u".exe", std::string(kernel::kRomStubMagic) + text::to_utf8(name) + "\n");
  }

  // The error starts at 1, so the check also fails if the job never ran. A failed ASSERT leaves
  // only this helper, not the calling test.
  void put(const std::u16string& path, const std::string& bytes) {
    DWORD e = 1;
    host_->on_device([&] { e = host_->device().storage().write_file(path, bytes); });
    ASSERT_EQ(e, 0u);
  }

  // The first word becomes the command and the rest its arguments; an empty list makes at() throw.
  // The request goes straight to the host, with no socket or server between.
  Reply ask(std::vector<std::string> words, std::string payload = {}) {
    Request r{words.at(0), {words.begin() + 1, words.end()}, std::move(payload)};
    return host_->handle(r);
  }

  // Meant for program bodies: it asks the current kernel rather than going through host_.
  static void sleep_ms(DWORD ms) { kernel::current_kernel().sleep(ms); }

  // Declared before the host so that it is destroyed after it, and the image folder is still there
  // while the device shuts down.
  ktest::TempDir dir_;
  std::unique_ptr<DeviceHost> host_;
};

// Follows one process from start to kill. The Witness object in the program's frame sets its flag
// in its destructor, which shows that a kill unwinds the program's stack instead of just dropping
// it.
TEST_F(HostFixture, RunListsAndKillsAProcess) {
  std::u16string seen_cmd;
  bool unwound = false;
  add_program(u"sleeper", [&](const std::u16string& cmd) {
    seen_cmd = cmd;
    struct Witness {
      bool& flag;
      ~Witness() { flag = true; }
    } w{unwound};
    sleep_ms(INFINITE);
    return 0;
  });

  Reply started = ask({"run", "sleeper", "two words", "say \"hi\"", "-x"});
  ASSERT_EQ(started.status, 0) << started.error;
  // The output is the process id and a newline; the last character is cut off so the id can be
  // used as a word and compared.
  const std::string pid = started.out.substr(0, started.out.size() - 1);
  // Words with spaces are put in quotes, inner quotes get a backslash, and -x needs neither. The
  // check comes right after the reply, so the program has to have run up to its sleep by then.
  EXPECT_EQ(seen_cmd, u"\"two words\" \"say \\\"hi\\\"\" -x");

  const auto listed = testing::pid_of(ask({"ps", "--json"}).out, "\\Windows\\sleeper.exe");
  ASSERT_TRUE(listed);
  EXPECT_EQ(std::to_string(*listed), pid);
  EXPECT_NE(ask({"ps"}).out.find("\\Windows\\sleeper.exe"), std::string::npos);

  Reply killed = ask({"kill", pid});
  ASSERT_EQ(killed.status, 0) << killed.error;
  EXPECT_TRUE(unwound);
  EXPECT_FALSE(testing::pid_of(ask({"ps", "--json"}).out, "\\Windows\\sleeper.exe"));

  // The id is dead after the first kill, so the same words now fail with status 1, not 2: they are
  // well formed but name no process.
  Reply again = ask({"kill", pid});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.error.find("no process " + pid), std::string::npos);
}

TEST_F(HostFixture, RunOfAMissingProgramNamesThePath) {
  Reply r = ask({"run", "\\Program Files\\nothing.exe"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.error.find("\\Program Files\\nothing.exe"), std::string::npos) << r.error;
}

// Each sleep of 1000 ms ends in one tick. Ten seconds give 10 ticks, and 60.5 seconds more make
// 70.5 in all, so 70 ticks; the last half second moves the clock but completes no sleep. A jump
// straight to the end time would wake the program once and lose the rest.
TEST_F(HostFixture, AdvanceFiresEveryTimerOnTheWayAndMovesTheClock) {
  int ticks = 0;
  add_program(u"ticker", [&](const std::u16string&) -> int {
    for (;;) {
      sleep_ms(1000);
      ++ticks;
    }
  });
  ASSERT_EQ(ask({"run", "ticker"}).status, 0);
  const std::string before = ask({"time"}).out;
  ASSERT_EQ(ask({"advance", "10s"}).status, 0);
  EXPECT_EQ(ticks, 10);
  ASSERT_EQ(ask({"advance", "1m500ms"}).status, 0);
  EXPECT_EQ(ticks, 70);
  // The device started at 2022-06-18T04:26:40Z.
  EXPECT_EQ(before.substr(0, 30), "utc   2022-06-18T04:26:40.000Z");
  // 04:26:40.000 plus 70.5 seconds is 04:27:50.500. The first 30 characters are the label and the
  // UTC time, which leaves the local line out.
  EXPECT_EQ(ask({"time"}).out.substr(0, 30), "utc   2022-06-18T04:27:50.500Z");
}

// The offset is applied before the time is stored: 03:04:05 at +01:00 is 02:04:05 UTC. The local
// line shows the same hour because this device's own offset is zero. The full text can be compared
// to the millisecond since simulated time stands still between the two commands.
TEST_F(HostFixture, TimeSetMovesTheWallClockOnly) {
  ASSERT_EQ(ask({"time", "set", "2030-01-02T03:04:05+01:00"}).status, 0);
  const std::string shown = ask({"time"}).out;
  EXPECT_EQ(shown,
            "utc   2030-01-02T02:04:05.000Z\n"
            "local 2030-01-02T02:04:05.000+00:00\n");
}

TEST_F(HostFixture, BadWordsAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"advance", "soon"}, {"advance"},         {"kill", "x1"},        {"time", "set"},
      {"time", "set", "never"}, {"ps", "--bogus"}, {"nonsense"},       {"start"},  // start runs only locally
  };
  // Each case must give status 2 and an error that is neither empty nor longer than one line.
  for (const auto& words : cases) {
    Reply r = ask(words);
    EXPECT_EQ(r.status, 2) << words[0];
    EXPECT_FALSE(r.error.empty()) << words[0];
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST_F(HostFixture, AdvanceIsRefusedInLiveTime) {
  // Builds a new host over the same image, this time with live time. The words are valid, so the
  // refusal is status 1, and its text must name the option that would make the command work.
  make(kernel::TimeMode::Live);
  Reply r = ask({"advance", "1s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.error.find("--sim"), std::string::npos);
}

// The command only marks its reply as one to send after the stop. This fixture has no control
// server, so the test makes the calls itself: request_stop makes later commands fail with status
// 1, and shut_down ends the programs, which the Witness flag confirms.
TEST_F(HostFixture, StopEndsEveryProgramAndRefusesWhatFollows) {
  bool unwound = false;
  add_program(u"sleeper", [&](const std::u16string&) {
    struct Witness {
      bool& flag;
      ~Witness() { flag = true; }
    } w{unwound};
    sleep_ms(INFINITE);
    return 0;
  });
  ASSERT_EQ(ask({"run", "sleeper"}).status, 0);
  Reply r = ask({"stop"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.after_stop);  // the control server answers once the device has stopped
  host_->request_stop();
  EXPECT_EQ(ask({"ps"}).status, 1);
  host_->shut_down();
  EXPECT_TRUE(unwound);
}

}  // namespace
}  // namespace kp::emulator

namespace kp::emulator {
namespace {

TEST_F(HostFixture, RegistryValuesAreReadAndWrittenByPath) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string out;  // or the start of the error
  };
  // The cases run in order on one registry, so later reads depend on earlier writes. The number is
  // written as 0x2A and read back as 42. 4294967296 is two to the 32nd, the first number too large
  // for a dword, and fails with status 1, while an unsupported type or a wrong count of words is
  // status 2.
  const Case cases[] = {
      {{"reg", "set", "HKCU\\Software\\Kv", "Count", "dword", "0x2A"}, 0, ""},
      {{"reg", "get", "HKCU\\Software\\Kv", "count"}, 0, "42\n"},  // names ignore case
      {{"reg", "set", "HKEY_CURRENT_USER\\Software\\Kv", "Name", "sz", "caf\xc3\xa9 au lait"}, 0, ""},
      {{"reg", "get", "HKCU\\Software\\Kv", "Name"}, 0, "caf\xc3\xa9 au lait\n"},
      {{"reg", "get", "HKCU\\Software\\Kv"}, 0, "Count\tdword\t42\nName\tsz\tcaf\xc3\xa9 au lait\n"},
      {{"reg", "get", "HKCU\\Software"}, 0, "Kv\\\nMicrosoft\\\n"},  // the ROM has Microsoft
      {{"reg", "get", "HKCU\\Software\\Kv", "Missing"}, 1, "reg get: no value 'Missing'"},
      {{"reg", "get", "HKCU\\Nothing"}, 1, "reg get: no key HKCU\\Nothing"},
      {{"reg", "get", "NOWHERE\\x"}, 1, "reg get: no key"},
      {{"reg", "set", "HKCU\\Software\\Kv", "Count", "dword", "4294967296"}, 1, "reg set: not a 32-bit number"},
      {{"reg", "set", "HKCU\\Software\\Kv", "Count", "binary", "00"}, 2, "reg set: the type is dword or sz"},
      {{"reg", "put", "HKCU\\Software\\Kv"}, 2, "reg takes"},
      {{"reg", "set", "HKCU\\Software\\Kv", "Count"}, 2, "reg takes"},
  };
  for (const auto& c : cases) {
    Reply r = ask(c.words);
    SCOPED_TRACE(c.words[1] + " " + c.words[2]);
    EXPECT_EQ(r.status, c.status) << r.error;
    // Success is compared in full, but an error only has to start with the given text: rfind with
    // position 0 matches nowhere but at the beginning.
    if (c.status == 0) {
      EXPECT_EQ(r.out, c.out);
    } else {
      EXPECT_EQ(r.error.rfind(c.out, 0), 0u) << r.error;
    }
  }
  // Read straight from the registry, not through a command: the value is stored as a dword, and
  // the refused writes after it left 42 in place.
  std::optional<DWORD> stored;
  host_->on_device([&] { stored = host_->device().registry().dword(u"HKCU\\Software\\Kv", u"Count"); });
  EXPECT_EQ(stored, 42u);
}

// The first sound starts at time 0 and the second after two simulated seconds, hence start_ms
// 2000. The bare name Alarm is found as a wave file in the Windows folder, while the second sound
// is given by its full path. The contents are not real wave data, and nothing here depends on them
// being so.
TEST_F(HostFixture, SoundsShowWhatPlaysAndWhatPlayed) {
  put(u"\\Windows\\Alarm.wav", "not really a wave file");
  put(u"\\kvo\\bil.wav", "nor this");
  host_->on_device([&] { host_->device().sound().play(u"Alarm", SND_ASYNC); });
  ASSERT_EQ(ask({"advance", "2s"}).status, 0);
  host_->on_device([&] { host_->device().sound().play(u"\\kvo\\bil.wav", SND_ASYNC | SND_LOOP); });

  auto j = nlohmann::json::parse(ask({"sounds", "--json"}).out);
  ASSERT_FALSE(j["playing"].is_null());
  EXPECT_EQ(j["playing"]["file"], "\\kvo\\bil.wav");
  EXPECT_EQ(j["playing"]["loop"], true);
  EXPECT_EQ(j["playing"]["start_ms"], 2000);
  // The history holds the sound still playing as well as the earlier one, oldest first.
  ASSERT_EQ(j["history"].size(), 2u);
  EXPECT_EQ(j["history"][0]["file"], "\\Windows\\Alarm.wav");
  EXPECT_EQ(j["history"][0]["loop"], false);

  const std::string text = ask({"sounds"}).out;
  EXPECT_EQ(text.rfind("playing: 2.000s  \\kvo\\bil.wav  loop\n", 0), 0u) << text;
  EXPECT_NE(text.find("  0.000s  \\Windows\\Alarm.wav"), std::string::npos) << text;
}

}  // namespace
}  // namespace kp::emulator

namespace kp::emulator {
namespace {

// Builds its own host because forward rules are part of the start options and the fixture's host
// is made without any. The rules are read back from the device's network, which shows that they
// got past the options.
TEST(DeviceHostStart, ForwardRulesReachTheDevicesNetwork) {
  ktest::TempDir dir;
  StartOptions o;
  o.image = ImageFolder(dir.path() / "image");
  o.device.image = o.image.path();
  o.forwards = {*net::parse_forward("192.0.2.10:8080=18080"), *net::parse_forward("192.0.2.11:21=2121")};
  DeviceHost host(o, CommandTable::standard(), HandlerTable::standard());
  std::vector<std::string> rules;
  host.on_device([&] {
    for (const auto& r : host.device().network().forwards()) rules.push_back(r.to_string());
  });
  std::sort(rules.begin(), rules.end());
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_NE(rules[0].find("192.0.2.10:8080"), std::string::npos) << rules[0];
  EXPECT_NE(rules[0].find("18080"), std::string::npos) << rules[0];
  EXPECT_NE(rules[1].find("192.0.2.11:21"), std::string::npos) << rules[1];
}

}  // namespace
}  // namespace kp::emulator


namespace kp::emulator {
namespace {

TEST_F(HostFixture, BatteryAndCradle) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string shown;  // `battery` afterwards, when the command succeeded
  };
  // State carries over from case to case, so the order matters. With 20 percent, turning the
  // supply on changes the flag from low to charging; at 100 percent it reads high even with the
  // supply on. Removing the battery makes the percentage unknown but leaves the supply setting
  // alone. The rejected words at the end have nothing in the last column because it is not
  // compared for them.
  const Case cases[] = {
      {{"battery", "40"}, 0, "percent 40\nflag high\nac off\n"},
      {{"battery", "20"}, 0, "percent 20\nflag low\nac off\n"},
      {{"ac", "on"}, 0, "percent 20\nflag charging\nac on\n"},
      {{"battery", "100"}, 0, "percent 100\nflag high\nac on\n"},
      {{"ac", "backup"}, 0, "percent 100\nflag high\nac backup\n"},
      {{"ac", "off"}, 0, "percent 100\nflag high\nac off\n"},
      {{"battery", "unknown"}, 0, "percent unknown\nflag unknown\nac off\n"},
      {{"battery", "none"}, 0, "percent unknown\nflag no battery\nac off\n"},
      {{"battery", "3"}, 0, "percent 3\nflag critical\nac off\n"},
      {{"battery", "101"}, 2, ""},
      {{"battery", "-1"}, 2, ""},
      {{"battery", "4x"}, 2, ""},
      {{"ac", "sideways"}, 2, ""},
      {{"ac"}, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : ""));
    Reply r = ask(c.words);
    EXPECT_EQ(r.status, c.status) << r.error;
    if (c.status == 0) {
      EXPECT_EQ(ask({"battery"}).out, c.shown);
    }
  }
}

// What a program of the device reads after each command: every flag the
// battery reports, and both values unknown at the first reading after a
// resume.
TEST_F(HostFixture, ProgramsReadWhatTheBatteryAndCradleCommandsSet) {
  // One program reading every 100 ms, as the shell's monitor does every second.
  SYSTEM_POWER_STATUS_EX seen{};
  // The program overwrites one structure at each reading, so the test sees only the latest one and
  // has to advance time before looking.
  add_program(u"reader", [&](const std::u16string&) {
    for (;;) {
      GetSystemPowerStatusEx(&seen, TRUE);
      sleep_ms(100);
    }
    return 0;
  });
  ASSERT_EQ(ask({"run", "reader"}).status, 0);
  struct Case {
    std::vector<std::string> words;
    BYTE ac, flag, percent;
  };
  // These cases build on each other too. At 5 percent the flag is critical, but charging takes its
  // place while the supply is on; backup and unknown supply do not count as charging, so critical
  // returns. Having no battery outlasts a change of the supply and ends only when a percentage is
  // set again.
  const Case cases[] = {
      {{"battery", "80"}, AC_LINE_OFFLINE, BATTERY_FLAG_HIGH, 80},
      {{"battery", "30"}, AC_LINE_OFFLINE, BATTERY_FLAG_LOW, 30},
      {{"battery", "5"}, AC_LINE_OFFLINE, BATTERY_FLAG_CRITICAL, 5},
      {{"ac", "on"}, AC_LINE_ONLINE, BATTERY_FLAG_CHARGING, 5},
      {{"ac", "backup"}, AC_LINE_BACKUP_POWER, BATTERY_FLAG_CRITICAL, 5},
      {{"ac", "unknown"}, AC_LINE_UNKNOWN, BATTERY_FLAG_CRITICAL, 5},
      {{"battery", "unknown"}, AC_LINE_UNKNOWN, BATTERY_FLAG_UNKNOWN, BATTERY_PERCENTAGE_UNKNOWN},
      {{"battery", "none"}, AC_LINE_UNKNOWN, BATTERY_FLAG_NO_BATTERY, BATTERY_PERCENTAGE_UNKNOWN},
      {{"ac", "off"}, AC_LINE_OFFLINE, BATTERY_FLAG_NO_BATTERY, BATTERY_PERCENTAGE_UNKNOWN},
      {{"battery", "60"}, AC_LINE_OFFLINE, BATTERY_FLAG_HIGH, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    ASSERT_EQ(ask(c.words).status, 0);
    // One reading interval. Without it the structure would still hold what was read before the
    // command.
    ask({"advance", "100ms"});
    EXPECT_EQ(seen.ACLineStatus, c.ac);
    EXPECT_EQ(seen.BatteryFlag, c.flag);
    EXPECT_EQ(seen.BatteryLifePercent, c.percent);
  }
  ASSERT_EQ(ask({"suspend"}).status, 0);
  ASSERT_EQ(ask({"wake"}).status, 0);
  // Each pass lets the program read once. The first reading after the wake is unknown in both flag
  // and percentage, and the second is back to the 60 percent set by the last case.
  for (BYTE expected : {BATTERY_FLAG_UNKNOWN, BATTERY_FLAG_HIGH}) {
    ask({"advance", "100ms"});
    EXPECT_EQ(seen.BatteryFlag, expected);
    EXPECT_EQ(seen.BatteryLifePercent, expected == BATTERY_FLAG_UNKNOWN ? BATTERY_PERCENTAGE_UNKNOWN : 60);
  }
}

// The viewer's controls and the text commands must act on one and the same state. So a value set
// by command is read through the controls, and one set through the controls is read by command.
// Setting 30 percent with the supply on gives charging, where the battery alone would give low.
TEST_F(HostFixture, ViewerControlsReachTheBattery) {
  DeviceControls controls(*host_);
  ASSERT_EQ(ask({"battery", "70"}).status, 0);
  EXPECT_EQ(controls.status().battery_percent, 70);
  EXPECT_EQ(controls.status().ac, AcLine::Offline);
  controls.set_ac(AcLine::Online);
  controls.set_battery(30);
  EXPECT_EQ(ask({"battery"}).out, "percent 30\nflag charging\nac on\n");
  // On this device the buttons App1 to App4 are reported as missing and the viewer's other buttons
  // as present. The cast prints the number of the button that failed.
  for (Control c : ViewerLayout::buttons())
    EXPECT_EQ(controls.has(c), c != Control::App1 && c != Control::App2 && c != Control::App3 && c != Control::App4)
        << static_cast<int>(c);
  EXPECT_TRUE(controls.status().card_inserted);
  controls.set_card(false);
  EXPECT_EQ(ask({"card"}).out, "ejected\n");
  EXPECT_FALSE(controls.status().card_inserted);
}

}  // namespace
}  // namespace kp::emulator


namespace kp::emulator {
namespace {

// Opened in binary so that no byte is translated. A file that cannot be opened reads as an empty
// string, the same as an empty file.
std::string read_host(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(HostFixture, FilesTravelBetweenHostAndDevice) {
  const auto host = dir_.path() / "in.bin";
  // The length is given because the text has a zero byte inside, where a plain C string would end.
  // It counts 15 characters and the literal's closing zero, which makes the 16 that the listing
  // shows further down.
  const std::string bytes("binary\0\r\n\xff data", 16);
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are on disk
  // before the push reads them.
  std::ofstream(host, std::ios::binary) << bytes;

  // Neither of the two inner folders exists yet, so the push has to create them on the way.
  ASSERT_EQ(ask({"push", host.string(), "\\My Documents\\deep\\er\\In.bin"}).status, 0);
  Reply cat = ask({"cat", "\\my documents\\DEEP\\er\\in.bin"});  // paths ignore case
  EXPECT_EQ(cat.status, 0);
  // File bytes come back in the payload and the text output stays empty, so binary data is not
  // mixed with printed text.
  EXPECT_EQ(cat.payload, bytes);
  EXPECT_EQ(cat.out, "");

  const auto back = dir_.path() / "out.bin";
  ASSERT_EQ(ask({"pull", "\\My Documents\\deep\\er\\In.bin", back.string()}).status, 0);
  EXPECT_EQ(read_host(back), bytes);

  EXPECT_EQ(ask({"ls", "\\My Documents\\deep"}).out, "     <DIR>  ----  er\\\n");
  EXPECT_EQ(ask({"ls", "\\My Documents\\deep\\er\\*.bin"}).out, "        16  ----  In.bin\n");
  // A pattern that matches nothing is a failure, unlike the empty folder below, which lists
  // nothing and succeeds.
  EXPECT_EQ(ask({"ls", "\\My Documents\\deep\\er\\*.txt"}).status, 1);  // nothing matches

  // Removes the folder with everything under it, not just an empty one.
  ASSERT_EQ(ask({"rm", "\\My Documents\\deep"}).status, 0);
  EXPECT_EQ(ask({"ls", "\\My Documents"}).out, "");  // an empty folder lists nothing
  EXPECT_EQ(ask({"ls", "\\My Documents"}).status, 0);

  struct Failure {
    std::vector<std::string> words;
    std::string says;
  };
  // All of these are status 1, and the text tells on which side the file is missing, the device or
  // the computer. A folder given to push counts as no file.
  const Failure failures[] = {
      {{"cat", "\\My Documents\\deep\\er\\In.bin"}, "no such file or folder on the device"},
      {{"rm", "\\nothing"}, "no such file or folder on the device"},
      {{"ls", "\\nothing"}, "no such file or folder on the device"},
      {{"pull", "\\nothing", back.string()}, "no such file or folder on the device"},
      {{"push", (dir_.path() / "absent").string(), "\\x"}, "no such file on this computer"},
      {{"push", dir_.path().string(), "\\x"}, "no such file on this computer"},  // a folder
  };
  for (const auto& f : failures) {
    Reply r = ask(f.words);
    EXPECT_EQ(r.status, 1) << f.words[0];
    EXPECT_NE(r.error.find(f.says), std::string::npos) << f.words[0] << ": " << r.error;
  }
}

// Prepares a source folder like the one an install reads from. Every program file in it is a stub
// naming the same ROM program, so whichever one the installer starts runs the same body, and that
// body records the path it was started from.
class InstallFixture : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Registered directly and not through add_program, so no stub is written to the Windows folder
    // and the recorded path can only come from an installed copy. The endless sleep keeps the
    // program running, which the repeated install relies on.
    host_->device().kernel().add_rom_program(u"shell", [this](HINSTANCE, const std::u16string&) {
      started_as = kernel::current_process()->module_path();
      sleep_ms(INFINITE);
      return 0;
    });
    source = dir_.path() / "dist";
    std::filesystem::create_directories(source / "kvo" / "skin");
    for (const char* name : Installer::kPrograms)
      std::ofstream(source / name) << kernel::kRomStubMagic << "shell\n";
    std::ofstream(source / "kvo" / "bil.wav") << "wave";
    std::ofstream(source / "kvo" / "skin" / "skin.png") << "png";
  }

  std::filesystem::path source;
  // Stays empty until one of the stubs has run, so an empty value shows that a refused install
  // started nothing.
  std::u16string started_as;
};

// Checks the whole result of an install: programs and extra files on the card, the subfolder's
// content included, and a running process whose id is the command's output.
TEST_F(InstallFixture, PutsTheProgramsOnTheCardAndStartsKestrum) {
  Reply r = ask({"install", "--from", source.string()});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(r.error, "") << "nothing left out";
  EXPECT_EQ(started_as, u"\\Storage Card\\kvo\\Kestrum.exe");
  const auto kestrum = testing::pid_of(ask({"ps", "--json"}).out, "\\Storage Card\\kvo\\Kestrum.exe");
  ASSERT_TRUE(kestrum);
  EXPECT_EQ(std::to_string(*kestrum) + "\n", r.out);
  const std::string listing = ask({"ls", "\\Storage Card\\kvo"}).out;
  for (const char* name : {"Kestrum.exe", "Taskrail.exe", "uninstall.exe", "bil.wav", "skin\\"})
    EXPECT_NE(listing.find(name), std::string::npos) << name << " in\n" << listing;
  EXPECT_EQ(ask({"cat", "\\Storage Card\\kvo\\skin\\skin.png"}).payload, "png");

  // A running Kestrum cannot be replaced underneath itself.
  Reply again = ask({"install", "--from", source.string()});
  // The program from the first install is still asleep and holds its file, so the second install
  // fails with status 1.
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.error.find("in use by a running program"), std::string::npos) << again.error;
}

// Ejecting hides the card's files and its folder in the root but does not delete them; after the
// insert the same bytes are there again. A word other than eject or insert is a usage error.
TEST_F(HostFixture, TheCardComesAndGoesWithItsFiles) {
  put(u"\\Storage Card\\kvo\\kestrum.dat", "record");
  ASSERT_EQ(ask({"card", "eject"}).status, 0);
  EXPECT_EQ(ask({"card"}).out, "ejected\n");
  EXPECT_EQ(ask({"cat", "\\Storage Card\\kvo\\kestrum.dat"}).status, 1);
  EXPECT_EQ(ask({"ls", "\\"}).out.find("Storage Card"), std::string::npos);
  ASSERT_EQ(ask({"card", "insert"}).status, 0);
  EXPECT_EQ(ask({"card"}).out, "inserted\n");
  EXPECT_EQ(ask({"cat", "\\Storage Card\\kvo\\kestrum.dat"}).payload, "record");
  EXPECT_EQ(ask({"card", "out"}).status, 2);
}

// Without the extra files in the source the programs still go to the same folder on the card, so
// the installer cannot count on a copied file to create it.
TEST_F(InstallFixture, TheOtherFilesAreOptional) {
  std::filesystem::remove_all(source / "kvo");
  Reply r = ask({"install", "--from", source.string()});
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(started_as, u"\\Storage Card\\kvo\\Kestrum.exe");
  EXPECT_EQ(ask({"ls", "\\Storage Card\\kvo\\*.exe"}).out.find("uninstall.exe") != std::string::npos, true);
}

TEST_F(InstallFixture, AProgramNotBuiltYetIsLeftOutWithAWarning) {
  std::filesystem::remove(source / "Taskrail.exe");
  std::filesystem::remove(source / "uninstall.exe");
  Reply r = ask({"install", "--from", source.string()});
  ASSERT_EQ(r.status, 0) << r.error;
  // Left-out programs are named in the error text although the status is 0, so a caller who looks
  // only at the status does not learn of them.
  EXPECT_EQ(r.error, "install: Taskrail.exe, uninstall.exe not built yet; installed without");
  EXPECT_EQ(started_as, u"\\Storage Card\\kvo\\Kestrum.exe");
  EXPECT_EQ(ask({"ls", "\\Storage Card\\kvo\\*.exe"}).out.find("Taskrail.exe"), std::string::npos);
}

// Checks two refusals, each with its own reason. In both the recorded path must stay empty, which
// shows that no program was started before the refusal.
TEST_F(InstallFixture, RefusesWhatCannotWork) {
  std::filesystem::remove(source / "Kestrum.exe");
  Reply r = ask({"install", "--from", source.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.error.find("Kestrum.exe is not in"), std::string::npos) << r.error;
  EXPECT_TRUE(started_as.empty());

  // The missing program is put back first, so the second refusal can only come from the ejected
  // card.
  std::ofstream(source / "Kestrum.exe") << kernel::kRomStubMagic << "shell\n";
  host_->on_device([&] { host_->device().storage().eject_card(); });
  r = ask({"install", "--from", source.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.error.find("storage card is not inserted"), std::string::npos) << r.error;
  EXPECT_TRUE(started_as.empty());
}

}  // namespace
}  // namespace kp::emulator

namespace kp::emulator {
namespace {

// With no file at the default path the command fails and names that path; with --path it prints
// another file.
TEST_F(HostFixture, TheEventLogIsPrintedFromTheCodePage) {
  EXPECT_EQ(ask({"log"}).status, 1);
  EXPECT_NE(ask({"log"}).error.find("no event log at \\Storage Card\\kvo\\kestrum.log"), std::string::npos);
  // "Caf\xe9" is "Café" in the device's code page.
  put(u"\\Storage Card\\kvo\\kestrum.log", "\"dev\",\"1\",\"01/05/2024\",\"12:00:00\",\"Caf\xe9\"\r\n");
  // The single byte E9 comes out as the two bytes C3 A9 in UTF-8. The quotes, commas and line end
  // are passed through unchanged.
  EXPECT_EQ(ask({"log"}).out, "\"dev\",\"1\",\"01/05/2024\",\"12:00:00\",\"Caf\xc3\xa9\"\r\n");
  put(u"\\kvo\\other.log", "x\r\n");
  EXPECT_EQ(ask({"log", "--path", "\\kvo\\other.log"}).out, "x\r\n");
}

}  // namespace
}  // namespace kp::emulator


namespace kp::emulator {
namespace {

// The argument chooses between a soft reset (false) and a hard one (true). The boot count tells
// them apart: it goes from 1 to 2 after the soft reset and is back at 1 after the hard one, which
// also drops the registry value written in between.
TEST_F(HostFixture, TheViewersResetButtonsReset) {
  DeviceControls controls(*host_);
  controls.reset(false);
  EXPECT_EQ(ask({"reg", "get", "HKLM\\Comm", "BootCount"}).out, "2\n");
  ASSERT_EQ(ask({"reg", "set", "HKCU\\Software\\Kept", "V", "dword", "7"}).status, 0);
  controls.reset(true);
  EXPECT_EQ(ask({"reg", "get", "HKCU\\Software\\Kept", "V"}).status, 1);
  EXPECT_EQ(ask({"reg", "get", "HKLM\\Comm", "BootCount"}).out, "1\n");
}

TEST_F(HostFixture, ResetsEndTheProgramsAndBootAgain) {
  bool unwound = false;
  add_program(u"sleeper", [&](const std::u16string&) {
    struct Witness {
      bool& flag;
      ~Witness() { flag = true; }
    } w{unwound};
    sleep_ms(INFINITE);
    return 0;
  });
  // Sets up one thing of each kind a reset may touch: the boot count, a registry value, the clock
  // and a running program. The steps below then check which of them each reset keeps.
  EXPECT_EQ(ask({"reg", "get", "HKLM\\Comm", "BootCount"}).out, "1\n");
  ASSERT_EQ(ask({"reg", "set", "HKCU\\Software\\Kept", "V", "dword", "7"}).status, 0);
  ASSERT_EQ(ask({"time", "set", "2030-01-01T00:00:00Z"}).status, 0);
  ASSERT_EQ(ask({"run", "sleeper"}).status, 0);

  // A soft reset ends the program, which the Witness flag confirms, but keeps the registry value
  // and the clock and raises the boot count to 2.
  ASSERT_EQ(ask({"reset", "soft"}).status, 0);
  EXPECT_TRUE(unwound);
  EXPECT_FALSE(testing::pid_of(ask({"ps", "--json"}).out, "\\Windows\\sleeper.exe"));
  EXPECT_EQ(ask({"reg", "get", "HKLM\\Comm", "BootCount"}).out, "2\n");
  EXPECT_EQ(ask({"reg", "get", "HKCU\\Software\\Kept", "V"}).out, "7\n");
  // Only the label and the date are compared, so the time of day does not matter.
  EXPECT_EQ(ask({"time"}).out.substr(0, 16), "utc   2030-01-01");

  // A hard reset returns the registry to its defaults, so the count is 1 again and the added value
  // is gone. The clock then shows neither the date set by command nor the one the host was started
  // with, but a date of its own.
  ASSERT_EQ(ask({"reset", "hard"}).status, 0);
  EXPECT_EQ(ask({"reg", "get", "HKLM\\Comm", "BootCount"}).out, "1\n");
  EXPECT_EQ(ask({"reg", "get", "HKCU\\Software\\Kept", "V"}).status, 1);
  EXPECT_EQ(ask({"time"}).out.substr(0, 16), "utc   2008-06-01");
  EXPECT_EQ(ask({"reset", "warm"}).status, 2);
}

// A program's restart that the device refuses: the program is told, the
// clean-reboot flag it set stays, and the next restart is a hard one.
TEST_F(HostFixture, ARefusedResetIsNotedAndKeepsTheCleanRebootFlag) {
  // The flag is set before the restart is asked for, which is why the request is recorded as a
  // hard one. As it is refused, the call returns and the program ends normally.
  add_program(u"rebooter", [&](const std::u16string&) {
    SetCleanRebootFlag();
    const BOOL accepted = KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    return accepted ? 0 : 1;
  });
  ASSERT_EQ(ask({"reg", "set", "HKCU\\Software\\Kept", "V", "dword", "7"}).status, 0);
  EXPECT_EQ(ask({"state"}).out, "power running\nnext-reset soft\nrefuse-reset no\n");
  ASSERT_EQ(ask({"reset", "refuse"}).status, 0);
  EXPECT_EQ(ask({"state"}).out, "power running\nnext-reset soft\nrefuse-reset yes\n");
  ASSERT_EQ(ask({"run", "rebooter"}).status, 0);
  host_->on_device([] {});
  EXPECT_EQ(ask({"reset", "requests"}).out, "KernelIoControl hard refused\n");
  // The refusal is used up by one request, so refuse-reset is back to no. The flag has not been
  // used up, so the next reset is announced as hard.
  EXPECT_EQ(ask({"state"}).out, "power running\nnext-reset hard\nrefuse-reset no\n");
  EXPECT_EQ(ask({"reg", "get", "HKCU\\Software\\Kept", "V"}).out, "7\n") << "nothing was reset";

  // Asks for a soft reset but gets a hard one because of the flag left behind. The registry value
  // is gone, the boot count is 1 rather than 2, and the flag is cleared, so the following reset is
  // soft again.
  ASSERT_EQ(ask({"reset", "soft"}).status, 0);
  EXPECT_EQ(ask({"reg", "get", "HKCU\\Software\\Kept", "V"}).status, 1) << "the soft reset was a hard one";
  EXPECT_EQ(ask({"reg", "get", "HKLM\\Comm", "BootCount"}).out, "1\n");
  EXPECT_EQ(ask({"state"}).out, "power running\nnext-reset soft\nrefuse-reset no\n");
  EXPECT_EQ(ask({"reset", "bounce"}).status, 2);
}

TEST_F(HostFixture, SuspendWakeAndThePowerButton) {
  // Reads the power state inside the device, so the test does not rely on what the commands report
  // about themselves.
  auto suspended = [&] {
    bool s = false;
    host_->on_device([&] { s = host_->device().power().suspended(); });
    return s;
  };
  // Waking a device that is not suspended fails with status 1. After that the power command is a
  // toggle: it suspends a running device and wakes a suspended one, and the viewer's power button
  // does the same.
  EXPECT_EQ(ask({"wake"}).status, 1);
  ASSERT_EQ(ask({"suspend"}).status, 0);
  EXPECT_TRUE(suspended());
  ASSERT_EQ(ask({"wake"}).status, 0);
  EXPECT_FALSE(suspended());
  ASSERT_EQ(ask({"power"}).status, 0);
  EXPECT_TRUE(suspended());
  ASSERT_EQ(ask({"power"}).status, 0);
  EXPECT_FALSE(suspended());
  DeviceControls controls(*host_);
  EXPECT_TRUE(controls.has(Control::Power));
  controls.power_button();
  EXPECT_TRUE(suspended());
}

// One notification is followed from the program's call to both forms of output. The button is not
// passed separately: it is found in the HTML, where the name cmd:10 becomes command 10 and the
// value Ok its label.
TEST_F(HostFixture, NotificationsShowTitleTextAndButtons) {
  EXPECT_EQ(ask({"notifications", "--json"}).out, "[]\n");
  add_program(u"notifier", [&](const std::u16string&) {
    SHNOTIFICATIONDATA n{};
    n.cbStruct = SHNOTIFICATIONDATA_DEVICE_SIZE;
    n.dwID = 7;
    n.npPriority = SHNP_INFORM;
    n.pszTitle = u"Update";
    n.pszHTML = u"<html><body><p>Soon.</p><input type=button name='cmd:10' value='Ok'></body></html>";
    SHNotificationAdd(&n);
    // Keeps the program alive, so the notification is looked at while its owner is still running.
    sleep_ms(INFINITE);
    return 0;
  });
  ASSERT_EQ(ask({"run", "notifier"}).status, 0);
  auto list = nlohmann::json::parse(ask({"notifications", "--json"}).out);
  ASSERT_EQ(list.size(), 1u) << list.dump();
  EXPECT_EQ(list[0]["id"], 7);
  EXPECT_EQ(list[0]["title"], "Update");
  EXPECT_NE(list[0]["text"].get<std::string>().find("Soon."), std::string::npos);
  ASSERT_EQ(list[0]["buttons"].size(), 1u);
  EXPECT_EQ(list[0]["buttons"][0]["command"], 10);
  EXPECT_EQ(list[0]["buttons"][0]["label"], "Ok");
  EXPECT_EQ(list[0]["open"], true);
  const std::string text = ask({"notifications"}).out;
  EXPECT_EQ(text.rfind("Update  (", 0), 0u) << text;
  EXPECT_NE(text.find("  [10] Ok\n"), std::string::npos) << text;
}

// The device's name and address are settings of its image: shown with the
// forward rules and what was dialled, changed, and still there after the
// device starts again from its image.
TEST_F(HostFixture, NetShowsAndKeepsTheDevicesNameAndAddress) {
  Reply shown = ask({"net"});
  // The text is compared up to the word connections, so the list of what was dialled is left out.
  ASSERT_FALSE(shown.failed()) << shown.error;
  EXPECT_EQ(shown.out.substr(0, shown.out.find("connections")),
            "host name  Pocket_PC\naddress    192.0.2.15\nforward    none: every connection is refused or times out\n");

  EXPECT_EQ(ask({"net", "set", "name", "kiosk-7"}).status, 0);
  EXPECT_EQ(ask({"net", "set", "address", "192.0.2.77"}).status, 0);
  // A loopback address, the broadcast address and one with only three parts are all refused as
  // usage errors. The kept values checked at the end show that none of them replaced the good
  // address.
  for (const char* bad : {"127.0.0.1", "255.255.255.255", "10.0.0"})
    EXPECT_EQ(ask({"net", "set", "address", bad}).status, 2) << bad;
  EXPECT_EQ(ask({"net", "set", "name", "-x"}).status, 2);
  EXPECT_EQ(ask({"net", "set", "mask", "x"}).status, 2);
  host_->on_device([&] { host_->device().network().add_forward(kp::net::Ipv4(192, 0, 2, 1), 5000, 18080); });

  // Boots a new host over the same image. The start options carry neither a name nor an address,
  // so the values read below can only come from the image.
  make(kernel::TimeMode::Simulated);
  host_->on_device([&] { host_->device().network().add_forward(kp::net::Ipv4(192, 0, 2, 1), 5000, 18080); });
  const auto json = nlohmann::json::parse(ask({"net", "--json"}).out);
  EXPECT_EQ(json["host_name"], "kiosk-7");
  EXPECT_EQ(json["address"], "192.0.2.77");
  EXPECT_EQ(json["forwards"], nlohmann::json::array({"192.0.2.1:5000=127.0.0.1:18080"}));
  EXPECT_TRUE(json["connections"].empty());
}

}  // namespace
}  // namespace kp::emulator
