#include "soak_kiosk.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "command_table.h"
#include "common/password_hash.h"
#include "control_socket.h"
#include "handler_table.h"
#include "net/network.h"
#include "resources/resource_ids.h"
#include "rom/rom_catalog.h"

using namespace std::chrono_literals;

namespace ksoak {

namespace fs = std::filesystem;

namespace {

// Where the shell reports to: the desktop's server, reached through a route
// that opens only while the device sits in its cradle.
const kp::net::Ipv4 kServerAddress(192, 0, 2, 1);
constexpr std::uint16_t kServerPort = 5000;
const kp::net::Ipv4 kDeviceAddress(192, 0, 2, 10);
constexpr const char* kKvo = "\\Storage Card\\kvo\\";
// An update installs its notes here, on the card, which a hard reset keeps.
constexpr const char* kNotesFolder = "\\Storage Card\\notes\\";
// Device time awake after which an update that came must be installed: its
// two-minute countdown, the reset, the installation after the restart and
// the reset that ends it take a few minutes.
constexpr std::chrono::seconds kUpdateDeadline = 30min;

std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::u16string wide(const std::string& s) { return kp::text::from_utf8(s); }

bool contains(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Where two records first differ, for a failure's report.
std::string first_difference(const ConfigRecord::Bytes& is, const ConfigRecord::Bytes& wanted) {
  const auto at = std::mismatch(is.begin(), is.end(), wanted.begin()).first - is.begin();
  return "the record differs from byte " + std::to_string(at);
}

}  // namespace

SoakKiosk::SoakKiosk(std::uint64_t useSeed, std::uint64_t threadSeed) : random_(useSeed) { seed = threadSeed; }

void SoakKiosk::SetUp() {
  KestrumDeviceFixture::SetUp();
  install_kiosk();
  if (HasFatalFailure()) return;
  auto record = record_now();
  ASSERT_TRUE(record);
  record->wirelessReporting = 1;
  SetText(record->serverAddress, u"192.0.2.1");
  record->serverPort = kServerPort;
  put_bytes(kRecord, record->Encode());
  ASSERT_EQ(with([&] { return reg().flush(); }), ERROR_SUCCESS);

  // The installed image, started as `kdevice start` starts it.
  const fs::path image = dir_.path() / "image";
  device_.reset();
  kp::emulator::StartOptions o;
  o.image = kp::emulator::ImageFolder(image);
  o.device = options();
  host_ = std::make_unique<kp::emulator::DeviceHost>(o, kp::emulator::CommandTable::standard(),
                                                     kp::emulator::HandlerTable::standard());
  // The fixture's helpers act on the host's device; TearDown gives it back.
  device_.reset(&host_->device());
  std::string error;
  const int fd = kp::emulator::ControlSocket::listen_at(image / "kdevice.sock", error);
  ASSERT_GE(fd, 0) << error;
  control_ = std::make_unique<kp::emulator::ControlServer>(fd, *host_);
  outside([&] { ASSERT_TRUE(device().network().set_address(kDeviceAddress)); });
  syncd_ = std::make_unique<SyncdServer>(image, dir_.path() / "syncd");
  ASSERT_TRUE(syncd_->ok()) << "kestrum-syncd did not start" << syncd_->since(0);
  advance(3s);
  ASSERT_NE(launcher(), nullptr);
  saved_ = record_now().value_or(ConfigRecord{}).Encode();
}

void SoakKiosk::TearDown() {
  syncd_.reset();
  if (control_) control_->stop();
  control_.reset();
  if (host_) {
    static_cast<void>(device_.release());
    host_.reset();
  }
  KestrumDeviceFixture::TearDown();
}

std::vector<SoakKiosk::Use> SoakKiosk::uses() {
  return {
      {"a slot", 30, [&] { tap(control(launcher(), IDC_SLOT_BUTTONS[static_cast<std::size_t>(pick(0, 4))])); }},
      {"back through the bar's menu", 10, [&] { back_to_launcher(); }},
      {"the bar's close button", 6, [&] { tap(control(bar(), IDC_BAR_CLOSE)); }},
      {"the bar's calculator", 4, [&] { tap(control(bar(), IDC_BAR_CALCULATOR)); }},
      {"the bar's task list", 3, [&] {
         if (!tap(control(bar(), IDC_BAR_KEYBOARD))) return;
         const auto menu = open_menu();
         if (!menu.empty()) choose(static_cast<std::size_t>(pick(0, static_cast<int>(menu.size()) - 1)));
       }},
      {"the bar's battery", 2, [&] {
         if (tap(control(bar(), IDC_BAR_BATTERY))) answer_message_boxes(IDOK);
       }},
      {"the messages answered", 3, [&] { answer_messages(); }},
      {"the program in front closed", 6, [&] {
         const HWND shell = launcher();
         outside([&] {
           const HWND front = device().user().focus().foreground();
           if (front && front != shell) PostMessageW(front, WM_CLOSE, 0, 0);
         });
         idle();
       }},
      {"the battery drains or charges", 10, [&] {
         const int percent = pick(0, 100);
         const bool ac = pick(0, 2) == 0;
         outside([&] {
           device().battery().set_ac(ac ? AC_LINE_ONLINE : AC_LINE_OFFLINE);
           device().battery().set_percent(percent);
         });
       }},
      {"the power button", 6, [&] { device().power_button(); }},
      {"a rotation", 4, [&] {
         const bool landscape = pick(0, 1) == 1;
         outside([&] { device().user().set_orientation(landscape); });
       }},
      {"the card out and in", 2, [&] {
         device().eject_card();
         advance(2s);
         device().insert_card();
         advance(3s);
       }},
      {"a soft reset", 3, [&] {
         device().reset_soft();
         advance(5s);
       }},
      {"a hard reset", 1, [&] {
         device().reset_hard();
         advance(10s);
         ++tally_.hardResets;
       }},
      {"a configuration change", 2, [&] { change_configuration(); }},
      {"a password change", 1, [&] { change_the_password(); }},
      {"a session with the server", 3, [&] { synchronise(false); }},
      {"an update from the server", 1, [&] { synchronise(true); }},
  };
}

// --- The administrator ---

bool SoakKiosk::ready_for_the_administrator() {
  // On a low battery the shell suspends the device within seconds of its
  // waking; the administrator works with it on the charger.
  on_the_charger();
  close_menus();
  answer_messages();
  // A password dialog nobody is answering (one a stray tap opened) is
  // cancelled first, from the launcher it belongs to. Where the input panel
  // covers its Cancel, a tap on its field brings it in front, so that
  // Escape reaches it. The launcher may be in its half-second wait for the
  // bar to close before a new one goes in: the administrator waits a moment
  // for the dialog to go.
  if (find(u"", u"Lockword") && !launcher_in_front()) back_to_launcher();
  for (int round = 0; round < 3; ++round) {
    const HWND left = find(u"", u"Lockword");
    if (!left) break;
    if (!tap_reachable(control(left, IDCANCEL))) {
      tap_reachable(control(left, IDC_PASSWORD));
      press(VK_ESCAPE);
    }
    advance(1s);
    answer_messages();
  }
  if (find(u"", u"Lockword")) {
    faults_.push_back("a password dialog could not be cancelled; on the screen:" + screen());
    return false;
  }
  if (!launcher_in_front()) back_to_launcher();
  return launcher_in_front();
}

std::optional<ConfigRecord> SoakKiosk::record_now() {
  const auto bytes = get(kRecord);
  if (!bytes || bytes->size() != ConfigRecord::kSize) return std::nullopt;
  ConfigRecord::Bytes raw{};
  std::copy(bytes->begin(), bytes->end(), raw.begin());
  return ConfigRecord::Decode(raw);
}

bool SoakKiosk::expect_saved(ConfigRecord wanted, const std::u16string* password, std::uint32_t bootsBefore,
                             const char* step) {
  const auto now = record_now();
  if (!now) {
    faults_.push_back(std::string("the record is not whole after ") + step);
    return false;
  }
  // The record keeps the password only as its hash, salted anew each time.
  if (password && IsPasswordHash(TextOf(now->password)) && PasswordMatches(*password, TextOf(now->password)))
    wanted.password = now->password;
  const auto bytes = now->Encode();
  if (bytes == wanted.Encode()) {
    saved_ = bytes;
    ++tally_.saves;
    return true;
  }
  if (boots() == bootsBefore || bytes != saved_) {
    // Only a reset in the middle of the step may leave the old record.
    faults_.push_back(std::string(step) + " did not save what the administrator chose: " +
                      first_difference(bytes, wanted.Encode()));
  }
  return false;
}

void SoakKiosk::change_configuration() {
  if (!ready_for_the_administrator()) return;
  const auto before = record_now();
  if (!before) return;  // the invariants report it
  const auto bootsBefore = boots();
  command(ID_CONFIGURATION);
  answer_password_dialog({{IDC_PASSWORD, password_}});
  advance(1s);
  const HWND sheet = find(u"", u"Configuration");
  if (!sheet) {
    if (boots() == bootsBefore) faults_.push_back("the configuration command showed no sheet; on the screen:" + screen());
    return;
  }
  // Two boxes of the first page, each tapped or left as it is.
  ConfigRecord wanted = *before;
  for (auto [id, field] : {std::pair{IDC_NO_SOUND, &ConfigRecord::noSound},
                           std::pair{IDC_LOG_WAKE_UP, &ConfigRecord::logWakeUp}}) {
    if (pick(0, 1) == 0) continue;
    HWND box = nullptr;
    outside([&] {
      for (const auto& c : device().user().children(sheet))
        if (c.id == id && c.visible && c.enabled) box = c.handle;
    });
    if (tap_reachable(box)) wanted.*field = wanted.*field ? 0 : 1;
  }
  outside([&] { device().user().post(sheet, WM_COMMAND, ID_CONFIG_OK, 0); });
  advance(3s);
  if (find(u"", u"Configuration") && boots() == bootsBefore) faults_.push_back("the configuration sheet stayed open");
  expect_saved(wanted, nullptr, bootsBefore, "the configuration sheet");
}

void SoakKiosk::change_the_password() {
  if (!ready_for_the_administrator()) return;
  const auto before = record_now();
  if (!before) return;
  const auto bootsBefore = boots();
  const std::u16string next = wide(std::to_string(pick(10000, 99999)) + std::to_string(pick(10000, 99999)));
  command(ID_CHANGE_PASSWORD);
  answer_password_dialog({{IDC_PASSWORD, password_}});
  answer_password_dialog({{IDC_PASSWORD, password_}, {IDC_NEW_PASSWORD, next}, {IDC_CONFIRM_PASSWORD, next}});
  advance(2s);
  if (find(u"", u"Lockword")) {
    if (boots() == bootsBefore)
      faults_.push_back("the password dialog stayed open after its OK; on the screen:" + screen());
    return;
  }
  if (expect_saved(*before, &next, bootsBefore, "the password change")) password_ = next;
}

bool SoakKiosk::tap_reachable(HWND w) {
  bool reachable = false;
  outside([&] {
    const auto i = device().user().info(w);
    if (!i || !i->visible || !i->enabled) return;
    const LONG right = std::min<LONG>(i->rect.right, device().user().screen_width());
    const LONG bottom = std::min<LONG>(i->rect.bottom, device().user().screen_height());
    if (right <= i->rect.left || bottom <= i->rect.top) return;
    reachable = WindowFromPoint({(i->rect.left + right) / 2, (i->rect.top + bottom) / 2}) == w;
  });
  return reachable && tap(w);
}

// As the administrator does it: each field tapped and typed into, then OK.
// Where the input panel covers the dialog (in landscape it hides the lower
// half, and the kiosk hides the panel's button), the panel's own Tab and
// Enter keys reach what a tap cannot.
void SoakKiosk::answer_password_dialog(const std::vector<std::pair<int, std::u16string>>& fields) {
  // The dialog comes once the shell has told the bar, which may be in one of
  // its fixed waits: the administrator waits for it.
  HWND dialog = nullptr;
  for (int tenths = 0; tenths < 50 && !(dialog = find(u"", u"Lockword")); ++tenths) advance(100ms);
  if (!dialog) return;
  for (const auto& [id, text] : fields) {
    const HWND field = control(dialog, id);
    if (!tap_reachable(field))
      for (int tabs = 0; tabs < 8 && !info(field).value_or(kp::user::WindowInfo{}).focused; ++tabs) press(VK_TAB);
    type(text);
  }
  if (!tap_reachable(control(dialog, IDOK))) press(VK_RETURN);
}

// --- The desktop's server ---

std::vector<int> SoakKiosk::events_since(std::size_t logBytes) {
  std::vector<int> codes;
  const std::string log = get(kLog).value_or("");
  for (std::size_t at = std::min(logBytes, log.size()); (at = log.find("\",\"", at)) != std::string::npos;
       at = log.find('\n', at))
    codes.push_back(std::atoi(log.c_str() + at + 3));
  return codes;
}

bool SoakKiosk::update_pending() { return update_.has_value(); }

void SoakKiosk::synchronise(bool update) {
  // An update still on its way would reset the device under the session.
  if (update_pending()) return;
  on_the_charger();
  // The restore box after a hard reset holds the shell's start-up, and its
  // reporting with it: the user at the cradle answers what is shown.
  answer_messages();
  const int n = ++tally_.sessions;
  const std::string route = "day" + std::to_string(n) + ".rou", trip = "trip" + std::to_string(n) + ".tra";
  const std::string orders = "orders" + std::to_string(n) + ".txt";
  put(wide(kKvo + route), "route of day " + std::to_string(n));
  put(wide(kKvo + trip), "trip " + std::to_string(n));
  const fs::path outbox = dir_.path() / "syncd" / "outbox" / "image";
  fs::create_directories(outbox / "update");
  std::ofstream(outbox / orders, std::ios::binary) << "deliver " << n << " crates";
  if (update) {
    Update u;
    u.number = n;
    u.notes = "notes of update " + std::to_string(n);
    const std::string name = "notes" + std::to_string(n) + ".txt";
    std::ofstream(outbox / "update" / name, std::ios::binary) << u.notes;
    // Every other update brings the bar again, changed.
    if (pick(0, 1) == 1) {
      u.bar = get(kBar).value_or("") + std::string("\0update ", 8) + std::to_string(n);
      std::ofstream(outbox / "update" / "Taskrail.exe", std::ios::binary) << *u.bar;
    }
    std::ofstream(outbox / "update" / "update.ini", std::ios::binary) << name << "," << kNotesFolder << "\r\n";
    update_ = u;
  }

  const std::size_t from = syncd_->lines();
  const std::size_t logBytes = get(kLog).value_or("").size();
  std::uint64_t lastConnection = 0;
  const auto reported = [&] {
    bool sent = false;
    outside([&] {
      for (const auto& r : device().network().connection_log().records())
        if (r.id > lastConnection && r.dialled.port == kServerPort && r.bytes_sent > 0) sent = true;
    });
    return sent;
  };
  outside([&] {
    const auto& records = device().network().connection_log().records();
    if (!records.empty()) lastConnection = records.back().id;
    ASSERT_TRUE(device().network().add_forward(kServerAddress, kServerPort, syncd_->port()));
  });
  // The device's time moves a second at a time; at each of the server's
  // steps it waits for the server, so that the server acts at the same
  // device time in every run of the seed.
  enum class Phase { Report, Begin, Hold, End } phase = Phase::Report;
  const char* waiting = "the device's report";
  std::optional<std::string> outcome;
  std::optional<std::size_t> outcomeLine;
  int heldFor = 0;
  for (int second = 0; second < 90 && !outcome; ++second) {
    advance(1s);
    device().network().settle(1s);
    const auto codes = events_since(logBytes);
    bool ok = true;
    if (phase == Phase::Report && reported()) {
      outside([&] { device().network().remove_route({kServerAddress, kServerPort}); });
      waiting = "the begin marker";
      ok = syncd_->wait_for("begin marker", from, 10s).has_value();
      phase = Phase::Begin;
    } else if (phase == Phase::Begin && contains(codes, 33)) {
      waiting = "the server to see the session begin";
      ok = syncd_->wait_for("the device began the session", from, 10s).has_value();
      // The server reads the device's clock next, from which it holds.
      std::this_thread::sleep_for(200ms);
      phase = Phase::Hold;
    } else if (phase == Phase::Hold && ++heldFor >= 3) {
      waiting = "the end marker";
      const bool placed = syncd_->wait_for("end marker", from, heldFor < 8 ? 2s : 10s).has_value();
      ok = placed || heldFor < 8;
      if (placed) phase = Phase::End;
    } else if (phase == Phase::End && (contains(codes, 35) || contains(codes, 34))) {
      waiting = "the server's outcome";
      outcomeLine = syncd_->wait_for_index("image: session ", from, 10s);
      if (outcomeLine) outcome = syncd_->wait_for("image: session ", *outcomeLine, 0ms);
      ok = outcome.has_value();
    }
    if (!ok) break;
  }
  outside([&] { device().network().remove_route({kServerAddress, kServerPort}); });
  if (!outcome || outcome->find("session ended") == std::string::npos) {
    faults_.push_back(std::string("a session with kestrum-syncd did not end; waiting for ") + waiting +
                      syncd_->since(from > 12 ? from - 12 : 0));
    return;
  }
  // Two report threads started in one tick send two reports before the
  // route closes; the server queues a second session for the second one,
  // which the device, its session over, never begins. The server is started
  // anew and its marker taken away, as the administrator would.
  if (syncd_->wait_for("begin marker", *outcomeLine + 1, 300ms)) {
    ++tally_.secondReports;
    syncd_.reset();
    std::vector<WIN32_FIND_DATAW> markers;
    outside([&] { device().storage().list(wide(std::string(kKvo) + "STAT*"), markers); });
    for (const auto& m : markers) remove(wide(kKvo) + m.cFileName);
    syncd_ = std::make_unique<SyncdServer>(dir_.path() / "image", dir_.path() / "syncd");
    if (!syncd_->ok()) faults_.push_back("kestrum-syncd did not start again");
  }
  const fs::path inbox = dir_.path() / "syncd" / "inbox" / "image";
  for (const auto& name : {route, trip}) {
    bool arrived = false;
    for (const auto& e : fs::recursive_directory_iterator(inbox))
      if (e.path().filename() == name) arrived = true;
    if (!arrived || get(wide(kKvo + name)))
      faults_.push_back("the session did not bring " + name + " from the device to the server");
  }
  if (get(wide(kKvo + orders)) != "deliver " + std::to_string(n) + " crates")
    faults_.push_back("the session did not bring " + orders + " to the device");
}

void SoakKiosk::check_installed_update() {
  if (!update_ || update_->awake < kUpdateDeadline) return;
  const std::string notes = std::string(kNotesFolder) + "notes" + std::to_string(update_->number) + ".txt";
  std::string missing;
  if (get(wide(notes)) != update_->notes) missing += " " + notes;
  if (update_->bar && get(kBar) != update_->bar) missing += " the bar";
  if (!missing.empty()) {
    std::string staged;
    std::vector<WIN32_FIND_DATAW> found;
    outside([&] { device().storage().list(wide(std::string(kKvo) + "update\\*.*"), found); });
    for (const auto& f : found) staged += " " + kp::text::to_utf8(f.cFileName);
    for (const char* marker : {"update.run", "update.bot"})
      if (get(wide(std::string(kKvo) + marker))) staged += std::string(" and ") + marker;
    outside([&] {
      for (const auto& n : device().shell().notifications().list())
        staged += "; notification \"" + kp::text::to_utf8(n.title) + "\": " + kp::text::to_utf8(n.text);
    });
    const std::string log = get(kLog).value_or("");
    faults_.push_back("update " + std::to_string(update_->number) + " did not install" + missing +
                      "; the staging folder holds" + staged + "; the log ends:\n" +
                      log.substr(log.size() > 800 ? log.size() - 800 : 0));
  }
  update_.reset();
  ++tally_.updates;
}

std::string SoakKiosk::screen() {
  std::string shown;
  outside([&] {
    auto& wm = device().user();
    for (const auto& w : wm.windows()) {
      if (!w.visible) continue;
      shown += " [" + kp::text::to_utf8(w.title) + (w.foreground ? ", in front" : "") + (w.topmost ? ", topmost" : "") + "]";
      for (const auto& c : wm.children(w.handle))
        if (c.visible && !c.title.empty()) shown += " \"" + kp::text::to_utf8(c.title) + "\"";
    }
  });
  return shown;
}

// --- The user ---

void SoakKiosk::answer_messages() {
  answer_message_boxes(IDOK);
  // A question nobody meant to ask (the exit question after a stray Escape)
  // is answered No; left open it would hold the shell's update checks.
  answer_message_boxes(IDNO);
  // The device's own message (a document that cannot be opened) has its OK
  // centred at its foot. Where the input panel covers that OK, a tap there
  // would type on the panel instead: a tap on the message's title brings it
  // in front and the panel's Enter answers it.
  for (int round = 0; round < 4; ++round) {
    std::optional<RECT> box;
    bool okCovered = false;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.visible && w.class_name == kp::pocketpc::ShellServices::kErrorClass) {
          box = w.rect;
          okCovered = WindowFromPoint({(w.rect.left + w.rect.right) / 2, w.rect.bottom - 19}) != w.handle;
        }
    });
    if (!box) return;
    if (okCovered) {
      tap_at((box->left + box->right) / 2, box->top + 5);
      press(VK_RETURN);
    } else {
      tap_at((box->left + box->right) / 2, box->bottom - 19);
    }
  }
}

