// kiosk-soak --seed N --days D: the kiosk used at random for D simulated
// days, the same seed giving the same run. A day of use is taps on the
// slots, the bar's buttons and menus, programs closed, the battery drained
// and charged, AC in and out, suspend and wake, rotations, the card out and
// in, soft and hard resets, the administrator changing the configuration and
// the password, and the device in its cradle for a session with
// kestrum-syncd, some of which bring an update. After every step the
// invariants are checked; a failure names the command line and the step, so
// the run replays (--trace shows every step on the way).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "soak_kiosk.h"

using namespace std::chrono_literals;

namespace {

struct SoakRun {
  std::uint64_t seed = 1;
  int days = 1;
  // The device's own choice among ready threads; 0 keeps their fixed order.
  std::uint64_t threadSeed = 0;
  bool trace = false;

  std::string command_line() const {
    return "kiosk-soak --seed " + std::to_string(seed) + " --days " + std::to_string(days) +
           (threadSeed ? " --thread-seed " + std::to_string(threadSeed) : "");
  }
};

SoakRun& run() {
  static SoakRun r;
  return r;
}

constexpr std::chrono::seconds kDay = 24h;

class Soak : public ksoak::SoakKiosk {
 protected:
  Soak() : SoakKiosk(run().seed, run().threadSeed) {}
};

TEST_F(Soak, Days) {
  const SoakRun& r = run();
  std::printf("kiosk-soak: %s\n", r.command_line().c_str());
  const auto all = uses();
  int total = 0;
  for (const auto& u : all) total += u.weight;

  std::uint64_t step = 0;
  std::vector<Footprint> days;
  std::vector<std::string> recent;  // the steps before a failure, for its report
  for (int day = 1; day <= r.days; ++day) {
    std::chrono::seconds spent{0};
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
      if (r.trace) std::printf("kiosk-soak: step %s\n", recent.back().c_str());
      if (recent.size() > 8) recent.erase(recent.begin());
      advance(pause);
      spent += pause;
      const auto faults = invariant_faults(pause);
      if (!faults.empty() || HasFailure()) {
        std::string all_faults;
        for (const auto& f : faults) all_faults += "\n  " + f;
        all_faults += "\n  the steps before it:";
        for (const auto& s : recent) all_faults += "\n    " + s;
        const std::string picture = "kiosk-soak-" + std::to_string(r.seed) + "-step" + std::to_string(step) + ".png";
        bool written = false;
        outside([&] { written = device().user().write_screenshot(picture); });
        if (written) all_faults += "\n  the screen: " + picture;
        FAIL() << r.command_line() << ": step " << step << " (day " << day << ", " << use->name
               << ") broke the kiosk" << all_faults;
      }
    }
    days.push_back(footprint());
    const auto& f = days.back();
    std::printf("kiosk-soak: day %d, %llu steps, %zu handles, %zu windows, %zu processes, %zu sockets, %zu KiB\n",
                day, static_cast<unsigned long long>(step), f.handles, f.windows, f.processes, f.sockets,
                f.memory / 1024);
    std::fflush(stdout);
  }
  // After the first day everything the kiosk keeps is made; later days
  // must not keep more.
  for (std::size_t d = 1; d < days.size(); ++d) {
    const auto day = " (" + r.command_line() + ", day " + std::to_string(d + 1) + ")";
    EXPECT_LE(days[d].handles, days[0].handles + 64) << "handles grow" << day;
    EXPECT_LE(days[d].windows, days[0].windows + 16) << "windows grow" << day;
    EXPECT_LE(days[d].processes, days[0].processes + 8) << "processes pile up" << day;
    EXPECT_LE(days[d].sockets, days[0].sockets + 8) << "sockets pile up" << day;
    EXPECT_LE(days[d].memory, days[0].memory + 64u * 1024 * 1024) << "memory grows" << day;
  }
  const auto& t = tally();
  std::printf("kiosk-soak: seed %llu held %d days, %llu steps, %d saves, %d sessions (%d with a second report), "
              "%d updates, %d hard resets\n",
              static_cast<unsigned long long>(r.seed), r.days, static_cast<unsigned long long>(step), t.saves,
              t.sessions, t.secondReports, t.updates, t.hardResets);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  SoakRun& r = run();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--trace") {
      r.trace = true;
    } else if ((a == "--seed" || a == "--days" || a == "--thread-seed") && i + 1 < argc) {
      char* end = nullptr;
      const auto v = std::strtoull(argv[++i], &end, 10);
      if (*end != '\0' || *argv[i] == '-' || (v == 0 && a != "--thread-seed")) {
        std::fprintf(stderr, "kiosk-soak: %s takes a positive number, not '%s'\n", a.c_str(), argv[i]);
        return 2;
      }
      if (a == "--seed") {
        r.seed = v;
      } else if (a == "--thread-seed") {
        r.threadSeed = v;
      } else if (v <= 36500) {
        r.days = static_cast<int>(v);
      } else {
        std::fprintf(stderr, "kiosk-soak: --days takes at most 36500\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: kiosk-soak [--seed N] [--days D] [--thread-seed N] [--trace]\n");
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
