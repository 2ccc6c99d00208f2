// The ROM's files in \Windows and their registration with the kernel.
#include <gtest/gtest.h>

#include <set>

#include "ce/kernel.h"
#include "rom/shell/shortcut.h"
#include "rom_fixture.h"
#include "sound/wav_file.h"

namespace {

using kp::rom::RomFileKind;

// Checks the ROM's files against the catalog that describes them, and then what the kernel does
// with them: loading libraries, refusing bad programs, restoring files after a reset and finding
// icons. Tests reach storage inside outside(), and programs added by a test make the calls that
// need a process of their own.
class Catalog : public romtest::RomFixture {
 protected:
  // Gives nullopt when the file cannot be read, so a missing file differs from an empty one. The
  // result is copied out of the outside() call before any check uses it.
  std::optional<std::string> read(std::u16string_view path) {
    std::optional<std::string> bytes;
    outside([&] { bytes = device().storage().read_file(path); });
    return bytes;
  }
};

TEST_F(Catalog, EveryFileIsWrittenAndMeansWhatItsKindSays) {
  // Each catalog entry is held to what its kind promises, so a new file is covered as soon as it
  // is listed; a new kind needs its own case here.
  for (const auto& f : kp::rom::rom_files()) {
    SCOPED_TRACE(kp::text::to_utf8(f.path));
    const auto bytes = read(f.path);
    ASSERT_TRUE(bytes);
    switch (f.kind) {
      case RomFileKind::Program:
        EXPECT_EQ(kp::rom::rom_program_of_stub(*bytes), f.program);
        EXPECT_EQ(kp::rom::rom_program_icon(f.program).size(), 2u);
        break;
      case RomFileKind::Library:
        EXPECT_TRUE(kp::rom::rom_program_of_stub(*bytes).empty()) << "a library is no program";
        break;
      case RomFileKind::Sound:
        // The length is in nanoseconds, so the tone must last longer than 0.1 s. A file with no
        // readable length counts as 0 and fails.
        EXPECT_GT(kp::sound::wav_length_ns(std::string_view(*bytes)).value_or(0), 100'000'000) << "a real tone";
        break;
      case RomFileKind::Shortcut: {
        const auto s = kp::rom::Shortcut::parse(*bytes);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->target, f.program);
        EXPECT_TRUE(read(s->target)) << "the shortcut's program is there";
        break;
      }
    }
  }
  // The power program and its applet belong only to devices set up with power_programs, which this
  // fixture leaves alone.
  for (const char16_t* absent : {u"\\Windows\\Power.exe", u"\\Windows\\PowerCPL.cpl"}) EXPECT_FALSE(read(absent));
}

TEST_F(Catalog, LibrariesArePresentByNameWithTheirEntryPoints) {
  struct Case {
    const char16_t* library;
    const char16_t* entry;
  };
  // The rows cover a bare name, a full path and a different letter case, for the library as well
  // as for the entry point.
  const Case cases[] = {{u"cplmain.cpl", u"CPlApplet"},
                        {u"\\Windows\\cplmain.cpl", u"CPlApplet"},
                        {u"coredll.dll", u"UnregisterFunc1"},
                        {u"COREDLL.DLL", u"unregisterfunc1"}};
  std::vector<bool> found;
  // Starts as true so that the final check passes only if the probe ran and the load failed.
  bool power_cpl = true;
  add_program(u"probe", [&](const std::u16string&) {
    for (const Case& c : cases) {
      HMODULE m = LoadLibraryW(c.library);
      found.push_back(m && GetProcAddressW(m, c.entry));
    }
    power_cpl = LoadLibraryW(u"PowerCPL.cpl") != nullptr;
    return 0;
  });
  run(u"\\Windows\\probe.exe");
  // Comparing the whole vector also catches a probe that never ran: found would be empty instead
  // of holding four trues.
  EXPECT_EQ(found, std::vector<bool>(std::size(cases), true));
  EXPECT_FALSE(power_cpl);
}