bool SoakKiosk::shell_asks() {
  bool asks = false;
  outside([&] {
    auto& wm = device().user();
    for (const auto& w : wm.windows())
      if (w.visible && w.title == u"Kestrum" && !wm.control(w.handle, IDC_SLOT_BUTTONS[0]) && wm.control(w.handle, IDOK))
        asks = true;
  });
  return asks;
}

void SoakKiosk::close_menus() {
  for (int round = 0; round < 3 && !open_menu().empty(); ++round) press(VK_ESCAPE);
}

void SoakKiosk::back_to_launcher() {
  if (launcher_in_front() || !bar()) return;
  // A menu left open (the launcher's own, a program's) is not the way back.
  close_menus();
  tap(control(bar(), IDC_BAR_START));
  const auto menu = open_menu();
  if (!menu.empty() && menu.back() == u"Return Kestrum") {
    choose(menu.size() - 1);
  } else {
    close_menus();
  }
  advance(1s);
}

bool SoakKiosk::suspended() { return with([&] { return device().power().suspended(); }); }

void SoakKiosk::on_the_charger() {
  // The battery charges above the shutdown level, as it does in the cradle
  // before anyone uses the device there (the simulated one does not charge
  // by itself).
  const LONG shutdown = ConfigRecord::Decode(saved_).batteryShutdownPercent;
  outside([&] {
    auto& battery = device().battery();
    battery.set_ac(AC_LINE_ONLINE);
    if (const auto p = battery.percent(); p && *p <= shutdown) battery.set_percent(std::min<LONG>(shutdown + 10, 100));
  });
  wake();
  // A suspend the shell armed at the low charge before still comes, up to
  // 30 s after it was armed; the user presses the power button once more.
  for (int second = 0; second < 31; ++second) {
    advance(1s);
    if (suspended()) {
      wake();
      break;
    }
  }
}

