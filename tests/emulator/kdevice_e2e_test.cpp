// Drives the kdevice program itself, as a user's script does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "ps_json.h"
#include "support/folder_store.h"

// Runs the kdevice binary as a child process and checks its exit status, its two output streams
// and the files it leaves. A helper builds the child's environment, spawns the program, collects
// both streams and returns them with the status; a second pair of helpers spawns a command in the
// background and waits for it later. The fixture gives each test its own temporary folder with an
// image path inside, and that path, passed as --image, ties separate commands to one device. Most
// tests start a device, send commands that build on each other's effects, then stop it, so the
// order of steps within a test matters.
extern char** environ;

namespace {

using kp::emulator::testing::pid_of;
using kp::emulator::testing::window_titled;

// The environment kdevice runs in: this one, with the sanitizers'
// suppressions for a sanitizer build.
std::vector<char*> child_environment(std::vector<std::string>& storage) {
  // The caller owns storage and the returned pointers lead into it, so it must stay alive and
  // unchanged until posix_spawn has returned.
  storage.clear();
  // Inherited values of the two sanitizer variables are left out, so the child sees just one entry
  // for each. rfind with position 0 matches only at the start, which makes it a prefix test.
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("LSAN_OPTIONS=", 0) != 0 && std::string_view(*e).rfind("TSAN_OPTIONS=", 0) != 0)
      storage.emplace_back(*e);
  storage.push_back(std::string("LSAN_OPTIONS=suppressions=") + KDEVICE_LEAK_SUPPRESSIONS);
  storage.push_back(std::string("TSAN_OPTIONS=suppressions=") + KDEVICE_RACE_SUPPRESSIONS);
  std::vector<char*> out;
  // Pointers are taken only after the last push_back: growing storage would move the strings and
  // leave earlier pointers dangling.
  for (auto& s : storage) out.push_back(s.data());
  // posix_spawn finds the end of the environment by this null entry.
  out.push_back(nullptr);
  return out;
}

