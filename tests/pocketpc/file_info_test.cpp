// SHGetFileInfo's icons, indices and names, and SHLoadImageFile.
#include <gtest/gtest.h>

#include <fstream>

#include "base/text.h"
#include "gdi/gdi.h"
#include "gdi/icon.h"
#include "gdi/png_codec.h"
#include "pocketpc/file_icons.h"
#include "shell_fixture.h"

namespace {

using kp::pocketpc::FileIcons;

// Fully opaque, so premultiplying leaves the value as it is and the tests can compare pixels with
// it directly.
constexpr std::uint32_t kRed = 0xFFE00000;

class FileInfoTest : public stest::ShellFixture {
 public:
  void SetUp() override {
    ShellFixture::SetUp();
    // The ROM's own icon for one of its programs.
    outside([&] {
      device().shell().icons().add_program_icon_source([](std::u16string_view path) -> std::shared_ptr<kp::gdi::Icon> {
        // Null means this source has no icon for the path, so red pixels can be traced back to
        // tool.exe.
        if (!kp::text::equal_nocase(path, u"\\Windows\\tool.exe")) return nullptr;
        auto icon = std::make_shared<kp::gdi::Icon>();
        // Both the large and the small size are supplied, since the tests ask for each and check
        // its width.
        for (int size : {32, 16}) {
          auto s = std::make_shared<kp::gdi::Surface>(size, size);
          s->fill(kp::gdi::premultiply(kRed));
          icon->add_image(std::move(s));
        }
        return icon;
      });
      auto& reg = device().registry();
      // The chain from extension to program: .tdoc names the class tooldoc, whose default value is
      // the type name and whose open command names tool.exe. No icon is registered for the class,
      // so the document's icon has to come from that program.
      reg.set_string(u"HKCR\\.tdoc", u"", u"tooldoc");
      reg.set_string(u"HKCR\\tooldoc", u"", u"Tool Document");
      reg.set_string(u"HKCR\\tooldoc\\shell\\open\\command", u"", u"\\Windows\\tool.exe %1");
    });
    add_program(u"tool", [](const std::u16string&) { return 0; });
    write(u"\\My Documents\\plan.tdoc", "x");
    write(u"\\My Documents\\notes.txt", "x");
    write(u"\\My Documents\\data.xyz", "x");
    // The number before # is the length of the target that follows: 17 characters of path and two
    // quotes make 19.
    write(u"\\Windows\\Start Menu\\Tool.lnk", "19#\"\\Windows\\tool.exe\"");
    start_app();
  }
  struct Answer {
    DWORD_PTR result = 0;
    DWORD error = 0;
    SHFILEINFO info{};
  };
  Answer ask(const char16_t* path, UINT flags, DWORD attributes = 0, UINT size = SHFILEINFO_DEVICE_SIZE) {
    Answer a;
    on_app([&] {
      // Cleared first, so the error read after the call belongs to this call. The last error is
      // kept per thread, so both are done in the same block on the app.
      SetLastError(0);
      a.result = SHGetFileInfo(path, attributes, &a.info, size, flags);
      a.error = GetLastError();
    });
    return a;
  }
  // Asks for the index instead of fixing a number, since the tool's entry comes after the built-in
  // ones.
  int index_of_tool() {
    return ask(u"\\Windows\\tool.exe", SHGFI_SYSICONINDEX).info.iIcon;
  }
  std::shared_ptr<kp::gdi::Icon> icon(HICON h) {
    std::shared_ptr<kp::gdi::Icon> i;
    outside([&] { i = device().gdi().icon(h); });
    return i;
  }
};

TEST_F(FileInfoTest, EachKindOfFileGetsItsIconAndNames) {
  const int tool = index_of_tool();
  // An index above the generic application icon shows that the program got an entry of its own.
  EXPECT_GT(tool, FileIcons::kApplicationIndex);
  struct Case {
    const char16_t* path;
    int index;
    const char* display;
    const char* type;
  };
  // The shortcut and the document share the program's index. An extension without a class gets a
  // type name made from its letters, so data.xyz is an "XYZ File", and the root is displayed as
  // "My Device".
  const Case cases[] = {
      {u"\\Windows\\tool.exe", tool, "tool.exe", "Application"},
      {u"\\Windows\\Start Menu\\Tool.lnk", tool, "Tool.lnk", "Shortcut"},
      {u"\\My Documents\\plan.tdoc", tool, "plan.tdoc", "Tool Document"},
      {u"\\My Documents\\notes.txt", FileIcons::kDocumentIndex, "notes.txt", "Text Document"},
      {u"\\My Documents\\data.xyz", FileIcons::kDocumentIndex, "data.xyz", "XYZ File"},
      {u"\\My Documents", FileIcons::kFolderIndex, "My Documents", "Folder"},
      {u"\\", FileIcons::kFolderIndex, "My Device", "Folder"},
      {u"\\Windows\\stdshell.exe", -1, nullptr, nullptr},  // missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.path));
    const auto a = ask(c.path, SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME | SHGFI_TYPENAME);
    // The row with index -1 is the missing file. Its names are null, so the comparisons below must
    // be skipped.
    if (c.index < 0) {
      EXPECT_EQ(a.result, 0u);
      EXPECT_EQ(a.error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
      continue;
    }
    EXPECT_NE(a.result, 0u);
    EXPECT_EQ(a.info.iIcon, c.index);
    EXPECT_EQ(kp::text::to_utf8(a.info.szDisplayName), c.display);
    EXPECT_EQ(kp::text::to_utf8(a.info.szTypeName), c.type);
  }
}

TEST_F(FileInfoTest, TheIconIsTheCallersInTheSizeAsked) {
  // The flags the launcher grid uses.
  const auto large = ask(u"\\My Documents\\plan.tdoc", SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX);
  ASSERT_NE(large.info.hIcon, nullptr);
  auto big = icon(large.info.hIcon);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width(), 32);
  // The middle of the 32 by 32 image, which the tool's icon fills with red.
  EXPECT_EQ(big->images().front()->pixel(16, 16), kRed);
  const auto small = ask(u"\\Windows\\tool.exe", SHGFI_ICON | SHGFI_SMALLICON);
  ASSERT_NE(small.info.hIcon, nullptr);
  EXPECT_EQ(icon(small.info.hIcon)->width(), 16);
  const auto generic = ask(u"\\My Documents\\data.xyz", SHGFI_ICON);
  ASSERT_NE(generic.info.hIcon, nullptr);
  // The counter-check: a file without a program of its own must not come out red.
  EXPECT_NE(icon(generic.info.hIcon)->images().front()->pixel(16, 16), kRed);
  // Destroying the caller's handle leaves the shell's list alone.
  BOOL destroyed = FALSE;
  on_app([&] { destroyed = DestroyIcon(large.info.hIcon); });
  EXPECT_TRUE(destroyed);
  // Asking again after the handle was destroyed must still give the red icon. It would not if the
  // caller had been handed the shell's own copy.
  const auto again = ask(u"\\My Documents\\plan.tdoc", SHGFI_ICON);
  EXPECT_EQ(icon(again.info.hIcon)->images().front()->pixel(16, 16), kRed);
}

TEST_F(FileInfoTest, FileAttributesStandInForAFileThatNeedNotExist) {
  const auto dummy =
      ask(u"dummy.txt", SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON, FILE_ATTRIBUTE_NORMAL);
  EXPECT_NE(dummy.result, 0u);
  EXPECT_EQ(dummy.info.iIcon, FileIcons::kDocumentIndex);
  // With this flag the attributes decide and the disk is not consulted, so a path that does not
  // exist counts as a folder. The same path without the flag fails below.
  const auto folder = ask(u"\\Nowhere", SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(folder.info.iIcon, FileIcons::kFolderIndex);
  EXPECT_EQ(ask(u"\\Nowhere", SHGFI_SYSICONINDEX).result, 0u);
  // 100 matches neither size that this test sees accepted: the device's size, which is the default
  // in ask(), and sizeof(SHFILEINFO).
  const auto bad_size = ask(u"\\My Documents", SHGFI_SYSICONINDEX, 0, 100);
  EXPECT_EQ(bad_size.result, 0u);
  EXPECT_EQ(bad_size.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_NE(ask(u"\\My Documents", SHGFI_SYSICONINDEX, 0, sizeof(SHFILEINFO)).result, 0u);
}

TEST_F(FileInfoTest, LoadImageFileGivesABitmapOrNull) {
  // Width and height differ, so swapping them would be noticed.
  kp::gdi::Surface picture(7, 5);
  picture.fill(kp::gdi::premultiply(0xFF00FF00));
  const auto png = dir_.path() / "skin.png";
  ASSERT_TRUE(kp::gdi::png::write_opaque(picture, png));
  // Binary mode keeps the bytes as they are. The picture is encoded on the host and then written
  // to the device's file system.
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  write(u"\\kvo\\skin.png", bytes);
  // Half the file still begins like a PNG, so the loader must fail on the missing data and not
  // return a partial picture.
  write(u"\\kvo\\cut.png", bytes.substr(0, bytes.size() / 2));
  write(u"\\kvo\\text.png", "not an image at all");
  write(u"\\kvo\\empty.png", "");
  struct Case {
    const char16_t* path;
    bool loads;
  };
  // none.png is never written and the last path is a directory; both must give null like the
  // damaged files.
  const Case cases[] = {{u"\\kvo\\skin.png", true},  {u"\\kvo\\cut.png", false},  {u"\\kvo\\text.png", false},
                        {u"\\kvo\\empty.png", false}, {u"\\kvo\\none.png", false}, {u"\\kvo", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.path));
    HBITMAP b = nullptr;
    on_app([&] { b = SHLoadImageFile(c.path); });
    EXPECT_EQ(b != nullptr, c.loads);
    if (b) {
      std::shared_ptr<kp::gdi::Bitmap> bm;
      // The handle is resolved to its bitmap outside the app, to check the size that was really
      // decoded.
      outside([&] { bm = device().gdi().bitmap(b); });
      ASSERT_TRUE(bm);
      EXPECT_EQ(bm->width(), 7);
      EXPECT_EQ(bm->height(), 5);
    }
  }
}

}  // namespace
