// sounds, notifications, log.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "base/codepage.h"
#include "base/text.h"
#include "device_session.h"
#include "handler_table.h"
#include "time_text.h"

namespace kp::emulator {

namespace {

// Reports sounds, notifications and the event log. Each handler copies what it needs into locals
// inside on_device and formats the copies after it, so the device is not held up by the text work.
// Device strings are turned into UTF-8 on the way out, and --json, where offered, shows the same
// records as the plain text with more fields.
nlohmann::json sound_json(const sound::SoundRecord& r) {
  // An absent time becomes null rather than 0, which would read as a real moment. The division
  // cuts off: 1'999'999 ns gives 1 ms.
  auto ms = [](std::optional<std::int64_t> ns) -> nlohmann::json {
    if (!ns) return nullptr;
    return *ns / 1'000'000;
  };
  return {{"file", text::to_utf8(r.file)}, {"loop", r.looping},      {"start_ms", r.start_ns / 1'000'000},
          {"stop_ms", ms(r.stop_ns)},      {"length_ms", ms(r.length_ns)}, {"pid", r.process_id}};
}

// The one-line form leaves out what does not apply: no "until" without a stop time, and no pid
// when it is 0, though the JSON still shows that 0.
std::string sound_line(const sound::SoundRecord& r) {
  std::string s = format_device_seconds(r.start_ns) + "  " + text::to_utf8(r.file);
  if (r.looping) s += "  loop";
  if (r.stop_ns) s += "  until " + format_device_seconds(*r.stop_ns);
  if (r.process_id) s += "  pid " + std::to_string(r.process_id);
  return s + "\n";
}

Reply sounds(DeviceSession& s, const Arguments& a, const std::string&) {
  std::optional<sound::SoundRecord> playing;
  std::vector<sound::SoundRecord> history;
  // Both are read in one turn, so a sound cannot move from playing to history between the two
  // reads.
  s.on_device([&] {
    playing = s.device().sound().playing();
    history = s.device().sound().history();
  });
  if (a.flag("--json")) {
    nlohmann::json h = nlohmann::json::array();
    for (const auto& r : history) h.push_back(sound_json(r));
    nlohmann::json out = {{"playing", playing ? sound_json(*playing) : nlohmann::json(nullptr)}, {"history", h}};
    return Reply::ok(out.dump(2) + "\n");
  }
  std::string out = "playing: " + (playing ? sound_line(*playing) : std::string("nothing\n"));
  out += "history:\n";
  for (const auto& r : history) out += "  " + sound_line(r);
  return Reply::ok(out);
}

Reply notifications(DeviceSession& s, const Arguments& a, const std::string&) {
  std::vector<pocketpc::NotificationInfo> list;
  s.on_device([&] { list = s.device().shell().notifications().list(); });
  if (a.flag("--json")) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& n : list) {
      nlohmann::json buttons = nlohmann::json::array();
      for (std::size_t i = 0; i < n.buttons.size(); ++i) {
        nlohmann::json b = {{"command", n.buttons[i].command}, {"label", text::to_utf8(n.buttons[i].label)}};
        // There may be fewer rects than buttons; a button without one gets no "rect" key at all.
        if (i < n.button_rects.size()) {
          const RECT& r = n.button_rects[i];
          b["rect"] = {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
        }
        buttons.push_back(std::move(b));
      }
      out.push_back({{"id", n.id},
                     {"title", text::to_utf8(n.title)},
                     {"text", text::to_utf8(n.text)},
                     {"buttons", buttons},
                     {"open", n.open},
                     {"on_screen", n.on_screen},
                     {"pid", n.owner_pid}});
    }
    return Reply::ok(out.dump(2) + "\n");
  }
  std::string out;
  for (const auto& n : list) {
    // on_screen is tested first, so a notification that is both open and on the screen shows only
    // "(on screen)".
    out += text::to_utf8(n.title) + (n.on_screen ? "  (on screen)" : n.open ? "  (open)" : "  (closed)") + "\n";
    std::string body = text::to_utf8(n.text);
    // Splits the text at newlines and indents each part. The <= lets the loop run once for an
    // empty text, which gives one blank line; "a\nb" gives two lines, and "a\n" gives "a" and a
    // blank one. A start equal to the size is still valid for find and substr.
    for (std::size_t start = 0; start <= body.size();) {
      const auto eol = body.find('\n', start);
      out += "  " + body.substr(start, eol == std::string::npos ? std::string::npos : eol - start) + "\n";
      if (eol == std::string::npos) break;
      start = eol + 1;
    }
    for (const auto& b : n.buttons) out += "  [" + std::to_string(b.command) + "] " + text::to_utf8(b.label) + "\n";
  }
  return Reply::ok(out);
}

constexpr const char16_t* kEventLog = u"\\Storage Card\\kvo\\kestrum.log";

Reply log(DeviceSession& s, const Arguments& a, const std::string&) {
  // The option arrives as UTF-8 while the storage takes UTF-16, so it is converted; the default is
  // UTF-16 already.
  const std::u16string path = a.value("--path") ? text::from_utf8(*a.value("--path")) : kEventLog;
  std::optional<std::string> bytes;
  s.on_device([&] { bytes = s.device().storage().read_file(path); });
  if (!bytes) return Reply::fail("log: there is no event log at " + text::to_utf8(path));
  // Two steps: the file's bytes go from the code page to UTF-16, then to UTF-8 for the reply.
  return Reply::ok(text::to_utf8(text::from_codepage(*bytes)));
}

}  // namespace

void add_status_handlers(HandlerTable& t) {
  t.add("sounds", sounds);
  t.add("notifications", notifications);
  t.add("log", log);
}

}  // namespace kp::emulator
