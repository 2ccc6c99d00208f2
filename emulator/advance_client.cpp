// `kdevice advance`: the client moves the device's time on in slices of a
// fraction of a second of host time, so that the device answers other
// commands between them, a progress bar can follow on a terminal, and Ctrl-C
// or `kdevice stop` ends the advance within a device minute.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "command_table.h"
#include "device_client.h"
#include "words.h"

namespace kp::emulator {

namespace {

volatile sig_atomic_t g_interrupted = 0;

void note_interrupt(int) { g_interrupted = 1; }

// Ctrl-C is noted rather than fatal while the advance runs; the slice in
// flight finishes and the advance ends there.
class InterruptNote {
 public:
  InterruptNote() {
    g_interrupted = 0;
    struct sigaction sa {};
    sa.sa_handler = note_interrupt;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &previous_);
  }
  ~InterruptNote() { ::sigaction(SIGINT, &previous_, nullptr); }
  InterruptNote(const InterruptNote&) = delete;
  InterruptNote& operator=(const InterruptNote&) = delete;

 private:
  struct sigaction previous_ {};
};

std::string span_text(std::int64_t ns) {
  const std::int64_t s = ns / 1'000'000'000;
  char b[48];
  if (s >= 3600)
    std::snprintf(b, sizeof b, "%lldh%02lldm%02llds", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  else if (s >= 60)
    std::snprintf(b, sizeof b, "%lldm%02llds", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  else
    std::snprintf(b, sizeof b, "%.3gs", static_cast<double>(ns) / 1e9);
  return b;
}

void draw_progress(std::int64_t done, std::int64_t total, const std::string& reached, double rate) {
  constexpr int kWidth = 30;
  const int filled = total > 0 ? static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kWidth) : kWidth;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r[%s] %3d%%  %s  %.0fx ", bar.c_str(),
               total > 0 ? static_cast<int>(done * 100 / total) : 100, reached.c_str(), rate);
  std::fflush(stderr);
}

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "kdevice: %s\n", message.c_str());
  return status;
}

}  // namespace

int run_advance(const Arguments& a) {
  std::string error;
  auto image = ImageFolder::from_option(a.value("--image"), error);
  if (!image) return fail(2, error);
  const std::int64_t total = parse_duration(a.at(0))->count();
  auto client = DeviceClient::connect(*image, error);
  if (!client) return fail(1, error);

  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const auto started = std::chrono::steady_clock::now();
  InterruptNote interrupts;
  std::int64_t done = 0;
  std::string reached;
  bool drawn = false;
  auto finish_line = [&] {
    if (drawn) std::fputc('\n', stderr);
    drawn = false;
  };
  do {
    Request slice{"advance", {"--slice", std::to_string(total - done) + "ns"}, {}};
    auto reply = client->ask(slice, error);
    if (!reply || reply->failed()) {
      finish_line();
      // A device that stops closes the connection or refuses the next slice.
      const std::string why = reply ? reply->error : error;
      if (done == 0) return fail(reply ? reply->status : 1, reply ? why : "advance: " + why);
      return fail(1, "advance: " + why + "; the device's time stopped at " + reached + " after " + span_text(done) +
                         " of " + span_text(total));
    }
    std::istringstream in(reply->out);
    std::int64_t advanced = 0;
    in >> advanced >> reached;
    if (advanced <= 0 && done < total) {
      finish_line();
      return fail(1, "advance: the device did not move on");
    }
    done += advanced;
    if (terminal) {
      const double host_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      draw_progress(done, total, reached, host_s > 0 ? static_cast<double>(done) / 1e9 / host_s : 0);
      drawn = true;
    }
    if (g_interrupted && done < total) {
      finish_line();
      return fail(130, "advance: interrupted at " + reached + " after " + span_text(done) + " of " + span_text(total));
    }
  } while (done < total);
  finish_line();
  return 0;
}

}  // namespace kp::emulator
