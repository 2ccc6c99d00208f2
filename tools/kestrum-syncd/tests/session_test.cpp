// kestrum-syncd itself against a simulated device that runs the real
// Kestrum.exe and Taskrail.exe behind a kdevice control socket: the report
// crosses the device's forward rule to the server on the loopback, and the
// server holds its session through the control socket, as in the two
// terminals of the README.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/config_record.h"
#include "common/icon_on_screen.h"
#include "common/reset_block.h"
#include "control_server.h"
#include "control_socket.h"
#include "device_host.h"
#include "resources/painted_artwork.h"
#include "resources/resource_ids.h"
#include "support/folder_store.h"

// Handed to posix_spawn so that the child gets the test's own environment.
extern char** environ;

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// The address and port the kiosk is configured with; a forward rule on the device leads them to
// the server's real port on the loopback.
const kp::net::Ipv4 kServerAddress(192, 0, 2, 1);
constexpr std::uint16_t kServerPort = 5000;

// kestrum-syncd as a child process whose terminal lines the test reads.
class SyncdProcess {
 public:
  explicit SyncdProcess(std::vector<std::string> args) {
    std::vector<char*> argv;
    std::string program = SYNCD_BINARY;
    argv.push_back(program.data());
    // These pointers go into the strings of `args`, which the by-value parameter keeps alive until
    // the spawn is done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    // Without a pipe there is no child and no reader, and finish() copes with both.
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Only standard output goes to the pipe; standard error stays that of the test.
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    if (posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    // The parent's write end is closed by now. If it were open, the reader would not see the end
    // of the output when the child exits, and joining it would hang.
    reader_ = std::thread([this, fd = out[0]] { read_lines(fd); });
  }
  ~SyncdProcess() {
    // The check matters: kill() with a pid of -1 would signal every process the user may signal.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    finish();
  }
  // Waits for the program to end by itself; everything it wrote.
  std::string finish() {
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      // Marks the child as collected, so the destructor neither signals nor waits for it again
      // after an explicit finish().
      pid_ = -1;
    }
    // Joined before the text is taken, so that output still in the pipe at the child's end is
    // included.
    if (reader_.joinable()) reader_.join();
    return all();
  }

  // The first line at or after line `from` that holds `text`, waiting for it
  // up to `limit` of host time; its index, or -1.
  int wait_for(const std::string& text, std::chrono::milliseconds limit = 10s, int from = 0) {
    std::unique_lock lock(m_);
    int found = -1;
    // The condition is tested before the first wait, so a line that is already there returns at
    // once.
    cv_.wait_for(lock, limit, [&] {
      for (int i = from; i < static_cast<int>(lines_.size()) && found < 0; ++i)
        if (lines_[static_cast<std::size_t>(i)].find(text) != std::string::npos) found = i;
      return found >= 0;
    });
    return found;
  }
  std::string line(int i) {
    std::lock_guard lock(m_);
    // An index of -1 from wait_for() becomes a huge number here, and at() throws.
    return lines_.at(static_cast<std::size_t>(i));
  }
  std::string all() {
    // Takes the lock itself, and the mutex is not recursive, so it must not be called with m_
    // held.
    std::lock_guard lock(m_);
    std::string s;
    for (const auto& l : lines_) s += l + "\n";
    return s;
  }

 private:
  void read_lines(int fd) {
    // A read can end in the middle of a line: "abc\nde" yields the line "abc" and keeps "de" for
    // the next read. Text without a final newline is not recorded.
    std::string pending;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
      pending.append(buf, static_cast<std::size_t>(n));
      for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
        std::lock_guard lock(m_);
        lines_.push_back(pending.substr(0, eol));
        pending.erase(0, eol + 1);
        cv_.notify_all();
      }
    }
    ::close(fd);
  }

  pid_t pid_ = -1;
  std::thread reader_;
  // Guards lines_, which the reader thread fills while the test searches it.
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> lines_;
};

// Joins three parties: host_ runs the simulated device, server_ opens it to other processes
// through a control socket, and the kestrum-syncd child reaches it there. The tests move the
// device's time with advance(), while the server's limits and the waits for its lines run in host
// time.
class SyncdSessionTest : public ::testing::Test {
 protected:
  // Declared first because the paths below are built from it, and destroyed last, after the device
  // that lives in the folder.
  ktest::TempDir dir_;
  // The folder's name is the device's name in the server's lines, outbox and history.
  const fs::path image = dir_.path() / "kiosk1";
  const fs::path data = dir_.path() / "data";
  const std::string kvo = "\\Storage Card\\kvo\\";