// The status is the exit code, or 128 plus the signal number if a signal ended the program. It
// stays -1 if the program could not be spawned, a value no real exit gives.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs one command to its end and returns what it printed. It blocks until the child exits, so a
// command that keeps running needs spawn_kdevice instead. The arguments are taken by value because
// argv needs writable character pointers that live through the spawn.
Outcome kdevice(std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string program = KDEVICE_BINARY;
  argv.push_back(program.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child's stdout and stderr become the write ends of the two pipes, and it gives up the read
  // ends, which only the parent uses. The parent closes its own write ends after the spawn: while
  // it held them, read would never report the end of the output.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  pid_t pid;
  std::vector<std::string> env_storage;
  auto env = child_environment(env_storage);
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  ::close(err[1]);
  Outcome r;
  if (rc != 0) return r;
  // Both pipes are watched together. Reading one to its end first could deadlock, with the child
  // blocked on a full stderr pipe while the parent waits on stdout.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  // The 30 seconds limit one silent stretch, not the whole run, as each poll starts the count
  // anew. On a timeout the loop ends with what has been read so far.
  while (open > 0 && ::poll(fds, 2, 30000) > 0) {
    for (int i = 0; i < 2; ++i) {
      // A closed pipe with nothing left in it may report POLLHUP without POLLIN, so both lead to a
      // read, which then returns 0 and ends that stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream drops out while the other is
        // still read.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  // Only a timeout or a poll error leaves descriptors open here.
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  // For example, a child ended by SIGTERM, signal 15, gives 143.
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  return r;
}

// One line on stderr, starting with the program's name.
void expect_one_line_error(const Outcome& r, int status, const std::string& says) {
  EXPECT_EQ(r.status, status) << r.err;
  // An rfind result of 0 means the text starts with the prefix; anything else gives npos.
  EXPECT_EQ(r.err.rfind("kdevice: ", 0), 0u) << r.err;
  // This has to come before the newline check. With empty text, size() - 1 wraps round to npos,
  // which is also what find returns, so that check would pass.
  ASSERT_FALSE(r.err.empty());
  // The first newline must be the last character, which rules out both a second line and a missing
  // line end.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
}

// gtest builds a new fixture object for each test, so no two tests share a folder or an image.
class Kdevice : public ::testing::Test {
 protected:
  // The socket file is taken as the sign of a running device. TearDown runs before dir_ is
  // destroyed, so the image's path can still be used for the stop. Only image() is looked at; a
  // test that starts a device on another path stops it itself.
  void TearDown() override {
    // A failed test must not leave a device running.
    if (std::filesystem::exists(image() + "/kdevice.sock")) kdevice({"stop", "--image", image()});
  }
  std::string image() const { return (dir_.path() / "image").string(); }

  ktest::TempDir dir_;
};

// One device goes through the whole script, and later steps rely on earlier ones: the clock set,
// the programs pushed and the boot count all carry over.
TEST_F(Kdevice, StartDriveAndStopASimulatedDevice) {
  // With --detach the command returns while the device runs on, and its output is the socket's
  // path.
  Outcome started = kdevice({"start", "--headless", "--sim", "--detach", "--image", image()});
  ASSERT_EQ(started.status, 0) << started.err;
  EXPECT_EQ(started.out, image() + "/kdevice.sock\n");

  Outcome again = kdevice({"start", "--headless", "--sim", "--detach", "--image", image()});
  expect_one_line_error(again, 1, "already running");

  Outcome ps = kdevice({"ps", "--json", "--image", image()});
  ASSERT_EQ(ps.status, 0) << ps.err;
  EXPECT_TRUE(nlohmann::json::parse(ps.out).is_array()) << ps.out;

  // A malformed value ends with status 2, while a request that the device's state does not allow,
  // such as the second start above, ends with 1.
  expect_one_line_error(kdevice({"time", "set", "noon", "--image", image()}), 2, "not a date and time");
  ASSERT_EQ(kdevice({"time", "set", "2024-05-01T12:00:00Z", "--image", image()}).status, 0);
  // The option stands before the command here, so both positions are covered.
  Outcome advanced = kdevice({"--image", image(), "advance", "1h30m"});
  ASSERT_EQ(advanced.status, 0) << advanced.err;
  Outcome time = kdevice({"time", "--image", image()});
  ASSERT_EQ(time.status, 0) << time.err;
  // 12:00 plus 1h30m is 13:30, exact to the millisecond although several commands ran in between.
  // The 30 characters are the six of the label and its spaces and the 24 of the timestamp.
  EXPECT_EQ(time.out.substr(0, 30), "utc   2024-05-01T13:30:00.000Z");

  // A program pushed onto the device runs as a device process.
  const std::string probe = ktest::built_module("probe_v1.exe").string();
  // A path on the host, handed to the device program as an argument; the test reads the file
  // straight from there.
  const std::string report = (dir_.path() / "probe.txt").string();
  ASSERT_EQ(kdevice({"push", probe, "\\Windows\\probe.exe", "--image", image()}).status, 0);
  // The bare name has to find \Windows\probe.exe, which the process list below confirms. The file
  // is read as soon as run returns, so the line must be written by then.
  Outcome ran = kdevice({"run", "probe", "version", report, "--image", image()});
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::ifstream in(report);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "version 1");
  const auto listed = pid_of(kdevice({"ps", "--json", "--image", image()}).out, "\\Windows\\probe.exe");
  ASSERT_TRUE(listed);
  // run prints the process id and a newline, so the kill below cuts off the last character to get
  // the bare number.
  EXPECT_EQ(std::to_string(*listed) + "\n", ran.out);
  ASSERT_EQ(kdevice({"kill", ran.out.substr(0, ran.out.size() - 1), "--image", image()}).status, 0);
  EXPECT_FALSE(pid_of(kdevice({"ps", "--json", "--image", image()}).out, "\\Windows\\probe.exe"));

  // The shell's installation, from a folder laid out as the build lays it out.
  const auto dist = dir_.path() / "dist";
  std::filesystem::create_directories(dist / "kvo");
  // The shell is a program that stays running, as install waits for it.
  std::filesystem::copy_file(ktest::built_module("panel.exe"), dist / "Kestrum.exe");
  // The probe's contents do for these two, as the test only checks that their names arrive on the
  // card.
  for (const char* name : {"Taskrail.exe", "uninstall.exe"}) std::filesystem::copy_file(probe, dist / name);
  std::ofstream(dist / "kvo" / "bfc.wav") << "wave";
  Outcome installed = kdevice({"install", "--from", dist.string(), "--image", image()});
  ASSERT_EQ(installed.status, 0) << installed.err;
  // install prints the id of the shell it started, which must be the process listed under the
  // card's path.
  EXPECT_EQ(pid_of(kdevice({"ps", "--json", "--image", image()}).out, "\\Storage Card\\kvo\\Kestrum.exe"),
            static_cast<unsigned>(std::stoul(installed.out)));
  ASSERT_EQ(kdevice({"kill", installed.out.substr(0, installed.out.size() - 1), "--image", image()}).status, 0);
  Outcome listing = kdevice({"ls", "\\Storage Card\\kvo", "--image", image()});
  for (const char* name : {"Kestrum.exe", "Taskrail.exe", "uninstall.exe", "bfc.wav"})
    EXPECT_NE(listing.out.find(name), std::string::npos) << name;
  EXPECT_EQ(kdevice({"cat", "\\Storage Card\\kvo\\bfc.wav", "--image", image()}).out, "wave");

  // A program with a window: listed, its control tapped, the screen saved.
  const std::string tapped = (dir_.path() / "tapped.txt").string();
  ASSERT_EQ(kdevice({"push", ktest::built_module("panel.exe").string(), "\\Program Files\\panel.exe", "--image",
                     image()}).status, 0);
  ASSERT_EQ(kdevice({"run", "\\Program Files\\panel.exe", tapped, "--image", image()}).status, 0);
  const auto panel = window_titled(kdevice({"windows", "--json", "--image", image()}).out, "Panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ((*panel)["module"], "\\Program Files\\panel.exe");
  auto controls = nlohmann::json::parse(kdevice({"controls", "Panel", "--json", "--image", image()}).out);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0]["id"], 101);
  // The control's id is the 101 just read from the list. The program's report is read right after
  // the tap returns, so the tap must have been handled by then.
  Outcome tap = kdevice({"tap", "--window", "Panel", "--control", "101", "--image", image()});
  ASSERT_EQ(tap.status, 0) << tap.err;
  std::ifstream tap_report(tapped);
  std::getline(tap_report, line);
  EXPECT_EQ(line, "tapped 101");
  const auto png = dir_.path() / "screen.png";
  ASSERT_EQ(kdevice({"screenshot", png.string(), "--image", image()}).status, 0);
  std::ifstream png_in(png, std::ios::binary);
  // Zeroed first, so a missing or short file fails the checks instead of comparing stray bytes.
  unsigned char head[24] = {};
  png_in.read(reinterpret_cast<char*>(head), 24);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
  // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, so the width
  // lies at byte 16 and the height at byte 20, high byte first. A height of 320 is stored as 0, 0,
  // 1, 64, as 256 + 64 = 320.
  EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 240);
  EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 320);
  ASSERT_EQ(kdevice({"close", "Panel", "--image", image()}).status, 0);
  EXPECT_FALSE(window_titled(kdevice({"windows", "--json", "--image", image()}).out, "Panel"));

  // A soft reset ends the programs and boots the device again.
  ASSERT_EQ(kdevice({"run", "\\Program Files\\panel.exe", tapped, "--image", image()}).status, 0);
  Outcome reset = kdevice({"reset", "soft", "--image", image()});
  ASSERT_EQ(reset.status, 0) << reset.err;
  EXPECT_FALSE(window_titled(kdevice({"windows", "--json", "--image", image()}).out, "Panel"));
  // The start was the first boot and the soft reset the second. It also shows that the registry
  // outlives the reset.
  EXPECT_EQ(kdevice({"reg", "get", "HKLM\\Comm", "BootCount", "--image", image()}).out, "2\n");

  expect_one_line_error(kdevice({"kill", "12345", "--image", image()}), 1, "no process 12345");
  expect_one_line_error(kdevice({"run", "\\Windows\\absent.exe", "--image", image()}), 1, "\\Windows\\absent.exe");

  Outcome stopped = kdevice({"stop", "--image", image()});
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  // Answered only once the device is gone: nothing listens any more, and
  // the image can be started again at once.
  EXPECT_FALSE(std::filesystem::exists(image() + "/kdevice.sock"));
  // With the device gone, the same command that worked above now names the image it found nothing
  // for.
  expect_one_line_error(kdevice({"ps", "--image", image()}), 1, "no device is running for image " + image());
  Outcome restarted = kdevice({"start", "--headless", "--sim", "--detach", "--image", image()});
  ASSERT_EQ(restarted.status, 0) << restarted.err;
  EXPECT_EQ(kdevice({"stop", "--image", image()}).status, 0);
}