TEST_F(Catalog, StartingALibraryOrAnUnknownStubFails) {
  // The stub is well formed but names a program the ROM lacks, whereas cplmain.cpl is a genuine
  // ROM file of the wrong kind. Both must fail with the same error and leave no process.
  write(u"\\Windows\\odd.exe", "KPROM nosuchprogram\n");
  for (const char16_t* path : {u"\\Windows\\cplmain.cpl", u"\\Windows\\odd.exe"}) {
    auto r = start(path);
    EXPECT_FALSE(r.process) << kp::text::to_utf8(path);
    EXPECT_EQ(r.error, static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  }
}

TEST_F(Catalog, AHardResetPutsTheRomBackAndKeepsNothingElse) {
  // Reinstalling after a reset is hooked up by hand here, since this test calls install_rom
  // directly; the AttachedRom test below covers the same through attach_rom.
  outside([&] { device().storage().add_reset_hook([this] { kp::rom::install_rom(device().storage()); }); });
  // The number before # is the length of the quoted command, quotes included: 29 characters of
  // path and 2 quotes make 31.
  write(u"\\Windows\\Start Menu\\Kestrum.lnk", "31#\"\\Storage Card\\kvo\\Kestrum.exe\"");
  write(u"\\Windows\\calc.exe", "damaged");
  outside([&] {
    // A damaged calc.exe still counts as an installed ROM, so this check does not vouch for the
    // contents of every file.
    EXPECT_TRUE(kp::rom::rom_installed(device().storage()));
    device().storage().reset_object_store();
  });
  EXPECT_EQ(read(kp::rom::kCalcPath), "KPROM calc\n");
  EXPECT_FALSE(read(u"\\Windows\\Start Menu\\Kestrum.lnk"));
  // Reading the stub back is not enough; the restored program must also start and show its window.
  auto r = run(kp::rom::kCalcPath);
  EXPECT_NE(find(u"Calculator", u"Calculator"), nullptr);
  outside([&] { EXPECT_TRUE(kp::rom::rom_installed(device().storage())); });
}

// A device attaches the ROM once: an image that has it keeps what its user
// changed; a hard reset brings the ROM back.
class AttachedRom : public ktest::DeviceFixture {};

// Follows one image through three stages: a first attach that writes the files, a second attach
// that must respect a deleted shortcut, and a hard reset that must bring the shortcut back. The
// order matters, as each stage relies on the state the one before left in the image.
TEST_F(AttachedRom, InstallsOnAFreshImageOnlyAndAfterEachHardReset) {
  auto read = [&](std::u16string_view path) {
    std::optional<std::string> bytes;
    outside([&] { bytes = device().storage().read_file(path); });
    return bytes;
  };
  outside([&] { EXPECT_EQ(kp::rom::attach_rom(kernel(), device().storage()), 0u); });
  EXPECT_EQ(read(kp::rom::kCalcPath), "KPROM calc\n");
  outside([&] { device().storage().remove(u"\\Windows\\Start Menu\\Programs\\Pocket Word.lnk"); });

  make_device();  // the same image, started again
  // The new device must attach as well, although the files are already there: the reset below
  // relies on this attach to restore them.
  outside([&] { EXPECT_EQ(kp::rom::attach_rom(kernel(), device().storage()), 0u); });
  EXPECT_FALSE(read(u"\\Windows\\Start Menu\\Programs\\Pocket Word.lnk")) << "the user's change stays";
  outside([&] { device().storage().reset_object_store(); });
  EXPECT_TRUE(read(u"\\Windows\\Start Menu\\Programs\\Pocket Word.lnk"));
  auto r = start(kp::rom::kCalcPath);
  idle();
  EXPECT_TRUE(r.process) << r.detail;
}

// Icons are compared by the address of their data, so a match means the very same picture and not
// merely an equal one. Vossel is a stub of the program "app", so it shows that program's picture
// whatever its title says. An unknown id and a null module both give an empty result.
TEST_F(Catalog, AProgramsIcon128IsItsOwnPicture) {
  write(u"\\Windows\\Vossel.exe", "KPROM app\ntitle=Vossel\n");
  auto calc = run(kp::rom::kCalcPath);
  auto vossel = run(u"\\Windows\\Vossel.exe");
  outside([&] {
    const HINSTANCE calc_module = calc.process->module()->handle;
    const auto images = kp::rom::rom_resource_icon(calc_module, kp::rom::kProgramIconId);
    EXPECT_EQ(images.data(), kp::rom::rom_program_icon(u"calc").data());
    EXPECT_EQ(kp::rom::rom_resource_icon(vossel.process->module()->handle, 128).data(),
              kp::rom::rom_program_icon(u"app").data());
    EXPECT_TRUE(kp::rom::rom_resource_icon(calc_module, 129).empty());
    EXPECT_TRUE(kp::rom::rom_resource_icon(nullptr, 128).empty());
  });
}

TEST_F(Catalog, FileIconsOfRomFiles) {
  write(u"\\Program Files\\Tool\\tool.exe", "KPROM app\ntitle=Tool\n");
  write(u"\\My Documents\\a.txt", "text");
  outside([&] {
    auto& storage = device().storage();
    // The path differs in case from the installed one and must still find the file.
    EXPECT_EQ(kp::rom::rom_file_icon(storage, u"\\windows\\CALC.EXE").data(), kp::rom::rom_program_icon(u"calc").data());
    EXPECT_EQ(kp::rom::rom_file_icon(storage, u"\\Program Files\\Tool\\tool.exe").data(),
              kp::rom::rom_program_icon(u"app").data());
    // A library has an icon too, though it is no program; a text file and a missing file have
    // none.
    EXPECT_FALSE(kp::rom::rom_file_icon(storage, u"\\Windows\\cplmain.cpl").empty());
    EXPECT_TRUE(kp::rom::rom_file_icon(storage, u"\\My Documents\\a.txt").empty());
    EXPECT_TRUE(kp::rom::rom_file_icon(storage, u"\\Windows\\missing.exe").empty());

    const auto icon = kp::rom::make_icon_object(kp::rom::rom_program_icon(u"calc"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 32);
    ASSERT_EQ(icon->images().size(), 2u);
    const auto* small = icon->nearest(16, 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 16);
    // A pixel of the picture survives the trip (opaque, so premultiplying keeps it).
    const auto& image = kp::rom::rom_program_icon(u"calc")[0];
    // Finds the first fully opaque pixel and compares just that one. The index runs row by row, so
    // i = 35 is column 3 of row 2.
    for (int i = 0; i < 16 * 16; ++i) {
      if ((image.argb[static_cast<std::size_t>(i)] >> 24) != 0xFF) continue;
      EXPECT_EQ(small->pixel(i % 16, i / 16), image.argb[static_cast<std::size_t>(i)]);
      break;
    }
    EXPECT_FALSE(kp::rom::make_icon_object({}));
  });
}

// Removing the shell alone is enough for the ROM to count as not installed.
TEST_F(Catalog, AnImageWithoutTheRomSaysSo) {
  outside([&] {
    device().storage().remove(kp::rom::kShellPath);
    EXPECT_FALSE(kp::rom::rom_installed(device().storage()));
  });
}

TEST(RomIconsOfPrograms, EachProgramHasItsOwnPicture) {
  std::set<const std::uint32_t*> seen;
  for (const char16_t* program :
       {u"shell32", u"calc", u"fexplore", u"iexplore", u"pword", u"ctlpnl", u"wceload", u"app"}) {
    const auto images = kp::rom::rom_program_icon(program);
    ASSERT_EQ(images.size(), 2u) << kp::text::to_utf8(program);
    EXPECT_EQ(images[0].size, 16);
    EXPECT_EQ(images[1].size, 32);
    // The set holds the addresses of the 32-pixel images; insert reports false when an earlier
    // program already brought the same address.
    EXPECT_TRUE(seen.insert(images[1].argb.data()).second) << "two programs share a picture";
  }
  EXPECT_EQ(kp::rom::rom_program_icon(u"CALC").size(), 2u);
  EXPECT_TRUE(kp::rom::rom_program_icon(u"nothing").empty());
  // The name ends at the line break, with or without a carriage return, and the settings on later
  // lines are not part of it.
  EXPECT_EQ(kp::rom::rom_program_of_stub("KPROM calc\r\nx=1\n"), u"calc");
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x
  // escape.
  EXPECT_TRUE(kp::rom::rom_program_of_stub("\x7f" "ELF").empty());
}

}  // namespace