  void SetUp() override {
    kp::emulator::StartOptions o;
    o.image = kp::emulator::ImageFolder(image);
    o.device.image = image;
    o.device.mode = kp::kernel::TimeMode::Simulated;
    host_ = std::make_unique<kp::emulator::DeviceHost>(o, kp::emulator::CommandTable::standard(),
                                                       kp::emulator::HandlerTable::standard());
    std::string error;
    // The socket lies in the image folder, and that folder is all the server is told about the
    // device.
    const int fd = kp::emulator::ControlSocket::listen_at(image / "kdevice.sock", error);
    ASSERT_GE(fd, 0) << error;
    server_ = std::make_unique<kp::emulator::ControlServer>(fd, *host_);
    on_device([&] { ASSERT_TRUE(device().network().set_address(kp::net::Ipv4(192, 0, 2, 10))); });
    // A device whose clock is far from the server's.
    ASSERT_FALSE(ask({"time", {"set", "2024-03-15T08:00:00Z"}, {}}).failed());
  }
  void TearDown() override { stop_device(); }

  void stop_device() {
    // The control server holds a reference to the host, so it goes first. The checks and resets
    // let a test stop the device itself before TearDown() does so again.
    if (server_) server_->stop();
    server_.reset();
    host_.reset();
  }

  kp::Device& device() { return host_->device(); }
  // Callers read what `fn` stored in their locals right after this returns, so `fn` has to be
  // finished by then.
  void on_device(const std::function<void()>& fn) { host_->on_device(fn); }
  kp::emulator::Reply ask(const kp::emulator::Request& r) { return host_->handle(r); }
  // A failed ASSERT leaves this helper alone; the calling test goes on with the failure recorded.
  void advance(const std::string& d) { ASSERT_FALSE(ask({"advance", {d}, {}}).failed()); }

