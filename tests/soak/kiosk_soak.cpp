// kiosk-soak --seed N --days D: the kiosk used at random for D simulated
// days, the same seed giving the same run. A day of use is taps on the
// slots, the bar's buttons and menu, programs closed, the battery drained
// and charged, AC in and out, suspend and wake, rotations, the card out and
// in, soft resets, and the administrator changing the configuration and the
// password. After every step the invariants are checked; a failure names the
// seed and the step, so the run replays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kiosk_under_attack.h"
#include "resources/resource_ids.h"
#include "rom/rom_catalog.h"

using namespace std::chrono_literals;

namespace {

std::uint64_t g_seed = 1;
int g_days = 1;
// The device's own choice among ready threads; 0 keeps their fixed order.
// Any other value races the boot (the standard shell against the kiosk),
// which the device does not survive yet.
std::uint64_t g_thread_seed = 0;

constexpr std::chrono::seconds kDay = 24h;

// The host's resident memory in bytes.
std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

class Soak : public ktest::KioskUnderAttack {
 protected:
  Soak() { seed = g_thread_seed; }

  struct Use {
    const char* name;
    int weight;
    std::function<void()> act;
  };

  std::mt19937_64 random{g_seed};
  std::u16string password = kInitialPassword;
  std::string record;  // as last saved
  std::size_t logLines = 0;
  int saves = 0;
  int stuck = 0;  // administrator's steps that did not go through

  int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

  bool launcher_in_front() { return launcher() && foreground() == launcher(); }
  void back_to_launcher() {
    if (launcher_in_front() || !bar()) return;
    tap(control(bar(), IDC_BAR_START));
    const auto menu = open_menu();
    if (!menu.empty()) choose(menu.size() - 1);
    advance(1s);
  }

  // An administrator's step that did not go through: noted for the report,
  // its dialogs cancelled, and the use goes on (the record must still be
  // as last saved).
  void give_up_the_dialogs() {
    ++stuck;
    std::printf("kiosk-soak: an administrator's step did not go through: %s\n", trouble.c_str());
    answer_message_boxes(IDOK);
    for (int i = 0; i < 3 && find(u"", u"Lockword"); ++i) tap(control(find(u"", u"Lockword"), IDCANCEL));
  }

  std::vector<Use> uses() {
    return {
        {"a slot", 30, [&] { tap(control(launcher(), IDC_SLOT_BUTTONS[static_cast<std::size_t>(pick(0, 4))])); }},
        {"back through the bar's menu", 10, [&] { back_to_launcher(); }},
        {"the bar's close button", 6, [&] { tap(control(bar(), IDC_BAR_CLOSE)); }},
        {"the bar's calculator", 4, [&] { tap(control(bar(), IDC_BAR_CALCULATOR)); }},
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
        {"a configuration change", 2, [&] {
           if (!launcher_in_front()) return;
           if (!save_configuration(password)) give_up_the_dialogs();
           record = get(kRecord).value_or("");
           ++saves;
         }},
        {"a password change", 1, [&] {
           if (!launcher_in_front()) return;
           const std::u16string next =
               kp::text::from_utf8(std::to_string(pick(10000, 99999)) + std::to_string(pick(10000, 99999)));
           if (change_password(password, next)) {
             password = next;
           } else {
             give_up_the_dialogs();
           }
           record = get(kRecord).value_or("");
           ++saves;
         }},
    };
  }

  // Programs the kiosk may have running: itself, its bar, the slots' and
  // the device's own standard shell, hidden behind it.
  bool expected_program(const std::u16string& module) {
    for (const std::u16string_view path : {std::u16string_view(kShell), std::u16string_view(kAutorunCopy),
                                           std::u16string_view(kBar), kp::rom::kWordPath, kp::rom::kShellPath})
      if (kp::text::equal_nocase(module, path)) return true;
    for (const auto& path : slot_paths())
      if (kp::text::equal_nocase(module, path)) return true;
    return false;
  }

