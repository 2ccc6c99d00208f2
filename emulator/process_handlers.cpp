// ps, run, kill.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "base/text.h"
#include "device_session.h"
#include "handler_table.h"
#include "words.h"

namespace kp::emulator {

namespace {

// The exit code that a process ended by kill reports, the 1 promised in the command's help.
constexpr std::uint32_t kKilledExitCode = 1;

// One command line from separate words, quoted the way device programs split
// them again.
std::u16string command_line(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& w : words) {
    // Only the first word goes without a blank before it. An empty first word still adds two
    // quotes, so the line is no longer empty for the second.
    if (!line.empty()) line += ' ';
    // An empty word needs quotes too, or it would vanish between the blanks. The words a, b c and
    // an empty one become: a "b c" "".
    if (!w.empty() && w.find_first_of(" \t\"") == std::string::npos) {
      line += w;
      continue;
    }
    line += '"';
    for (char c : w) {
      // A quote inside a word gets a backslash so that it does not end the quoted part: a"b
      // becomes "a\"b".
      if (c == '"') line += '\\';
      line += c;
    }
    line += '"';
  }
  return text::from_utf8(line);
}

Reply ps(DeviceSession& s, const Arguments& a, const std::string&) {
  struct Row {
    std::uint32_t pid;
    std::string module;
  };
  std::vector<Row> rows;
  // Ids and paths are copied into rows on the device; processes that have ended but are still in
  // the kernel's list are left out.
  s.on_device([&] {
    for (const auto& p : s.device().kernel().processes())
      if (!p->ended()) rows.push_back({p->id(), text::to_utf8(p->module_path())});
  });
  if (a.flag("--json")) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : rows) out.push_back({{"pid", r.pid}, {"module", r.module}});
    return Reply::ok(out.dump(2) + "\n");
  }
  std::string out = "PID      MODULE\n";
  for (const auto& r : rows) {
    char pid[16];
    // Eight columns and the blank added below line up with the heading, where MODULE starts in
    // column ten. A 32-bit id has at most ten digits, so it fits the buffer.
    std::snprintf(pid, sizeof pid, "%-8u", r.pid);
    out += std::string(pid) + " " + r.module + "\n";
  }
  return Reply::ok(out);
}

Reply run(DeviceSession& s, const Arguments& a, const std::string&) {
  const std::u16string program = text::from_utf8(a.at(0));
  // The first word is the program itself. At least one word is required by the syntax, so begin()
  // + 1 is within range.
  const std::vector<std::string> rest(a.positional().begin() + 1, a.positional().end());
  kernel::Kernel::StartResult r;
  s.on_device([&] { r = s.device().kernel().start_process(program, command_line(rest)); });
  if (!r.process) {
    // Names the resolved path, so a bare name like Calc shows where the device looked. The
    // kernel's own detail is preferred to the bare error number.
    const std::string path = text::to_utf8(kernel::Kernel::resolve_program_path(program));
    return Reply::fail("cannot run " + path + ": " + (r.detail.empty() ? "error " + std::to_string(r.error) : r.detail));
  }
  return Reply::ok(std::to_string(r.process->id()) + "\n");
}

// Sorts the target into three cases: no live process, a process of the device itself, or one that
// may be ended. The lambda records the case and the replies are made after it.
Reply kill(DeviceSession& s, const Arguments& a, const std::string&) {
  const auto pid = parse_unsigned(a.at(0), UINT32_MAX);
  bool found = false;
  std::string system;
  s.on_device([&] {
    auto p = s.device().kernel().find_process(static_cast<std::uint32_t>(*pid));
    // Leaves only the lambda; found stays false, so an ended process is reported like an id that
    // never existed.
    if (!p || p->ended()) return;
    found = true;
    // The path is kept both as the mark of a system process and as the name shown in the refusal.
    if (p->system()) {
      system = text::to_utf8(p->module_path());
      return;
    }
    s.device().kernel().terminate_process(*p, kKilledExitCode);
  });
  if (!found) return Reply::fail("kill: no process " + a.at(0) + " on the device");
  if (!system.empty())
    return Reply::fail("kill: " + a.at(0) + " is " + system + ", a process of the device itself; it cannot be killed");
  return Reply::ok();
}

}  // namespace

void add_process_handlers(HandlerTable& t) {
  t.add("ps", ps);
  t.add("run", run);
  t.add("kill", kill);
}

}  // namespace kp::emulator