  // The server, listening on a port the system chose, and the device's way to it.
  std::unique_ptr<SyncdProcess> start_server(const std::string& hold) {
    auto p = std::make_unique<SyncdProcess>(std::vector<std::string>{
        "serve", "--listen", "127.0.0.1:0", "--device", image.string(), "--data", data.string(), "--hold", hold});
    // Port 0 lets the system choose, so the port is known only from this line.
    const int at = p->wait_for("listening on 127.0.0.1:");
    EXPECT_GE(at, 0) << p->all();
    // Returns the process even on failure, so that callers can use the pointer and print its
    // output.
    if (at < 0) return p;
    const std::string line = p->line(at);
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(line.find("127.0.0.1:") + 10)));
    on_device([&] { ASSERT_TRUE(device().network().add_forward(kServerAddress, kServerPort, port_)); });
    return p;
  }

  // The shell in wireless reporting to the server, with its work files.
  void start_kiosk(const std::vector<std::string>& workFiles) {
    ConfigRecord record;
    record.wirelessReporting = 1;
    SetText(record.serverAddress, u"192.0.2.1");
    record.serverPort = kServerPort;
    const auto bytes = record.Encode();
    // An installation set up a while ago: its reset block, the card's autorun
    // copy and start-up list, a device reset a few times since.
    ResetBlock block;
    block.lastTime = {2024, 3, 5, 15, 7, 0, 0, 0};
    block.bootCount = 7;
    const auto blockBytes = block.Encode();
    on_device([&] {
      // The same count as in the reset block, so that the two agree.
      ASSERT_EQ(device().registry().set_dword(u"HKLM\\Comm", u"BootCount", 7), ERROR_SUCCESS);
      device().storage().write_file(u"\\Storage Card\\2577\\AUTORUN.DLL", std::string(blockBytes.begin(), blockBytes.end()));
      auto& storage = device().storage();
      ASSERT_EQ(storage.push(ktest::built_module("Kestrum.exe"), u"\\Storage Card\\kvo\\Kestrum.exe"), 0u);
      ASSERT_EQ(storage.push(ktest::built_module("Taskrail.exe"), u"\\Storage Card\\kvo\\Taskrail.exe"), 0u);
      ASSERT_EQ(storage.push(ktest::built_module("Kestrum.exe"), u"\\Storage Card\\2577\\autorun.exe"), 0u);
      storage.write_file(u"\\Storage Card\\kvo\\kestrum.dat", std::string(bytes.begin(), bytes.end()));
      storage.write_file(u"\\Storage Card\\2577\\AUTOUSER.DAT", "RUN \"\\Storage Card\\kvo\\Kestrum.exe\"\r\n");
      // Each file's content names the file, so a test can tell whose bytes it finds.
      for (const auto& f : workFiles) storage.write_file(kp::text::from_utf8(kvo + f), "work of " + f);
    });
    ASSERT_FALSE(ask({"run", {kvo + "Kestrum.exe"}, {}}).failed());
    advance("1s");
  }

  std::optional<std::string> device_file(const std::string& path) {
    std::optional<std::string> bytes;
    on_device([&] { bytes = device().storage().read_file(kp::text::from_utf8(path)); });
    return bytes;
  }
  std::vector<int> events() {
    std::vector<int> codes;
    const std::string log = device_file(kvo + "kestrum.log").value_or("");
    // In a line such as "KD1","33","12/21/2026" the first separator is at 4 and the code starts 3
    // further on; atoi stops at the closing quote. The search then jumps to the line's end, so the
    // later fields are not taken for codes.
    for (std::size_t at = 0; (at = log.find("\",\"", at)) != std::string::npos; at = log.find('\n', at))
      codes.push_back(std::atoi(log.c_str() + at + 3));
    return codes;
  }
  // Advances the device a second at a time until the server says `text`.
  int advance_until(SyncdProcess& p, const std::string& text, int seconds) {
    for (int i = 0; i < seconds; ++i) {
      // The pause in host time lets the server poll and act before the device moves on; otherwise
      // the device's seconds could run out before the server has seen them.
      if (int at = p.wait_for(text, 500ms); at >= 0) return at;
      advance("1s");
    }
    return p.wait_for(text, 2s);
  }
  // Parsing without exceptions gives a discarded value for bad output, so callers check is_array()
  // before they index.
  nlohmann::json history() { return nlohmann::json::parse(RunHistory(), nullptr, false); }
  // A second process that reads the same data folder, also while the server is still running.
  std::string RunHistory() { return SyncdProcess({"history", "--json", "--data", data.string()}).finish(); }
  int clock_icon() {
    int shown = 0;
    on_device([&] {
      auto& wm = device().user();
      HWND launcher = wm.find_window(u"", u"Kestrum");
      const auto button = wm.info(wm.control(launcher, IDC_CLOCK_BUTTON));
      // The result stays 0 if the button cannot be found.
      if (button) shown = ktest::IconShownIn(wm, button->rect, PaintedIcons(), {156, 191, 189, 190, 197, IDI_CLOCK}, 32);
    });
    return shown;
  }

  // Which of `candidates` the bar's activity indicator shows.
  int bar_activity(std::initializer_list<int> candidates) {
    int shown = 0;
    on_device([&] {
      auto& wm = device().user();
      const auto indicator = wm.info(wm.control(wm.find_window(u"", u"Taskrail"), IDC_BAR_ACTIVITY));
      // A hidden indicator gives 0, which differs from a visible one that shows the idle icon.
      if (indicator && indicator->visible)
        shown = ktest::IconShownIn(wm, indicator->rect, PaintedBarIcons(), candidates, 16);
    });
    return shown;
  }

  std::unique_ptr<kp::emulator::DeviceHost> host_;
  // Declared after host_, so it is destroyed before the host it refers to.
  std::unique_ptr<kp::emulator::ControlServer> server_;
  std::uint16_t port_ = 0;
};

// A connection to the server's port from this computer itself.
void SendToServer(std::uint16_t port, const std::string& bytes) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  char c;
  // Waits until the server closes the connection; 0 means it did so without sending a byte.
  EXPECT_EQ(::recv(fd, &c, 1, 0), 0) << "nothing is answered";
  ::close(fd);
}

