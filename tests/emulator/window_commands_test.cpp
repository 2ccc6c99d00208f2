// The window and input commands against a device program with real windows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

#include "base/text.h"
#include "ce/basic_controls.h"
#include "ce/user.h"
#include "command_table.h"
#include "device_host.h"
#include "device_input.h"
#include "handler_table.h"
#include "ps_json.h"
#include "support/folder_store.h"

namespace kp::emulator {
namespace {

using WindowHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Both window classes share this procedure, and each window finds its own handler through the
// pointer given as the last argument of CreateWindowExW. Messages that come before WM_CREATE have
// no handler yet and take the default path. Only the pointer is kept, so the handler must outlive
// the window.
LRESULT panel_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* handler = reinterpret_cast<const WindowHandler*>(GetWindowLongW(h, GWL_USERDATA));
  if (!handler && m == WM_CREATE) {
    handler = static_cast<const WindowHandler*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    // Stored before the call below, so the handler gets WM_CREATE itself as well as what follows.
    SetWindowLongW(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(handler));
  }
  return handler ? (*handler)(h, m, wp, lp) : DefWindowProcW(h, m, wp, lp);
}

// One message as a handler saw it. The lparam is not kept, so comparisons do not depend on tap
// coordinates or key flags.
struct Seen {
  std::string who;
  UINT message;
  WPARAM wparam;
  bool operator==(const Seen&) const = default;
};
// GoogleTest finds this by argument-dependent lookup. The stream stays in hex after the message,
// so the wparam is hex too: an up key prints as "panel 0x100 26".
void PrintTo(const Seen& s, std::ostream* os) { *os << s.who << " 0x" << std::hex << s.message << " " << s.wparam; }

// A device with one program, "panel": a window titled "Panel" holding a
// visible control 101 ("OK") and a hidden control 102 ("Later").
class WindowCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    StartOptions o;
    o.image = ImageFolder(dir_.path() / "image");
    o.device.image = o.image.path();
    host_ = std::make_unique<DeviceHost>(o, CommandTable::standard(), HandlerTable::standard());
    // The program's code is a member function, which is how the windows get at this fixture's
    // handlers and its list of messages.
    host_->device().kernel().add_rom_program(u"panel", [this](HINSTANCE, const std::u16string&) { return panel(); });
    host_->on_device([&] {
      // The stub's text after the magic is the name given to add_rom_program, so the two must stay
      // the same. Its path is the module the tests expect to see.
      host_->device().storage().write_file(u"\\Windows\\panel.exe", std::string(kernel::kRomStubMagic) + "panel\n");
    });
  }

  // The program's main function. It stays in the message loop until WM_QUIT makes GetMessageW
  // return 0, which happens once top_handler_ has seen WM_DESTROY.
  int panel() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &panel_proc;
    wc.lpszClassName = u"PanelWindow";
    RegisterClassW(&wc);
    wc.lpszClassName = u"PanelButton";
    RegisterClassW(&wc);
    HWND top = CreateWindowExW(0, u"PanelWindow", u"Panel", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                               &top_handler_);
    // Covers x 20 to 120 and y 40 to 70; the points tapped in the tests, 25,45 and 30,50, have to
    // stay inside it.
    CreateWindowExW(0, u"PanelButton", u"OK", WS_CHILD | WS_VISIBLE, 20, 40, 100, 30, top,
                    reinterpret_cast<HMENU>(101), nullptr, &button_handler_);
    // Without WS_VISIBLE the control is still a child to be listed, but a tap on it has to be
    // refused.
    CreateWindowExW(0, u"PanelButton", u"Later", WS_CHILD, 20, 80, 100, 30, top, reinterpret_cast<HMENU>(102),
                    nullptr, &button_handler_);
    // Keys and typed text go to the focus, so this is why they are recorded under "panel" and not
    // under a button.
    SetFocus(top);
    MSG m{};
    while (GetMessageW(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    return 0;
  }

  // The first word names the command and the others become its arguments. An empty list throws
  // from at(0).
  Reply ask(std::vector<std::string> words) {
    return host_->handle(Request{words.at(0), {words.begin() + 1, words.end()}, {}});
  }

  // Both handlers append here in order of arrival, so a test can compare the whole sequence at
  // once.
  std::vector<Seen> seen;
  // Records keys, characters and the close request, then passes everything on. DefWindowProcW
  // answers WM_CLOSE by destroying the window, and the WM_DESTROY that follows ends the program's
  // loop.
  WindowHandler top_handler_ = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_CLOSE) seen.push_back({"panel", m, wp});
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(h, m, wp, lp);
  };
  // Records only the press, so a full tap leaves one entry. The wparam is written as 0 and not as
  // received, which keeps the mouse button flags out of the comparisons.
  WindowHandler button_handler_ = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN) seen.push_back({text::to_utf8(std::u16string(u"button ") + (GetDlgCtrlID(h) == 101 ? u"101" : u"102")), m, 0});
    return DefWindowProcW(h, m, wp, lp);
  };

  // Members are destroyed in reverse order: the host goes first, while its image folder and the
  // handlers its windows point to still exist.
  ktest::TempDir dir_;
  std::unique_ptr<DeviceHost> host_;
};

