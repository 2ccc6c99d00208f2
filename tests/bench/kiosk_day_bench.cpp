// The kiosk on a simulated kdevice as an administrator runs it: a day with
// the launcher in front, a day with a program in front (the bar then ticks
// every 500 ms), and the start of an image with the kiosk installed up to its
// painted launcher. Figures: device seconds per host second, host seconds per
// device day, the device process's host CPU per host second (1.0 is one core
// busy) and its peak memory in MB.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/folder_store.h"

extern char** environ;

namespace {

// Runs kdevice; its output goes to `out` when given, else nowhere.
int kdevice(std::vector<std::string> args, const std::filesystem::path* out = nullptr) {
  std::string program = KDEVICE_BINARY;
  std::vector<char*> argv{program.data()};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out ? out->c_str() : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

// The host process of the device started on `image`.
pid_t device_pid(const std::string& image) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline");
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cmdline.find(std::string("start") + '\0') != std::string::npos &&
        cmdline.find(image + '\0') != std::string::npos)
      return static_cast<pid_t>(std::stol(name));
  }
  return -1;
}

// User plus system time of a process, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The most memory the process has held (its peak resident set), in MB.
double peak_megabytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// A fresh image with the kiosk on its card: the shell asks once whether to
// install itself (Yes), then settles; the bar's autorun copy restarts it once.
bool install_kiosk(const std::string& image) {
  if (kdevice({"install", "--image", image}) != 0 || kdevice({"advance", "1s", "--image", image}) != 0) return false;
  kdevice({"tap", "--window", "Install Kestrum", "--control", "6", "--image", image});  // no question: nothing to do
  return kdevice({"advance", "10s", "--image", image}) == 0;
}

bool shows_launcher(const std::string& image, const std::filesystem::path& scratch) {
  if (kdevice({"windows", "--image", image}, &scratch) != 0) return false;
  std::ifstream in(scratch);
  std::string line;
  while (std::getline(in, line))
    if (line.find("\"Kestrum\"") != std::string::npos && line.find("Kestrum.exe") != std::string::npos &&
        line.find(" V") != std::string::npos)
      return true;
  return false;
}

// Arg: 0 the launcher in front, 1 a program (Calc) in front.
void BM_KioskDay(benchmark::State& state) {
  ktest::TempDir dir;
  const std::string image = (dir.path() / "image").string();
  if (kdevice({"start", "--headless", "--sim", "--detach", "--image", image}) != 0 || !install_kiosk(image)) {
    state.SkipWithError("the kiosk did not start");
    return;
  }
  if (state.range(0) == 1 && (kdevice({"run", "Calc", "--image", image}) != 0 ||
                              kdevice({"advance", "5s", "--image", image}) != 0)) {
    state.SkipWithError("the program did not start");
    kdevice({"stop", "--image", image});
    return;
  }
  const pid_t pid = device_pid(image);
  double host = 0;
  double cpu = 0;
  for (auto _ : state) {
    const double cpu0 = cpu_seconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    if (kdevice({"advance", "24h", "--image", image}) != 0) {
      state.SkipWithError("advance failed");
      break;
    }
    host += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += cpu_seconds(pid) - cpu0;
  }
  if (host > 0) {
    state.counters["device_s_per_host_s"] = 86400.0 * static_cast<double>(state.iterations()) / host;
    state.counters["host_s_per_day"] = host / static_cast<double>(state.iterations());
    state.counters["cpu_per_host_s"] = cpu / host;
  }
  state.counters["peak_MB"] = peak_megabytes(pid);
  kdevice({"stop", "--image", image});
}
BENCHMARK(BM_KioskDay)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A fresh image started and the kiosk installed until the launcher shows; the
// launcher is painted before a simulated device counts as idle.
void BM_BootToPaintedLauncher(benchmark::State& state) {
  ktest::TempDir dir;
  const auto scratch = dir.path() / "windows.txt";
  int n = 0;
  for (auto _ : state) {
    const std::string image = (dir.path() / ("image" + std::to_string(n++))).string();
    if (kdevice({"start", "--headless", "--sim", "--detach", "--image", image}) != 0 || !install_kiosk(image)) {
      state.SkipWithError("the kiosk did not start");
      break;
    }
    state.PauseTiming();
    const bool shown = shows_launcher(image, scratch);
    kdevice({"stop", "--image", image});
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("no launcher after the start");
      break;
    }
  }
}
BENCHMARK(BM_BootToPaintedLauncher)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