TEST_F(Kdevice, RegistrySurvivesStopAndStart) {
  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  // Written while the first device runs and read from a second one on the same image, so the value
  // can only have come through the image.
  ASSERT_EQ(kdevice({"reg", "set", "HKLM\\Software\\Kestrum", "Slots", "dword", "12", "--image", image()}).status, 0);
  ASSERT_EQ(kdevice({"stop", "--image", image()}).status, 0);
  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  Outcome got = kdevice({"reg", "get", "HKLM\\Software\\Kestrum", "Slots", "--image", image()});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, "12\n");
  EXPECT_EQ(kdevice({"stop", "--image", image()}).status, 0);
}

// A stopped device's whole image kept under a name and put back: what was
// changed after the snapshot is gone again.
TEST_F(Kdevice, SnapshotsKeepAndRestoreAStoppedImage) {
  const std::vector<std::string> slots = {"reg", "get", "HKLM\\Software\\Kestrum", "Slots", "--image", image()};
  // An ASSERT in this lambda returns from the lambda alone; the test itself goes on to its next
  // step.
  auto set_slots = [&](const std::string& n) {
    ASSERT_EQ(kdevice({"reg", "set", "HKLM\\Software\\Kestrum", "Slots", "dword", n, "--image", image()}).status, 0);
  };
  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  set_slots("1");
  // Saving is refused while the device runs. The listing further down shows only the later,
  // successful save.
  expect_one_line_error(kdevice({"snapshot", "save", "one", "--image", image()}), 1, "stop it first");
  ASSERT_EQ(kdevice({"stop", "--image", image()}).status, 0);
  ASSERT_EQ(kdevice({"snapshot", "save", "one", "--image", image()}).status, 0);

  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  // Changed after the snapshot, so loading it must bring back 1 and not 2.
  set_slots("2");
  ASSERT_EQ(kdevice({"stop", "--image", image()}).status, 0);
  EXPECT_EQ(kdevice({"snapshot", "list", "--image", image()}).out, "one\n");
  expect_one_line_error(kdevice({"snapshot", "load", "two", "--image", image()}), 1, "no snapshot two");
  // A name that could lead out of the snapshot folder is a bad argument, status 2, whereas a
  // well-formed but unknown name gives 1.
  expect_one_line_error(kdevice({"snapshot", "save", "../out", "--image", image()}), 2, "not a snapshot name");
  ASSERT_EQ(kdevice({"snapshot", "load", "one", "--image", image()}).status, 0);

  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  EXPECT_EQ(kdevice(slots).out, "1\n");
  EXPECT_EQ(kdevice({"stop", "--image", image()}).status, 0);
}