TEST_F(WindowCommands, ListsWindowsAndTheirControls) {
  Reply run = ask({"run", "panel"});
  ASSERT_EQ(run.status, 0) << run.error;
  const auto panel = testing::window_titled(ask({"windows", "--json"}).out, "Panel");
  ASSERT_TRUE(panel);
  const auto& w = *panel;
  // The run command prints the new process id and a newline, and the window must belong to that
  // process.
  EXPECT_EQ(std::to_string(w["pid"].get<unsigned>()) + "\n", run.out);
  EXPECT_EQ(w["module"], "\\Windows\\panel.exe");
  EXPECT_EQ(w["class"], "PanelWindow");
  EXPECT_EQ(w["title"], "Panel");
  EXPECT_EQ(w["visible"], true);
  EXPECT_EQ(w["enabled"], true);
  // Right and bottom are one past the last pixel, so they equal the width and height for a window
  // at 0,0.
  EXPECT_EQ(w["rect"], (nlohmann::json{{"left", 0}, {"top", 0}, {"right", 240}, {"bottom", 320}}));
  EXPECT_TRUE(w["topmost"].is_boolean());
  EXPECT_TRUE(w["foreground"].is_boolean());
  EXPECT_TRUE(w["handle"].is_number_unsigned());
  EXPECT_NE(ask({"windows"}).out.find("PanelWindow \"Panel\" \\Windows\\panel.exe"), std::string::npos);

  auto controls = nlohmann::json::parse(ask({"controls", "Panel", "--json"}).out);
  // The hidden control counts as well.
  ASSERT_EQ(controls.size(), 2u) << controls.dump();
  EXPECT_EQ(controls[0]["id"], 101);
  EXPECT_EQ(controls[0]["class"], "PanelButton");
  EXPECT_EQ(controls[0]["text"], "OK");
  EXPECT_EQ(controls[0]["visible"], true);
  // Position plus size: 20 + 100 = 120 and 40 + 30 = 70. The parent sits at 0,0, so parent and
  // screen coordinates are the same here.
  EXPECT_EQ(controls[0]["rect"], (nlohmann::json{{"left", 20}, {"top", 40}, {"right", 120}, {"bottom", 70}}));
  EXPECT_EQ(controls[1]["id"], 102);
  EXPECT_EQ(controls[1]["visible"], false);
  EXPECT_EQ(ask({"controls", "panel"}).status, 1);  // titles match exactly
}

// Builds a second program from the stock STATIC and EDIT classes, which need no registration, and
// checks that the password style alone decides what is masked.
TEST_F(WindowCommands, APasswordFieldShowsOnlyStars) {
  host_->device().kernel().add_rom_program(u"secret", [](HINSTANCE, const std::u16string&) {
    HWND top = CreateWindowExW(0, u"STATIC", u"Secret", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, u"EDIT", u"80716", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 0, 0, 100, 20, top,
                    reinterpret_cast<HMENU>(1), nullptr, nullptr);
    CreateWindowExW(0, u"EDIT", u"shown", WS_CHILD | WS_VISIBLE, 0, 30, 100, 20, top, reinterpret_cast<HMENU>(2),
                    nullptr, nullptr);
    MSG m{};
    while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
    return 0;
  });
  host_->on_device([&] {
    host_->device().storage().write_file(u"\\Windows\\secret.exe", std::string(kernel::kRomStubMagic) + "secret\n");
  });
  ASSERT_EQ(ask({"run", "secret"}).status, 0);
  auto controls = nlohmann::json::parse(ask({"controls", "Secret", "--json"}).out);
  ASSERT_EQ(controls.size(), 2u) << controls.dump();
  // One star for each character: the text has five.
  EXPECT_EQ(controls[0]["text"], "*****");
  EXPECT_EQ(controls[1]["text"], "shown");
  // The plain listing is a separate output format, so it is checked for the hidden text too.
  EXPECT_EQ(ask({"controls", "Secret"}).out.find("80716"), std::string::npos);
}

