// Each program of the ROM starts from its stub in \Windows and shows its
// window.
#include <gtest/gtest.h>

#include "rom_fixture.h"

namespace {

using namespace std::chrono_literals;

class RomPrograms : public romtest::RomFixture {};

TEST_F(RomPrograms, EachStartsFromItsStubWithItsWindow) {
  write(u"\\My Documents\\notes.txt", "first line\r\nsecond line\r\n");
  // Vossel.exe is not part of the ROM. A text stub is enough to make it a program that can be
  // started.
  write(u"\\Windows\\Vossel.exe", "KPROM app\ntitle=Vossel\n");
  struct Case {
    const char16_t* path;
    const char16_t* args;
    const char16_t* class_name;  // empty: any
    const char16_t* title;
  };
  const Case cases[] = {
      {u"\\Windows\\calc.exe", u"", u"Calculator", u"Calculator"},
      {u"\\Windows\\fexplore.exe", u"", u"", u"File Explorer"},
      {u"\\Windows\\iexplore.exe", u"", u"", u"Internet Explorer"},
      {u"\\Windows\\pword.exe", u"\\My Documents\\notes.txt", u"", u"notes"},
      {u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,2,0", u"", u"Settings"},
      {u"\\Windows\\ctlpnl.exe", u"", u"", u"Settings"},
      {u"\\Windows\\Vossel.exe", u"", u"", u"Vossel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.path) + " " + kp::text::to_utf8(c.args));
    auto r = run(c.path, c.args);
    ASSERT_TRUE(r.process) << r.detail;
    // The class is left open for most rows, so there the title decides. Both ctlpnl rows expect
    // the same title, which works because each row closes its window before the next one starts.
    HWND w = find(c.class_name, c.title);
    ASSERT_NE(w, nullptr);
    auto i = info(w);
    EXPECT_TRUE(i->visible);
    EXPECT_EQ(i->pid, r.process->id()) << "the window belongs to the process started";
    EXPECT_EQ(foreground(), w);
    // The window must be gone before the next row, or the lookup could find it again and its
    // process id would not match the new one.
    outside([&] { PostMessageW(w, WM_CLOSE, 0, 0); });
    idle();
    EXPECT_TRUE(r.process->ended()) << "WM_CLOSE ends the program";
  }
}

TEST_F(RomPrograms, TheShellShowsTaskBarDesktopAndInputPanelButton) {
  auto r = run(kp::rom::kShellPath);
  ASSERT_TRUE(r.process) << r.detail;
  HWND bar = find(u"HHTaskBar", u"");
  HWND desktop = find(u"DesktopExplorerWindow", u"Desktop");
  HWND sip = find(u"", u"MS_SIPBUTTON");
  // All three handles are needed below, where info is dereferenced without another check.
  ASSERT_TRUE(bar && desktop && sip);
  auto b = info(bar);
  EXPECT_EQ(b->rect.top, 0);
  EXPECT_EQ(b->rect.bottom, kp::rom::kTaskBarHeight);
  EXPECT_EQ(b->rect.right - b->rect.left, 240);
  EXPECT_TRUE(b->topmost);
  EXPECT_TRUE(b->title.empty()) << "task lists leave the bar out";
  EXPECT_EQ(foreground(), desktop);
  EXPECT_EQ(text(control(bar, 2)), u"Desktop") << "the bar names the window in front";

  // A second shell leaves the first alone and ends.
  auto again = run(kp::rom::kShellPath);
  ASSERT_TRUE(again.process);
  // The new process has to give way to the running one; if the first ended instead, the handles
  // above would be dead.
  EXPECT_TRUE(again.process->ended());
  EXPECT_FALSE(r.process->ended());
}

TEST_F(RomPrograms, TheTaskBarFollowsTheWindowInFront) {
  run(kp::rom::kShellPath);
  HWND bar = find(u"HHTaskBar", u"");
  run(kp::rom::kCalcPath);
  // The bar's text is not promised at once, so a second of device time passes before it is read.
  advance(1s);
  EXPECT_EQ(text(control(bar, 2)), u"Calculator");
}

TEST_F(RomPrograms, TheGenericAppTitleComesFromItsStub) {
  struct Case {
    const char16_t* path;
    const char* stub;
    const char16_t* title;
    const char16_t* class_name;
  };
  // A stub is a first line "KPROM app" followed by optional key=value lines, ended by LF or CR LF.
  // Without class the window class is KpRomApp, and without title the file name is used, so
  // Reader.exe becomes "Reader".
  const Case cases[] = {
      {u"\\Windows\\Vossel.exe", "KPROM app\ntitle=Vossel\n", u"Vossel", u"KpRomApp"},
      {u"\\Program Files\\Tool\\tool.exe", "KPROM app\r\ntitle=Stock Count\r\nclass=StockWnd\r\n", u"Stock Count",
       u"StockWnd"},
      {u"\\Storage Card\\Reader.exe", "KPROM app\n", u"Reader", u"KpRomApp"},  // no title: the file's name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stub);
    write(c.path, c.stub);
    auto r = run(c.path, u"-x 1");
    ASSERT_TRUE(r.process) << r.detail;
    HWND w = find(c.class_name, c.title);
    ASSERT_NE(w, nullptr);
    // Control 102 shows the arguments exactly as given, without the program's path.
    EXPECT_EQ(text(control(w, 102)), u"-x 1") << "it shows its command line";
  }
}

TEST_F(RomPrograms, ProgramsWithOneWindowBringItForwardInsteadOfASecond) {
  run(kp::rom::kCalcPath);
  HWND calc = find(u"Calculator", u"Calculator");
  // The browser takes the front first. Otherwise the calculator would still be there from its own
  // start, and the last foreground check would prove nothing.
  run(kp::rom::kBrowserPath);
  ASSERT_NE(foreground(), calc);
  auto second = run(kp::rom::kCalcPath);
  EXPECT_TRUE(second.process->ended());
  EXPECT_EQ(foreground(), calc);
  int calculators = 0;
  outside([&] {
    // Counting every window is needed because find returns a single handle and could not tell one
    // calculator from two.
    for (const auto& w : wm().windows()) calculators += w.class_name == u"Calculator";
  });
  EXPECT_EQ(calculators, 1);
}

}  // namespace