// A recording is an animated PNG of ten frames a device second, and on a
// simulated device it moves the clock on by its length.
TEST_F(Kdevice, ScreenrecordWritesAnAnimatedPngOfTenFramesASecond) {
  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  const std::string file = (dir_.path() / "rec.png").string();
  Outcome recorded = kdevice({"screenrecord", file, "--seconds", "1", "--image", image()});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(recorded.out, "10 frames\n");
  std::ifstream in(file, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Makes the substr calls below valid, as substr throws when its start lies past the end.
  ASSERT_GT(png.size(), 45u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // acTL right after IHDR: ten frames, repeated for ever.
  EXPECT_EQ(png.substr(37, 4), "acTL");
  // The signature takes 8 bytes and IHDR 25, so acTL starts at 33, its type at 37 and its data at
  // 41: a 4-byte frame count of 10, then a play count where 0 means endless. The explicit length
  // is needed because the text starts with a null byte.
  EXPECT_EQ(png.substr(41, 8), std::string("\0\0\0\x0a\0\0\0\0", 8));
  // The new device's clock is expected to start at midnight, so one recorded second leaves it at
  // 00:00:01.
  EXPECT_NE(kdevice({"time", "--image", image()}).out.find("T00:00:01"), std::string::npos);
  expect_one_line_error(kdevice({"screenrecord", file, "--seconds", "0", "--image", image()}), 2, "from 1 to 120");
  EXPECT_EQ(kdevice({"stop", "--image", image()}).status, 0);
}

// A device in the foreground, as `scripts/run` starts it: it prints the
// socket's path and stops in order when told to terminate.
TEST_F(Kdevice, ForegroundDeviceStopsInOrderOnSigterm) {
  // Spawned by hand because kdevice() returns only once the program exits, and this one stays in
  // the foreground.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  std::string program = KDEVICE_BINARY;
  std::vector<std::string> args = {program, "start", "--headless", "--image", image()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  pid_t pid;
  std::vector<std::string> env_storage;
  auto env = child_environment(env_storage);
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  // Reading up to the newline also waits for the device to be up; the reg command below needs it
  // to answer.
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  EXPECT_EQ(line, image() + "/kdevice.sock");
  ASSERT_EQ(kdevice({"reg", "set", "HKCU\\Software\\T", "V", "sz", "kept", "--image", image()}).status, 0);

  ::kill(pid, SIGTERM);
  int ws = 0;
  // The pipe's read end stays open until the child is gone, so anything it prints while stopping
  // does not hit a broken pipe.
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  ::close(out[0]);
  // A normal exit shows that the program handled SIGTERM; the signal's default action would have
  // ended it without an exit status.
  ASSERT_TRUE(WIFEXITED(ws));
  EXPECT_EQ(WEXITSTATUS(ws), 0);
  EXPECT_FALSE(std::filesystem::exists(image() + "/kdevice.sock"));

  // A new device on the same image must still hold the value written before the signal.
  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  EXPECT_EQ(kdevice({"reg", "get", "HKCU\\Software\\T", "V", "--image", image()}).out, "kept\n");
  EXPECT_EQ(kdevice({"stop", "--image", image()}).status, 0);
}

TEST_F(Kdevice, TwoImagesRunSideBySide) {
  const std::string other = (dir_.path() / "other").string();
  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", other}).status, 0);
  // The same key and value name on both devices, so a mix-up between images would show as the
  // wrong text.
  ASSERT_EQ(kdevice({"reg", "set", "HKCU\\Software\\Side", "Which", "sz", "first", "--image", image()}).status, 0);
  ASSERT_EQ(kdevice({"reg", "set", "HKCU\\Software\\Side", "Which", "sz", "second", "--image", other}).status, 0);
  EXPECT_EQ(kdevice({"reg", "get", "HKCU\\Software\\Side", "Which", "--image", image()}).out, "first\n");
  EXPECT_EQ(kdevice({"reg", "get", "HKCU\\Software\\Side", "Which", "--image", other}).out, "second\n");
  EXPECT_EQ(kdevice({"stop", "--image", other}).status, 0);
  // Stopping one device must leave the other answering with its own value.
  EXPECT_EQ(kdevice({"reg", "get", "HKCU\\Software\\Side", "Which", "--image", image()}).out, "first\n");
  EXPECT_EQ(kdevice({"stop", "--image", image()}).status, 0);
}

TEST_F(Kdevice, LiveDeviceRefusesAdvance) {
  // Started without --sim, so its clock runs by itself; the refusal has to name the option that
  // would allow advance.
  ASSERT_EQ(kdevice({"start", "--headless", "--detach", "--image", image()}).status, 0);
  expect_one_line_error(kdevice({"advance", "1s", "--image", image()}), 1, "--sim");
  EXPECT_EQ(kdevice({"stop", "--image", image()}).status, 0);
}

TEST_F(Kdevice, BadArgumentsAndMissingDevicesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Never created. A well-formed command on this path fails with status 1, so a 2 in the table
  // shows that the arguments were rejected before a device was looked for.
  const std::string missing = (dir_.path() / "no-such-image").string();
  const Case cases[] = {
      {{}, 2, ""},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"advance", "--image", missing}, 2, "missing arguments"},
      {{"advance", "soon", "--image", missing}, 2, "not a duration"},
      {{"kill", "pid", "--image", missing}, 2, "not a process id"},
      {{"time", "set", "--image", missing}, 2, "time takes nothing, or set ISO8601"},
      {{"ps", "--all", "--image", missing}, 2, "unknown option --all"},
      {{"start", "--os", "9.9", "--image", missing}, 2, "--os takes"},
      {{"start", "--forward", "x", "--image", missing}, 2, "--forward takes"},
      {{"ps", "--image", missing}, 1, "no device is running for image " + missing},
      {{"stop", "--image", missing}, 1, "no device is running"},
      {{"push", "onlyone", "--image", missing}, 2, "missing arguments"},
      {{"ls", "--image", missing}, 2, "missing arguments"},
  };
  for (const auto& c : cases) {
    Outcome r = kdevice(c.args);
    // Without arguments the program prints its usage, which the one-line check does not fit, and
    // there is no args[0] to name in the trace.
    if (c.args.empty()) {
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find("usage: kdevice"), std::string::npos);
      continue;
    }
    SCOPED_TRACE(c.args[0]);
    expect_one_line_error(r, c.status, c.says);
  }
  EXPECT_FALSE(std::filesystem::exists(missing)) << "only start may create an image";
}