TEST_F(WindowCommands, TapsReachControlsByIdOrPoint) {
  ASSERT_EQ(ask({"run", "panel"}).status, 0);
  ASSERT_EQ(ask({"tap", "--window", "Panel", "--control", "101"}).status, 0);
  // Falls 5 pixels inside the left and top edges of control 101, so it must leave the same record
  // as the tap by id.
  ASSERT_EQ(ask({"tap", "25", "45"}).status, 0);
  EXPECT_EQ(seen, (std::vector<Seen>{{"button 101", WM_LBUTTONDOWN, 0}, {"button 101", WM_LBUTTONDOWN, 0}}));

  // Well-formed commands that cannot be carried out: status 1 and a message naming the cause. The
  // screen's columns run from 0 to 239, so 240 is the first one off it.
  const std::pair<std::vector<std::string>, std::string> failures[] = {
      {{"tap", "--window", "Panel", "--control", "102"}, "control 102 of 'Panel' is not on the screen"},
      {{"tap", "--window", "Panel", "--control", "999"}, "the window 'Panel' has no control 999"},
      {{"tap", "--window", "Nobody", "--control", "1"}, "no window titled 'Nobody'"},
      {{"tap", "240", "0"}, "240,0 is off the 240 x 320 screen"},
      {{"move", "0", "-1"}, "0,-1 is off the 240 x 320 screen"},
  };
  for (const auto& [words, says] : failures) {
    Reply r = ask(words);
    EXPECT_EQ(r.status, 1) << says;
    EXPECT_NE(r.error.find(says), std::string::npos) << r.error;
  }
  // Commands whose words are missing, malformed or do not go together give status 2, which keeps
  // them apart from the failures above.
  const std::vector<std::vector<std::string>> usage = {
      {"tap"}, {"tap", "1"}, {"tap", "a", "b"}, {"tap", "--window", "Panel"}, {"tap", "1", "2", "--control", "3"},
      {"key", "jump"}, {"key", "0x100"}, {"text"}, {"rotate", "upside-down"}};
  for (const auto& words : usage) EXPECT_EQ(ask(words).status, 2) << words[0] << " " << words.size();
}

TEST_F(WindowCommands, KeysAndTextGoToTheFocusAndCloseEndsTheProgram) {
  ASSERT_EQ(ask({"run", "panel"}).status, 0);
  // (the booted shell keeps the application keys for itself)
  ASSERT_EQ(ask({"key", "up"}).status, 0);
  // 0x41 is the virtual key of A. With no shift held it gives a key press and then a small a,
  // while the up key before it gives no character.
  ASSERT_EQ(ask({"key", "0x41"}).status, 0);
  // The two bytes c3 a9 are one character in UTF-8, so the text arrives as two WM_CHAR messages,
  // with no key presses.
  ASSERT_EQ(ask({"text", "h\xc3\xa9"}).status, 0);
  // The message loop's TranslateMessage makes the character of the A key.
  EXPECT_EQ(seen, (std::vector<Seen>{{"panel", WM_KEYDOWN, 0x26}, {"panel", WM_KEYDOWN, 0x41}, {"panel", WM_CHAR, u'a'},
                                     {"panel", WM_CHAR, u'h'}, {"panel", WM_CHAR, u'\u00e9'}}));
  seen.clear();
  // Nothing waits between this and the checks below, so the command may return only when the
  // process and its window are gone.
  ASSERT_EQ(ask({"close", "Panel"}).status, 0);
  EXPECT_EQ(seen, (std::vector<Seen>{{"panel", WM_CLOSE, 0}}));
  EXPECT_FALSE(testing::pid_of(ask({"ps", "--json"}).out, "\\Windows\\panel.exe"));
  EXPECT_FALSE(testing::window_titled(ask({"windows", "--json"}).out, "Panel"));
}

// Drives DeviceInput directly, without the command table, and expects the same messages as the
// commands cause.
TEST_F(WindowCommands, TheViewersInputReachesTheDevice) {
  ASSERT_EQ(ask({"run", "panel"}).status, 0);
  DeviceInput input(*host_);
  input.stylus(StylusAction::Down, 30, 50);
  input.stylus(StylusAction::Up, 30, 50);
  input.key(0x26, true);
  input.text(u"x");
  EXPECT_EQ(seen, (std::vector<Seen>{{"button 101", WM_LBUTTONDOWN, 0}, {"panel", WM_KEYDOWN, 0x26},
                                     {"panel", WM_CHAR, u'x'}}));
}

TEST_F(WindowCommands, ScreenshotsAreScreenSizedPngs) {
  ASSERT_EQ(ask({"run", "panel"}).status, 0);
  // Reads the size from the start of the file: 8 bytes of signature, 4 of length, 4 of chunk type,
  // then width at 16 and height at 20, which makes 24 bytes. A short or missing file leaves zeros
  // and fails the signature check.
  auto size_of = [](const std::filesystem::path& png) {
    std::ifstream in(png, std::ios::binary);
    std::string head(24, '\0');
    in.read(head.data(), 24);
    // PNG numbers are big-endian. The casts matter where char is signed: the last byte of 240 is
    // 0xF0, which would otherwise widen to -16.
    auto be = [&](int at) {
      return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
             (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(head.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    return std::pair{be(16), be(20)};
  };
  const auto portrait = dir_.path() / "p.png";
  ASSERT_EQ(ask({"screenshot", portrait.string()}).status, 0);
  EXPECT_EQ(size_of(portrait), (std::pair{240, 320}));
  ASSERT_EQ(ask({"rotate", "landscape"}).status, 0);
  const auto landscape = dir_.path() / "l.png";
  ASSERT_EQ(ask({"screenshot", landscape.string()}).status, 0);
  EXPECT_EQ(size_of(landscape), (std::pair{320, 240}));
  // The folders do not exist, and the command must report that and not succeed.
  EXPECT_EQ(ask({"screenshot", (dir_.path() / "no" / "such" / "x.png").string()}).status, 1);
}

}  // namespace
}  // namespace kp::emulator
