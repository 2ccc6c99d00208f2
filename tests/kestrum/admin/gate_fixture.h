// The shell on the simulated device with its password dialog in reach: the
// administrator's commands sent to the launcher, the dialog ("Lockword")
// filled in and answered, and the messages it shows.
#pragma once

#include <functional>
#include <string>

#include "common/config_record.h"
#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"

namespace ktest {

class GateFixture : public LauncherFixture {
 public:
  static constexpr const char16_t* kInitialPassword = u"80716";

  // The record as a first start writes it, then changed by `change`.
  void configure(const std::function<void(ConfigRecord&)>& change) {
    close_shell(start_shell());
    ConfigRecord record = stored_record();
    change(record);
    put_bytes(recordPath, record.Encode());
  }
  ConfigRecord stored_record() {
    const std::string bytes = get(recordPath).value_or("");
    ConfigRecord::Bytes raw{};
    EXPECT_EQ(bytes.size(), raw.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    return ConfigRecord::Decode(raw);
  }

  // A menu or toolbar command, as a tap on its entry sends it.
  void command(UINT id) { post(launcher(), WM_COMMAND, id, 0); }

  HWND gate() { return find(u"", u"Lockword"); }
  std::u16string text_of(int id) {
    const auto i = info(control(gate(), id));
    return i ? i->title : u"";
  }
  bool shows(int id) {
    const auto i = info(control(gate(), id));
    return i && i->visible;
  }
  void tap(HWND w) {
    ASSERT_NE(w, nullptr);
    bool tapped = false;
    outside([&] { tapped = device().user().tap(w); });
    ASSERT_TRUE(tapped);
    idle();
  }
  // Types into the field that has the focus.
  void type(const std::u16string& text) {
    outside([&] { device().user().type_text(text); });
    idle();
  }
  // Taps a field of the dialog and types into it.
  void type_into(int id, const std::u16string& text) {
    tap(control(gate(), id));
    type(text);
  }
  void press_ok() { tap(control(gate(), IDOK)); }
  void press_cancel() { tap(control(gate(), IDCANCEL)); }
  // The password typed as the dialog opens, with the focus in its field.
  void enter(const std::u16string& password) {
    ASSERT_NE(gate(), nullptr) << "no password dialog";
    type(password);
    press_ok();
  }

  // The message box in front that shows `text`, answered with its button.
  bool answer_message(const std::u16string& text, int button = IDOK) {
    const HWND box = KestrumDeviceFixture::message_box(text);
    if (!box) return false;
    tap(control(box, button));
    return true;
  }
  bool sip_up() {
    bool up = false;
    outside([&] { up = device().shell().input_panel().shown(); });
    return up;
  }

  // The log's lines from `from` on, each reduced to its code and text.
  std::vector<std::string> events_since(std::size_t from) {
    std::vector<std::string> events;
    const auto lines = log_lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
      // "id","code","date","time","text"
      std::vector<std::string> fields;
      std::size_t at = 0;
      while ((at = lines[i].find('"', at)) != std::string::npos) {
        const auto end = lines[i].find('"', at + 1);
        fields.push_back(lines[i].substr(at + 1, end - at - 1));
        at = end + 1;
      }
      if (fields.size() == 5) events.push_back(fields[1] + " " + fields[4]);
    }
    return events;
  }
};

}  // namespace ktest
