// File Explorer, the browser and the document program on the device.
#include <gtest/gtest.h>

#include "ce/crt.h"
#include "ce/storage.h"
#include "rom/apps/browser_window.h"
#include "rom/apps/word_window.h"
#include "rom/explorer/explorer_window.h"
#include "rom_fixture.h"

namespace {

using kp::rom::BrowserWindow;
using kp::rom::ExplorerWindow;

class Explorer : public romtest::RomFixture {
 protected:
  // An empty folder starts the program without arguments, which shows \My Documents. The check is
  // an EXPECT because an ASSERT cannot be used in a function that returns a value.
  HWND open(std::u16string_view folder = {}) {
    run(kp::rom::kFileExplorerPath, folder);
    HWND w = find(ExplorerWindow::kClassName, u"File Explorer");
    EXPECT_NE(w, nullptr);
    return w;
  }
  // The rows are child controls with ids from kRowBase upwards; the folder label and the buttons
  // have lower ids and are skipped. Titles come back in the order in which children() gives them,
  // and the tests compare that order.
  std::vector<std::u16string> rows(HWND w) {
    std::vector<std::u16string> out;
    outside([&] {
      for (const auto& c : wm().children(w))
        if (c.id >= ExplorerWindow::kRowBase) out.push_back(c.title);
    });
    return out;
  }
};

TEST_F(Explorer, ListsFoldersFirstThenFilesAndHidesHiddenOnes) {
  write(u"\\My Documents\\b.txt", "b");
  write(u"\\My Documents\\A.txt", "a");
  write(u"\\My Documents\\secret.txt", "s");
  write(u"\\My Documents\\Zeta\\x.txt", "x");
  // Left visible, secret.txt would appear as a fourth row after b.txt.
  outside([&] { SetFileAttributesW(u"\\My Documents\\secret.txt", FILE_ATTRIBUTE_HIDDEN); });
  HWND w = open();
  EXPECT_EQ(text(control(w, ExplorerWindow::kFolderId)), u"\\My Documents");
  // The files were written as b, then A, so the order comes from sorting. Zeta leads only because
  // it is a folder, and A.txt precedes b.txt.
  EXPECT_EQ(rows(w), (std::vector<std::u16string>{u"Zeta", u"A.txt", u"b.txt"}));
}

TEST_F(Explorer, FoldersOpenAndUpGoesBack) {
  write(u"\\My Documents\\Zeta\\x.txt", "x");
  HWND w = open();
  ASSERT_TRUE(tap(child_by_text(w, u"Zeta")));
  EXPECT_EQ(text(control(w, ExplorerWindow::kFolderId)), u"\\My Documents\\Zeta");
  EXPECT_EQ(rows(w), std::vector<std::u16string>{u"x.txt"});
  // Two steps up are needed: from Zeta to \My Documents, then to the root.
  ASSERT_TRUE(tap(control(w, ExplorerWindow::kUpId)));
  ASSERT_TRUE(tap(control(w, ExplorerWindow::kUpId)));
  EXPECT_EQ(text(control(w, ExplorerWindow::kFolderId)), u"\\");
  const auto top = rows(w);
  // The root holds other folders from the ROM as well, so the test looks for one known entry
  // instead of comparing the whole list.
  EXPECT_NE(std::find(top.begin(), top.end(), u"Windows"), top.end());
}

TEST_F(Explorer, AFileOpensWithItsProgram) {
  write(u"\\My Documents\\shopping list.txt", "milk\r\n");
  // The folder is passed in quotes, as a command line with a space in it needs; the quotes must
  // not end up in the path.
  HWND w = open(u"\"\\My Documents\"");
  ASSERT_TRUE(tap(child_by_text(w, u"shopping list.txt")));
  // The document's window is titled with the file name without .txt, so finding it shows that the
  // tap reached the right program with the whole path, space included.
  HWND doc = find(kp::rom::WordWindow::kClassName, u"shopping list");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(text(control(doc, kp::rom::WordWindow::kTextId)), u"milk");
}

TEST_F(Explorer, TheListFollowsChangesToTheFolder) {
  HWND w = open(u"\\Temp");
  EXPECT_TRUE(rows(w).empty());
  // The file is created by another program on the device while the Explorer window is already
  // open. Nothing in the test touches that window between the two readings, so the new row can
  // only come from the list refreshing itself.
  add_program(u"maker", [&](const std::u16string&) {
    FILE* f = _wfopen(u"\\Temp\\new.txt", u"w+t");
    if (f) fclose(f);
    return 0;
  });
  run(u"\\Windows\\maker.exe");
  EXPECT_EQ(rows(w), std::vector<std::u16string>{u"new.txt"});
}

TEST_F(Explorer, LongFoldersScrollByAPage) {
  // Numbering from 100 to 129 keeps all names equally long, so sorting by name gives the same
  // order as counting.
  for (int i = 0; i < 30; ++i) write(u"\\Temp\\f" + kp::text::from_utf8(std::to_string(100 + i)) + u".txt", "");
  HWND w = open(u"\\Temp");
  const auto first = rows(w);
  // With all 30 files on one page there would be nothing to scroll, and the checks below would
  // mean nothing.
  ASSERT_LT(first.size(), 30u);
  EXPECT_EQ(first.front(), u"f100.txt");
  ASSERT_TRUE(tap(control(w, ExplorerWindow::kScrollDownId)));
  // The first page ends just before file number 100 + its row count. With 12 rows it shows f100 to
  // f111, so the next page must begin with "f1" + "12", f112. This spelling needs a page of at
  // least ten rows.
  EXPECT_EQ(rows(w).front(), u"f1" + kp::text::from_utf8(std::to_string(first.size())) + u".txt");
  ASSERT_TRUE(tap(control(w, ExplorerWindow::kScrollUpId)));
  EXPECT_EQ(rows(w), first);
}

class Browser : public romtest::RomFixture {};

TEST_F(Browser, ShowsThePageTitleAndTheAddress) {
  write(u"\\My Documents\\help.htm", "<html><title>Device Help</title><body><p>Press the button.</p></body></html>");
  struct Case {
    const char16_t* args;
    const char* address;
    const char* title;
  };
  const Case cases[] = {
      {u"\"\\My Documents\\help.htm\"", "\\My Documents\\help.htm", "Device Help"},
      {u"file://\\My Documents\\help.htm", "file://\\My Documents\\help.htm", "Device Help"},
      {u"http://10.0.0.0/status", "http://10.0.0.0/status", "Cannot Connect"},
      {u"\\My Documents\\gone.htm", "\\My Documents\\gone.htm", "Page Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.args));
    auto r = run(kp::rom::kBrowserPath, c.args);
    HWND w = find(BrowserWindow::kClassName, u"Internet Explorer");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text8(control(w, BrowserWindow::kAddressId)), c.address);
    EXPECT_EQ(text8(control(w, BrowserWindow::kPageTitleId)), c.title);
    // A running browser would take over the next start, so each row closes its window and lets the
    // process finish before the next begins.
    outside([&] { PostMessageW(w, WM_CLOSE, 0, 0); });
    idle();
  }
}

TEST_F(Browser, ASecondStartShowsItsPageInTheFirstWindow) {
  write(u"\\Temp\\a.htm", "<title>A</title>");
  write(u"\\Temp\\b.htm", "<title>B</title>");
  auto first = run(kp::rom::kBrowserPath, u"\\Temp\\a.htm");
  auto second = run(kp::rom::kBrowserPath, u"\\Temp\\b.htm");
  // The second process passes its page on and ends. The window keeps the first process's id while
  // its title changes to B, which rules out a replacement window.
  EXPECT_TRUE(second.process->ended());
  HWND w = find(BrowserWindow::kClassName, u"Internet Explorer");
  EXPECT_EQ(info(w)->pid, first.process->id());
  EXPECT_EQ(text(control(w, BrowserWindow::kPageTitleId)), u"B");
}

class Word : public romtest::RomFixture {};

TEST_F(Word, TitledWithTheDocumentsNameAndShowingItsText) {
  write(u"\\My Documents\\Report.txt", "Line one\r\nLine two\r\n");
  run(kp::rom::kWordPath, u"\"\\My Documents\\Report.txt\"");
  HWND w = find(kp::rom::WordWindow::kClassName, u"Report");
  ASSERT_NE(w, nullptr);
  // The lines are joined again with CR LF, and the break after the last one is not shown.
  EXPECT_EQ(text(control(w, kp::rom::WordWindow::kTextId)), u"Line one\r\nLine two");
  // Moving down one line drops the first line from the control's text, so the text always starts
  // at the top visible line.
  press(VK_DOWN);
  EXPECT_EQ(text(control(w, kp::rom::WordWindow::kTextId)), u"Line two");
}

TEST_F(Word, AMissingDocumentIsSaidSo) {
  run(kp::rom::kWordPath, u"\\My Documents\\nothing.txt");
  // With no document to name, the window falls back to the program's own title.
  HWND w = find(kp::rom::WordWindow::kClassName, u"Pocket Word");
  ASSERT_NE(w, nullptr);
  // Only the key words are looked for, so the rest of the message may change freely.
  EXPECT_NE(text(control(w, kp::rom::WordWindow::kTextId)).find(u"cannot be opened"), std::u16string::npos);
}

}  // namespace
