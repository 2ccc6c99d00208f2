// What the document program, the browser and the launcher make of their
// input.
#include <gtest/gtest.h>

#include "base/text.h"
#include "rom/apps/text_document.h"
#include "rom/apps/web_page.h"
#include "rom/explorer/folder_listing.h"
#include "rom/shell/desktop_window.h"
#include "rom/shell/launcher.h"

namespace {

using kp::text::to_utf8;

// Line ends may be CR LF, LF or a lone CR, and an end after the last line opens no further line.
// So "one\r\ntwo\r\n" gives two lines, while "one\rtwo\r\rthree" gives four, the third of them
// empty. Empty input gives no lines, not one empty line.
TEST(TextDocument, DecodesAndSplitsLines) {
  struct Case {
    std::string bytes;
    std::vector<const char*> lines;
  };
  // The UTF-16 row passes its length of 8 because the literal holds NUL bytes: two for the mark,
  // then two each for h, i and the line feed. The UTF-8 row is split after its mark because c, a
  // and f are hex digits and would be read as part of the \xBF escape.
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\rtwo\r\rthree", {"one", "two", "", "three"}},
      {"caf\xE9", {"caf\xC3\xA9"}},                      // code page
      {"\xEF\xBB\xBF" "caf\xC3\xA9", {"caf\xC3\xA9"}},   // UTF-8 with its mark
      {std::string("\xFF\xFEh\0i\0\n\0", 8), {"hi"}},    // UTF-16LE with its mark
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto doc = kp::rom::TextDocument::from_bytes(u"\\My Documents\\a.txt", c.bytes);
    // The loop below indexes doc.lines by the expected count, so a different count has to end the
    // test here.
    ASSERT_EQ(doc.lines.size(), c.lines.size()) << c.bytes;
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(to_utf8(doc.lines[i]), c.lines[i]);
    EXPECT_EQ(doc.name, u"a");
  }
  // Only the last extension is dropped, and a dot that begins the name does not start one.
  EXPECT_EQ(kp::rom::document_name(u"\\My Documents\\report.2024.txt"), u"report.2024");
  EXPECT_EQ(kp::rom::document_name(u"README"), u"README");
  EXPECT_EQ(kp::rom::document_name(u"\\Temp\\.profile"), u".profile");
}

// Runs of white space shrink to one space and are trimmed at the ends, a BR becomes CR LF, and
// script and style contents vanish. An unknown entity such as &bogus; stays as written. Without a
// title element the file's own name stands in, here "page" from \Windows\page.htm.
TEST(WebPage, TitleAndTextOfHtml) {
  struct Case {
    const char16_t* html;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {u"<html><head><title>Hello &amp; welcome</title></head><body><p>Some <b>bold</b> text.</p></body></html>",
       "Hello & welcome", "Some bold text."},
      {u"<TITLE>\n  Spaced   out \n</TITLE><BODY>a<BR>b</BODY>", "Spaced out", "a\r\nb"},
      {u"<title>T</title><script>var x = '<p>';</script><style>p {}</style><div>kept</div>", "T", "kept"},
      {u"<p>&lt;tag&gt; &quot;q&quot; &#65;&nbsp;B &bogus;</p>", "page", "<tag> \"q\" A B &bogus;"},
      {u"<p>unclosed <b", "page", "unclosed"},
  };
  for (const Case& c : cases) {
    const auto page = kp::rom::WebPage::from_html(u"\\Windows\\page.htm", c.html);
    EXPECT_EQ(to_utf8(page.title), c.title) << to_utf8(c.html);
    EXPECT_EQ(to_utf8(page.text), c.text) << to_utf8(c.html);
  }
}

// The error page still carries the address that was asked for, so the address bar can go on
// showing it.
TEST(WebPage, AddressesOffTheDeviceAreNotReached) {
  for (const char16_t* address : {u"http://10.0.0.1/", u"https://example.com/index.html", u"ftp://host/file"}) {
    const auto page = kp::rom::WebPage::open(address);
    EXPECT_EQ(page.title, u"Cannot Connect") << to_utf8(address);
    EXPECT_EQ(page.address, address);
  }
  EXPECT_EQ(kp::rom::WebPage::open(u"").title, u"Start Page");
}

// The path replaces %1 and gets quotes exactly once, whether or not the registered command already
// had them. A command without %1 gets the path as its argument. The last row also shows that an
// unquoted program path may contain spaces: it is not cut at "\Program".
TEST(Launcher, DocumentsAreOneQuotedArgument) {
  struct Case {
    const char16_t* registered;
    const char* program;
    const char* arguments;
  };
  const Case cases[] = {
      {u"\\Windows\\pword.exe %1", "\\Windows\\pword.exe", "\"\\My Documents\\a b.txt\""},
      {u"\\Windows\\wceload.exe \"%1\"", "\\Windows\\wceload.exe", "\"\\My Documents\\a b.txt\""},
      {u"\"\\Program Files\\My App\\app.exe\" /open %1", "\\Program Files\\My App\\app.exe",
       "/open \"\\My Documents\\a b.txt\""},
      {u"\\Program Files\\My App\\app.exe", "\\Program Files\\My App\\app.exe", "\"\\My Documents\\a b.txt\""},
  };
  for (const Case& c : cases) {
    const auto cmd = kp::rom::command_for_document(c.registered, u"\\My Documents\\a b.txt");
    EXPECT_EQ(to_utf8(cmd.program), c.program) << to_utf8(c.registered);
    EXPECT_EQ(to_utf8(cmd.arguments), c.arguments) << to_utf8(c.registered);
  }
}

TEST(FolderPaths, ChildParentAndNormalForms) {
  EXPECT_EQ(kp::rom::child_path(u"\\", u"Windows"), u"\\Windows");
  EXPECT_EQ(kp::rom::child_path(u"\\My Documents", u"a.txt"), u"\\My Documents\\a.txt");
  EXPECT_EQ(kp::rom::parent_folder(u"\\My Documents\\Sub"), u"\\My Documents");
  EXPECT_EQ(kp::rom::parent_folder(u"\\My Documents"), u"\\");
  // The root is its own parent, so going up repeatedly ends there.
  EXPECT_EQ(kp::rom::parent_folder(u"\\"), u"\\");
  // Quotes and the closing backslash are removed, and a missing leading backslash is added. The
  // root keeps its only backslash, and an empty name means \My Documents.
  EXPECT_EQ(kp::rom::normal_folder(u"\"\\Storage Card\\\""), u"\\Storage Card");
  EXPECT_EQ(kp::rom::normal_folder(u"Temp"), u"\\Temp");
  EXPECT_EQ(kp::rom::normal_folder(u""), u"\\My Documents");
  EXPECT_EQ(kp::rom::normal_folder(u"\\"), u"\\");
}

TEST(Today, LongDate) {
  SYSTEMTIME t{};
  t.wYear = 2025;
  t.wMonth = 1;
  t.wDay = 7;
  // SYSTEMTIME counts weekdays from Sunday as 0, so 2 is Tuesday, while months count from 1.
  t.wDayOfWeek = 2;
  EXPECT_EQ(to_utf8(kp::rom::long_date(t)), "Tuesday, January 7, 2025");
  t.wMonth = 13;  // nonsense fields are left out, not read past the tables
  t.wDayOfWeek = 9;
  // The separators go along with the missing names, so no stray comma or space is left in front of
  // the day.
  EXPECT_EQ(to_utf8(kp::rom::long_date(t)), "7, 2025");
}

}  // namespace