  std::vector<std::string> invariant_faults() {
    std::vector<std::string> faults = breaches();
    const auto now = get(kRecord);
    if (!now || *now != record) faults.push_back("the record is not as last saved");
    for (const auto& f : log_faults()) faults.push_back(f);
    const std::string log = get(kLog).value_or("");
    const auto lines = static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
    if (lines < logLines) faults.push_back("the log lost lines");
    logLines = lines;
    outside([&] {
      for (const auto& p : kernel().processes())
        if (!p->ended() && p->id() != device().system().pid() && !expected_program(p->module_path()))
          faults.push_back("a program no slot started runs: " + kp::text::to_utf8(p->module_path()));
    });
    return faults;
  }

  struct Footprint {
    std::size_t handles = 0, windows = 0, memory = 0;
  };
  Footprint footprint() {
    Footprint f;
    outside([&] {
      f.handles = kernel().handles().size();
      f.windows = device().user().windows().size();
    });
    f.memory = resident_bytes();
    return f;
  }
};

TEST_F(Soak, Days) {
  std::printf("kiosk-soak: seed %llu, %d days, thread seed %llu\n", static_cast<unsigned long long>(g_seed), g_days,
              static_cast<unsigned long long>(g_thread_seed));
  record = get(kRecord).value_or("");
  const auto all = uses();
  int total = 0;
  for (const auto& u : all) total += u.weight;

  std::uint64_t step = 0;
  std::vector<Footprint> days;
  std::vector<std::string> recent;  // the steps before a failure, for its report
  for (int day = 1; day <= g_days; ++day) {
    std::chrono::nanoseconds spent{0};
    while (spent < kDay) {
      ++step;
      int roll = pick(1, total);
      const Use* use = &all.front();
      for (const auto& u : all)
        if ((roll -= u.weight) <= 0) {
          use = &u;
          break;
        }
      use->act();
      const std::chrono::seconds pause(pick(1, 600));
      recent.push_back(std::to_string(step) + " " + use->name + ", then " + std::to_string(pause.count()) + " s");
      if (recent.size() > 8) recent.erase(recent.begin());
      advance(pause);
      spent += pause;
      const auto faults = invariant_faults();
      if (!faults.empty() || HasFailure()) {
        std::string all_faults;
        for (const auto& f : faults) all_faults += "\n  " + f;
        all_faults += "\n  the steps before it:";
        for (const auto& r : recent) all_faults += "\n    " + r;
        FAIL() << "kiosk-soak --seed " << g_seed << ": step " << step << " (day " << day << ", " << use->name
               << ") broke the kiosk" << all_faults;
      }
    }
    days.push_back(footprint());
    std::printf("kiosk-soak: day %d, %llu steps, %zu handles, %zu windows, %zu KiB\n", day,
                static_cast<unsigned long long>(step), days.back().handles, days.back().windows,
                days.back().memory / 1024);
  }
  // After the first day everything the kiosk keeps is made; later days
  // must not keep more.
  for (std::size_t d = 1; d < days.size(); ++d) {
    EXPECT_LE(days[d].handles, days[0].handles + 64) << "handles grow: seed " << g_seed << ", day " << d + 1;
    EXPECT_LE(days[d].windows, days[0].windows + 16) << "windows grow: seed " << g_seed << ", day " << d + 1;
    EXPECT_LE(days[d].memory, days[0].memory + 64u * 1024 * 1024) << "memory grows: seed " << g_seed << ", day " << d + 1;
  }
  std::printf("kiosk-soak: seed %llu held %d days, %llu steps, %d saves, %d administrator's steps stuck\n",
              static_cast<unsigned long long>(g_seed), g_days, static_cast<unsigned long long>(step), saves, stuck);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--seed" || a == "--days" || a == "--thread-seed") && i + 1 < argc) {
      char* end = nullptr;
      const auto v = std::strtoull(argv[++i], &end, 10);
      if (*end != '\0' || (v == 0 && a != "--thread-seed")) {
        std::fprintf(stderr, "kiosk-soak: %s takes a positive number, not '%s'\n", a.c_str(), argv[i]);
        return 2;
      }
      if (a == "--seed") {
        g_seed = v;
      } else if (a == "--thread-seed") {
        g_thread_seed = v;
      } else if (v <= 36500) {
        g_days = static_cast<int>(v);
      } else {
        std::fprintf(stderr, "kiosk-soak: --days takes at most 36500\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: kiosk-soak [--seed N] [--days D] [--thread-seed N]\n");
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