TEST_F(Kdevice, HelpDescribesEveryCommand) {
  Outcome overview = kdevice({"--help"});
  ASSERT_EQ(overview.status, 0);
  for (const char* name : {"start", "stop", "ps", "run", "kill", "time", "advance", "reg", "sounds", "battery", "ac",
                           "push", "pull", "ls", "cat", "rm", "install", "card", "tap", "move", "key",
                           "text", "windows", "controls", "close", "screenshot", "rotate", "log", "notifications",
                           "power", "suspend", "wake", "reset", "state"}) {
    // The line start, two spaces and the space after the name make this match a command's own
    // entry, so that "ac" is not found inside a longer word.
    EXPECT_NE(overview.out.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    Outcome one = kdevice({name, "--help"});
    EXPECT_EQ(one.status, 0) << name;
    EXPECT_EQ(one.out.rfind(std::string("usage: kdevice ") + name, 0), 0u) << one.out;
  }
}

// A seeded simulated run is a replay: two fresh images started with the same
// seed, some time apart, give the same log, windows and screen after the same
// script, the shell's device identity and clock included.
TEST_F(Kdevice, TheSameSeedAndStepsGiveTheSameRun) {
  struct Run {
    std::string log, windows, screen;
  };
  // Plays the script on a fresh image called name and returns what can be compared. The image
  // paths differ between the runs, so the log and the window list must not depend on them.
  auto run = [&](const std::string& name) {
    const std::string img = (dir_.path() / name).string();
    const std::string shot = (dir_.path() / (name + ".png")).string();
    // Uses EXPECT because ASSERT returns without a value, which a lambda returning a string does
    // not allow. A failed step is reported and the script goes on.
    auto step = [&](std::vector<std::string> args) {
      args.insert(args.end(), {"--image", img});
      const Outcome r = kdevice(args);
      EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
      return r.out;
    };
    step({"start", "--headless", "--sim", "--seed", "7", "--detach"});
    step({"install"});
    // The shell's first question, then a tap somewhere and a hardware key.
    step({"tap", "--window", "Install Kestrum", "--control", "6"});
    step({"advance", "5s"});
    step({"tap", "120", "300"});
    step({"advance", "2s"});
    step({"key", "app1"});
    step({"advance", "3s"});
    step({"screenshot", shot});
    // Initialisers in braces are evaluated from left to right, so the log is read before the
    // windows in both runs. Both need the device, hence the stop only afterwards.
    Run r{step({"log"}), step({"windows", "--json"}), {}};
    step({"stop"});
    std::ifstream in(shot, std::ios::binary);
    r.screen.assign(std::istreambuf_iterator<char>(in), {});
    return r;
  };
  const Run first = run("first");
  ::sleep(2);
  // The pause before this run makes a value taken from the host's clock differ between the two.
  const Run second = run("second");
  // Guards against a hollow match: two logs without the shell's start could also be equal. The
  // check for an empty screen does the same for the screenshots.
  EXPECT_NE(first.log.find("StartUp Kestrum"), std::string::npos) << first.log;
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.windows, second.windows);
  EXPECT_FALSE(first.screen.empty());
  // Compared as a plain truth value, so a failure does not print two binary images.
  EXPECT_TRUE(first.screen == second.screen) << "the screenshots differ";
}