TEST_F(SyncdSessionTest, TheServerHoldsASessionThatMovesTheFilesAndSetsTheClock) {
  auto server = start_server("3");
  fs::create_directories(data / "outbox" / "kiosk1");
  // Written with the server already running: the outbox is listed during the session, after the
  // work files are fetched.
  std::ofstream(data / "outbox" / "kiosk1" / "orders.txt") << "deliver 4 crates";
  fs::create_directories(data / "outbox" / "kiosk1" / "update");
  std::ofstream(data / "outbox" / "kiosk1" / "update" / "update.ini") << "notes.txt\r\n";
  std::ofstream(data / "outbox" / "kiosk1" / "update" / "notes.txt") << "new notes";

  // What is not a kiosk's report is closed and shown, and the server goes on.
  SendToServer(port_, "GET / HTTP/1.1\r\n\r\n");
  EXPECT_GE(server->wait_for("not a report (does not begin with IP:); closed"), 0) << server->all();
  // Well formed and with the kiosk's own address, but sent from this computer, so the address
  // alone must not be enough to start a session.
  SendToServer(port_, "IP:192.0.2.10,,,,");
  EXPECT_GE(server->wait_for("no device served here sent it"), 0) << "a report the device did not send";

  start_kiosk({"day1.rou", "truck4.car", "trip7.tra"});
  advance("4s");
  EXPECT_GE(server->wait_for("report from 192.0.2.10 (kiosk1): route day1.rou, work trip7.tra, update -"), 0)
      << server->all();
  on_device([&] {
    const auto& records = device().network().connection_log().records();
    ASSERT_FALSE(records.empty());
    // The device's own record of the connection holds the exact length of the report, here 34
    // bytes.
    EXPECT_EQ(records.back().bytes_sent, std::string("IP:192.0.2.10,day1.rou,trip7.tra,,").size());
  });
  ASSERT_GE(server->wait_for("begin marker \\Storage Card\\kvo\\STAT"), 0) << server->all();
  // The marker was made just before this, so the host's time now stands for the marker's.
  const std::time_t placed = std::time(nullptr);

  advance("1s");
  ASSERT_GE(server->wait_for("the device began the session"), 0) << server->all();
  EXPECT_EQ(events().back(), 33);
  std::int64_t deviceClock = 0;
  // Wall ticks are 100 ns units since 1601: dividing by 10,000,000 gives seconds, and 11644473600
  // is the number of seconds from 1601 to 1970.
  on_device([&] { deviceClock = static_cast<std::int64_t>(device().kernel().wall_ticks() / 10'000'000) - 11644473600; });
  EXPECT_LE(std::abs(deviceClock - placed), 5) << "the device took the server's UTC time";
  std::optional<kp::sound::SoundRecord> playing;
  on_device([&] { playing = device().sound().playing(); });
  ASSERT_TRUE(playing);
  EXPECT_EQ(playing->file, u"\\Windows\\Network Begin.wav");
  EXPECT_TRUE(playing->looping);
  EXPECT_NE(clock_icon(), IDI_CLOCK) << "the clock button turns its arrow";

  // The hold runs in device time, so the end marker does not come until the test has advanced the
  // device by 3 seconds.
  ASSERT_GE(advance_until(*server, "end marker", 10), 0) << server->all();
  ASSERT_GE(advance_until(*server, "kiosk1: session ended", 3), 0) << server->all();
  EXPECT_EQ(events().back(), 35);
  on_device([&] {
    const auto history = device().sound().history();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2].file, u"\\Windows\\Network Begin.wav");
    EXPECT_TRUE(history[history.size() - 2].stop_ns) << "the loop stopped";
    EXPECT_EQ(history.back().file, u"\\Windows\\Network End.wav");
  });
  EXPECT_EQ(clock_icon(), IDI_CLOCK);

  // The markers are gone; the trip and route files came to the inbox, the
  // outbox's file went to the device and into sent/.
  on_device([&] {
    std::vector<WIN32_FIND_DATAW> found;
    // list() gives an error code, so a value other than 0 means that nothing matched.
    EXPECT_NE(device().storage().list(u"\\Storage Card\\kvo\\STAT*", found), 0u);
    EXPECT_NE(device().storage().list(u"\\Storage Card\\kvo\\ENDT*", found), 0u);
  });
  EXPECT_FALSE(device_file(kvo + "day1.rou"));
  EXPECT_FALSE(device_file(kvo + "trip7.tra"));
  EXPECT_EQ(device_file(kvo + "truck4.car"), "work of truck4.car") << "only trip and route files travel";
  EXPECT_EQ(device_file(kvo + "orders.txt"), "deliver 4 crates");
  EXPECT_GE(server->wait_for("notes.txt -> \\My Documents\\update\\notes.txt"), 0);
  // Compares the positions of two lines. The first is known to exist from the check above, so a
  // missing second line, -1, fails as well.
  EXPECT_GT(server->wait_for("update.ini -> \\My Documents\\update\\update.ini"),
            server->wait_for("notes.txt -> \\My Documents\\update\\notes.txt"))
      << "the list goes last, once the update's files are there";
  std::vector<fs::path> inbox;
  // Searched recursively because the files lie in a folder named by the session's stamp, which the
  // test does not know.
  for (const auto& e : fs::recursive_directory_iterator(data / "inbox" / "kiosk1"))
    if (e.is_regular_file()) inbox.push_back(e.path().filename());
  std::sort(inbox.begin(), inbox.end());
  EXPECT_EQ(inbox, (std::vector<fs::path>{"day1.rou", "trip7.tra"}));
  EXPECT_FALSE(fs::exists(data / "outbox" / "kiosk1" / "orders.txt"));

  const auto h = history();
  // Two entries: the report no device had sent and the kiosk's session. The web request was no
  // report and left none.
  ASSERT_TRUE(h.is_array() && h.size() == 2) << RunHistory();
  EXPECT_EQ(h[0]["outcome"], "unknown device");
  EXPECT_EQ(h[1]["device"], "kiosk1");
  EXPECT_EQ(h[1]["route"], "day1.rou");
  EXPECT_EQ(h[1]["work"], "trip7.tra");
  EXPECT_EQ(h[1]["outcome"], "ended");
}