void SoakKiosk::wake() {
  if (!suspended()) return;
  device().power_button();
  advance(2s);
}

// Programs the kiosk may have running: itself, its bar, the slots' and
// the device's own standard shell, hidden behind it.
bool SoakKiosk::expected_program(const std::u16string& module) {
  for (const std::u16string_view path : {std::u16string_view(kShell), std::u16string_view(kAutorunCopy),
                                         std::u16string_view(kBar), kp::rom::kWordPath, kp::rom::kShellPath})
    if (kp::text::equal_nocase(module, path)) return true;
  for (const auto& path : slot_paths())
    if (kp::text::equal_nocase(module, path)) return true;
  return false;
}

std::vector<std::string> SoakKiosk::invariant_faults(std::chrono::seconds pause) {
  // A message box of the shell left unanswered (the clock put back at a
  // start) holds the shell's start-up, and the update with it.
  if (update_ && !suspended() && !shell_asks()) update_->awake += pause;
  check_installed_update();
  std::vector<std::string> faults = std::move(faults_);
  faults_.clear();
  for (const auto& b : breaches()) faults.push_back(b);
  if (const auto now = record_now(); !now) {
    faults.push_back("the record is not whole");
  } else if (now->Encode() != saved_) {
    faults.push_back("the record is not as last saved: " + first_difference(now->Encode(), saved_));
  }
  for (const auto& f : log_faults()) faults.push_back(f);
  const std::string log = get(kLog).value_or("");
  const auto lines = static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
  if (lines < logLines_) faults.push_back("the log lost lines");
  logLines_ = lines;
  outside([&] {
    for (const auto& p : kernel().processes())
      if (!p->ended() && p->id() != device().system().pid() && !expected_program(p->module_path()))
        faults.push_back("a program no slot started runs: " + kp::text::to_utf8(p->module_path()));
  });
  return faults;
}

SoakKiosk::Footprint SoakKiosk::footprint() {
  Footprint f;
  outside([&] {
    f.handles = kernel().handles().size();
    f.windows = device().user().windows().size();
    for (const auto& p : kernel().processes())
      if (!p->ended()) ++f.processes;
    f.sockets = device().network().socket_count();
  });
  f.memory = resident_bytes();
  return f;
}

}  // namespace ksoak