// A kdevice started in the background, its error output to a file.
pid_t spawn_kdevice(std::vector<std::string> args, const std::string& err_file) {
  std::vector<char*> argv;
  std::string program = KDEVICE_BINARY;
  argv.push_back(program.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // O_TRUNC lets a second command reuse the file without the first one's messages in it.
  posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env_storage;
  auto env = child_environment(env_storage);
  pid_t pid = -1;
  // The pid is not specified after a failed spawn, so it is set back to -1 for callers to test. A
  // valid pid must be given to wait_status once, to reap the child.
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Uses the same mapping as kdevice(): the exit code, or 128 plus the signal number.
int wait_status(pid_t pid) {
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

// A file that cannot be opened reads as empty text, so a check for a message in it fails rather
// than throws.
std::string file_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A long advance holds nothing up: the device answers other commands while
// it runs, Ctrl-C ends it, and `kdevice stop` ends it and the device.
TEST_F(Kdevice, ALongAdvanceIsInterruptedByCtrlCAndByStop) {
  ASSERT_EQ(kdevice({"start", "--headless", "--sim", "--detach", "--image", image()}).status, 0);
  const std::string err = (dir_.path() / "advance.err").string();
  // A thousand device hours are meant to outlast the half second before the next command.
  pid_t advancing = spawn_kdevice({"advance", "1000h", "--image", image()}, err);
  ASSERT_GT(advancing, 0);
  ::usleep(500'000);
  const Outcome during = kdevice({"status", "--image", image()});
  EXPECT_EQ(during.status, 0) << during.err;
  EXPECT_NE(during.out.find("state        running"), std::string::npos) << during.out;
  ::kill(advancing, SIGINT);
  // Either an exit with 130 or death by SIGINT, 128 + 2, gives this number. The message checked
  // next shows that the program caught the signal and reported it.
  EXPECT_EQ(wait_status(advancing), 130);
  EXPECT_NE(file_text(err).find("advance: interrupted at 2026-"), std::string::npos) << file_text(err);
  // Ended at a whole device second.
  const Outcome time = kdevice({"time", "--image", image()});
  EXPECT_NE(time.out.find(".000Z"), std::string::npos) << time.out;

  advancing = spawn_kdevice({"advance", "1000h", "--image", image()}, err);
  ::usleep(500'000);
  EXPECT_EQ(kdevice({"stop", "--image", image()}).status, 0);
  // Here the device went away under the command, which counts as a failure, status 1, and not as
  // an interruption by the user.
  EXPECT_EQ(wait_status(advancing), 1);
  EXPECT_NE(file_text(err).find("the device's time stopped at"), std::string::npos) << file_text(err);
  EXPECT_EQ(kdevice({"status", "--image", image()}).out, "state        stopped\n");

  // The device is already stopped here, so status 2 shows that the length is checked before a
  // device is looked for.
  expect_one_line_error(kdevice({"advance", "9999999999h", "--image", image()}), 2, "more than the device's clock can count");
}

// What a user checks first: the state at a glance, the running devices, whole
// folders both ways, and a battery that reads the level set.
TEST_F(Kdevice, StatusDevicesFoldersAndTheBattery) {
  ASSERT_EQ(kdevice({"start", "--headless", "--detach", "--time", "2025-03-04T05:06:07Z", "--image", image()}).status, 0);
  auto status = nlohmann::json::parse(kdevice({"status", "--json", "--image", image()}).out);
  EXPECT_EQ(status["state"], "running");
  EXPECT_EQ(status["simulated"], false);
  EXPECT_EQ(status["card"], "inserted");
  EXPECT_EQ(status["orientation"], "portrait");
  EXPECT_EQ(status["foreground"]["title"], "Desktop");
  // Only the part up to the minute is compared, because a live clock runs on: from 05:06:07 the
  // check holds until 05:06:59.
  EXPECT_EQ(status["time"].get<std::string>().rfind("2025-03-04T05:06:", 0), 0u) << status["time"];
  // devices takes no image. The newline makes the path match only at the end of a line, not as the
  // start of a longer path.
  EXPECT_NE(kdevice({"devices"}).out.find(image() + "\n"), std::string::npos);

  ASSERT_EQ(kdevice({"battery", "100", "--image", image()}).status, 0);
  EXPECT_EQ(kdevice({"battery", "--image", image()}).out.rfind("percent 100\n", 0), 0u);
  ASSERT_EQ(kdevice({"battery", "49", "--image", image()}).status, 0);
  // An uneven level must come back as set, not rounded to a coarser step.
  EXPECT_EQ(kdevice({"battery", "--image", image()}).out.rfind("percent 49\n", 0), 0u);

  const auto tree = dir_.path() / "tree";
  // The empty folder checks that a recursive copy carries folders themselves and not only the
  // files in them.
  std::filesystem::create_directories(tree / "inner" / "empty");
  std::ofstream(tree / "a.txt") << "alpha";
  std::ofstream(tree / "inner" / "b.txt") << "beta";
  // Without -r a folder is refused, and the push that follows still finds the target free to fill.
  expect_one_line_error(kdevice({"push", tree.string(), "\\My Documents\\tree", "--image", image()}), 1, "is a folder");
  ASSERT_EQ(kdevice({"push", "-r", tree.string(), "\\My Documents\\tree", "--image", image()}).status, 0);
  EXPECT_EQ(kdevice({"cat", "\\My Documents\\tree\\inner\\b.txt", "--image", image()}).out, "beta");
  const auto back = dir_.path() / "back";
  ASSERT_EQ(kdevice({"pull", "-r", "\\My Documents\\tree", back.string(), "--image", image()}).status, 0);
  EXPECT_EQ(file_text((back / "a.txt").string()), "alpha");
  EXPECT_EQ(file_text((back / "inner" / "b.txt").string()), "beta");
  // It can only be here if it survived both the push and the pull.
  EXPECT_TRUE(std::filesystem::is_directory(back / "inner" / "empty"));

  ASSERT_EQ(kdevice({"stop", "--image", image()}).status, 0);
  // A stopped device must leave the list; its path was there while it ran.
  EXPECT_EQ(kdevice({"devices"}).out.find(image() + "\n"), std::string::npos);
}

}  // namespace