// A server that places the begin marker and then waits too long: the
// device gives up after half a minute without file activity.
TEST_F(SyncdSessionTest, ADeviceLeftWaitingInterruptsAndTheServerRecordsIt) {
  // A hold of 60 device seconds outlasts the device's own patience, so the server is still waiting
  // when the interruption is logged.
  auto server = start_server("60");
  start_kiosk({});
  advance("4s");
  ASSERT_GE(server->wait_for("begin marker"), 0) << server->all();
  advance("1s");
  ASSERT_GE(server->wait_for("the device began the session"), 0) << server->all();
  // With a program in front, the bar over the task bar shows the session.
  ASSERT_FALSE(ask({"run", {"\\Windows\\calc.exe"}, {}}).failed());
  advance("1s");
  const std::initializer_list<int> activity = {182, 183, 198, 196, IDI_BAR_ACTIVITY_IDLE};
  EXPECT_NE(bar_activity(activity), 0);
  EXPECT_NE(bar_activity(activity), IDI_BAR_ACTIVITY_IDLE);
  // With the second before it this makes 29 seconds in session, and the last event is still the
  // begin, 33. One second more brings 34, which pins the limit from both sides.
  advance("28s");
  EXPECT_EQ(events().back(), 33);
  advance("1s");
  EXPECT_EQ(events().back(), 34);
  std::optional<kp::sound::SoundRecord> last;
  on_device([&] { last = device().sound().history().back(); });
  EXPECT_EQ(last->file, u"\\Windows\\Network Interrupt.wav");
  advance("1s");
  EXPECT_EQ(bar_activity(activity), IDI_BAR_ACTIVITY_IDLE) << "the bar's flag is cleared";
  ASSERT_GE(server->wait_for("kiosk1: session interrupted"), 0) << server->all();
  const auto h = history();
  ASSERT_TRUE(h.is_array() && h.size() == 1) << RunHistory();
  EXPECT_EQ(h[0]["outcome"], "interrupted");
}

TEST_F(SyncdSessionTest, ADeviceThatStopsMidSessionIsRecordedAsGone) {
  auto server = start_server("3");
  start_kiosk({});
  advance("4s");
  // Once this line is out, the server turns to waiting for the begin event, and the device is
  // taken away without being advanced.
  ASSERT_GE(server->wait_for("begin marker"), 0) << server->all();
  stop_device();
  // Comes from a log read that gets no answer; the 10 seconds allowed here are far below the
  // default answer limit of 120.
  ASSERT_GE(server->wait_for("kiosk1: session device gone"), 0) << server->all();
  const auto h = history();
  ASSERT_TRUE(h.is_array() && h.size() == 1) << RunHistory();
  EXPECT_EQ(h[0]["outcome"], "device gone");
}

}  // namespace
