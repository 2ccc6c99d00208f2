// kestrum-syncd: the server's side of the kiosks' network sessions.
//
//   kestrum-syncd serve --listen 127.0.0.1:PORT --device IMAGE [--device IMAGE]...
//                       [--data DIR] [--hold SECONDS]
//   kestrum-syncd history [--data DIR] [--json]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "history.h"
#include "server.h"
#include "terminal.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: kestrum-syncd serve --listen 127.0.0.1:PORT --device IMAGE [--device IMAGE]...\n"
    "                           [--data DIR] [--hold SECONDS]\n"
    "       kestrum-syncd history [--data DIR] [--json]\n"
    "\n"
    "serve    hears the kiosks' reports on PORT of the loopback and runs a session on the\n"
    "         device that sent each one, through its kdevice control socket (IMAGE is the\n"
    "         device's image folder; its name names the device): the begin marker\n"
    "         \\kvo\\STAT<stamp> made at this computer's UTC time, the reported *.tra and\n"
    "         *.rou files to DIR/inbox/<device>/<stamp>/, the files of DIR/outbox/<device>/\n"
    "         to the device's \\kvo\\ (those of its update/ folder to \\My Documents\\update\\),\n"
    "         then the end marker \\kvo\\ENDT<stamp>. What went is kept in the outbox's\n"
    "         sent/<stamp>/. --hold is how long, in the device's time, a session stays open\n"
    "         before the files move (3 s; the device gives up after 30 s without activity).\n"
    "         PORT 0 lets the system choose one; the first line shows it.\n"
    "history  every report and what came of its session, oldest first.\n"
    "\n"
    "DIR is $XDG_DATA_HOME/kestrum-syncd (~/.local/share/kestrum-syncd) unless given.\n";

// Returns 2 for a wrong command line, which sets it apart from the 1 returned when serving or
// reading the history fails.
int Usage(const std::string& error) {
  std::fprintf(stderr, "kestrum-syncd: %s\n%s", error.c_str(), kUsage);
  return 2;
}

fs::path DefaultData() {
  // A variable that is set but empty counts as unset; without either one, the data goes under the
  // current folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "kestrum-syncd";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/kestrum-syncd";
  return fs::current_path() / "kestrum-syncd";
}

// listen and hold stay empty unless given, so Serve() can insist on the first and leave the
// session's own default in place of the second.
struct Options {
  std::optional<std::string> listen;
  std::vector<fs::path> devices;
  fs::path data = DefaultData();
  std::optional<long> hold;
  bool json = false;
};

// The words after the command; an error text when they are wrong.
std::optional<std::string> Parse(const std::string& command, const std::vector<std::string>& words, Options& o) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool serve = command == "serve";
    // Moves the loop's own index forward, so the value is not read again as an option. It gives
    // nothing when the option is the last word.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= words.size()) return std::nullopt;
      return words[++i];
    };
    // --json belongs to history, and --listen, --device and --hold to serve; either one given to
    // the other command falls through to the error at the end.
    if (w == "--json" && !serve) {
      o.json = true;
    } else if (w == "--data" || (serve && (w == "--listen" || w == "--device" || w == "--hold"))) {
      const auto v = value();
      if (!v) return w + " needs a value";
      // Made absolute at once, so that later uses do not depend on the current folder.
      if (w == "--data") o.data = fs::absolute(*v);
      if (w == "--listen") o.listen = *v;
      if (w == "--device") o.devices.push_back(fs::absolute(*v));
      if (w == "--hold") {
        char* end = nullptr;
        // strtol stops at the first character it cannot use, so "3s" leaves *end at 's' and is
        // refused. An empty value would leave *end at zero and pass as 0, hence its own check; a
        // number too large for long is clamped and fails the upper bound.
        const long seconds = std::strtol(v->c_str(), &end, 10);
        if (v->empty() || *end || seconds < 0 || seconds > 3600) return "--hold takes 0 to 3600 seconds, not " + *v;
        o.hold = seconds;
      }
    } else {
      return "'" + w + "' is not an option of " + command;
    }
  }
  return std::nullopt;
}

// A signal handler gets no argument but the signal number, so it finds the server through this
// pointer.
syncd::Server* g_server = nullptr;

// stop() sets a flag and writes to a descriptor; it takes no lock and allocates nothing, as a
// handler that may interrupt any code requires.
extern "C" void StopOnSignal(int) {
  if (g_server) g_server->stop();
}

int Serve(const Options& o) {
  if (!o.listen) return Usage("serve needs --listen 127.0.0.1:PORT");
  if (o.devices.empty()) return Usage("serve needs at least one --device IMAGE");
  const auto colon = o.listen->rfind(':');
  char* end = nullptr;
  const long port = colon == std::string::npos ? -1 : std::strtol(o.listen->c_str() + colon + 1, &end, 10);
  // Port 0 lets the system choose; the first line says which.
  if (colon == std::string::npos || !end || *end || port < 0 || port > 65535)
    return Usage("--listen takes 127.0.0.1:PORT, not " + *o.listen);
  syncd::ServerSettings settings;
  settings.listen_address = o.listen->substr(0, colon);
  settings.port = static_cast<std::uint16_t>(port);
  settings.devices = o.devices;
  settings.data = o.data;
  // Without --hold, the default that the settings already carry stays.
  if (o.hold) settings.session.hold = std::chrono::seconds(*o.hold);
  try {
    fs::create_directories(o.data);
    for (const auto& image : o.devices) {
      fs::create_directories(o.data / "inbox" / image.filename());
      fs::create_directories(o.data / "outbox" / image.filename());
    }
    // The server keeps references to the history and the terminal, and its session threads use
    // both. Declared last, it is destroyed first, and its destructor joins those threads while the
    // other two still exist.
    syncd::History history(o.data / "history.sqlite");
    syncd::Terminal terminal;
    syncd::Server server(settings, history, terminal);
    // Set before the handlers are installed, so the first signal they catch already finds the
    // server.
    g_server = &server;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    server.run();
    // Cleared before the server goes out of scope, so a late signal does nothing.
    g_server = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrum-syncd: %s\n", e.what());
    return 1;
  }
  return 0;
}

int ShowHistory(const Options& o) {
  try {
    // Opening a History creates the database, which a mere look should not do. With --json the
    // answer is still a valid, empty array.
    if (!fs::exists(o.data / "history.sqlite")) {
      std::cout << (o.json ? "[]\n" : "no reports yet\n");
      return 0;
    }
    syncd::History history(o.data / "history.sqlite");
    const auto entries = history.entries();
    std::cout << (o.json ? syncd::FormatHistoryJson(entries) : syncd::FormatHistoryTable(entries));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrum-syncd: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("a command is needed");
  if (args[0] == "--help" || args[0] == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Checked before Parse(), which takes any command other than serve to be history, as the last
  // line of main() does.
  if (args[0] != "serve" && args[0] != "history") return Usage("'" + args[0] + "' is not a command");
  Options o;
  // Parse() returns text only for an error, so an optional with a value is the failure here.
  if (auto error = Parse(args[0], {args.begin() + 1, args.end()}, o)) return Usage(*error);
  return args[0] == "serve" ? Serve(o) : ShowHistory(o);
}
