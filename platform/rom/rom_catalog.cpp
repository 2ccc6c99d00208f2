/*
 * Ties the ROM programs' short names to their entry points and pictures, and writes the files in
 * \Windows that lead to them. Two tables drive this: kPrograms feeds the kernel's registration and
 * the icon lookups, kFiles feeds the installation. attach_rom registers first, then installs if
 * the shell's stub is absent, and adds a hook that installs again after a reset. Icon lookups go
 * the other way: from a file's bytes to the program name in its stub, and from there to the
 * painted picture.
 */
#include "rom/rom_catalog.h"

#include <array>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "base/text.h"
#include "ce/aygshell.h"
#include "ce/power.h"
#include "ce/user.h"
#include "gdi/icon.h"
#include "gdi/surface.h"
#include "kernel/kernel.h"
#include "kernel/module_loader.h"
#include "rom/icons/icon_data.h"
#include "rom/rom_programs.h"
#include "rom/rom_sounds.h"
#include "rom/shell/shortcut.h"
#include "storage/storage.h"

namespace kp::rom {

namespace {

// The first bytes of a ROM library's file in \Windows: not a program, so
// starting one fails as starting any data file does.
constexpr char kRomLibraryMagic[] = "KPLIB ";

// Joins what the kernel needs to start a program (name and entry) with the name of its painted
// picture. The name is also what a stub file carries, so renaming a program here means changing
// its rows in kFiles too.
struct ProgramInfo {
  std::u16string_view name;
  int (*entry)(HINSTANCE, const std::u16string&);
  std::string_view icon;
};

constexpr ProgramInfo kPrograms[] = {
    {u"shell32", shell_main, "start_flag"}, {u"calc", calc_main, "calculator"},
    {u"fexplore", fexplore_main, "folder"},   {u"iexplore", iexplore_main, "globe"},
    {u"pword", pword_main, "page"},           {u"ctlpnl", ctlpnl_main, "gear"},
    {u"wceload", wceload_main, "package"},    {kGenericAppProgram, generic_app_main, "window"},
};

// The third column depends on the kind: a program name from kPrograms, a shortcut's target path,
// or nothing for libraries and sounds, whose contents follow from the file name in the path.
constexpr RomFile kFiles[] = {
    {kCalcPath, RomFileKind::Program, u"calc"},
    {kFileExplorerPath, RomFileKind::Program, u"fexplore"},
    {kBrowserPath, RomFileKind::Program, u"iexplore"},
    {kWordPath, RomFileKind::Program, u"pword"},
    {kControlPanelPath, RomFileKind::Program, u"ctlpnl"},
    {kInstallerPath, RomFileKind::Program, u"wceload"},
    {u"\\Windows\\cplmain.cpl", RomFileKind::Library, {}},
    {u"\\Windows\\coredll.dll", RomFileKind::Library, {}},
    {u"\\Windows\\aygshell.dll", RomFileKind::Library, {}},
    {u"\\Windows\\Network Begin.wav", RomFileKind::Sound, {}},
    {u"\\Windows\\Network Interrupt.wav", RomFileKind::Sound, {}},
    {u"\\Windows\\Network End.wav", RomFileKind::Sound, {}},
    {u"\\Windows\\Start Menu\\Internet Explorer.lnk", RomFileKind::Shortcut, kBrowserPath},
    {u"\\Windows\\Start Menu\\Settings.lnk", RomFileKind::Shortcut, kControlPanelPath},
    {u"\\Windows\\Start Menu\\Programs\\Calculator.lnk", RomFileKind::Shortcut, kCalcPath},
    {u"\\Windows\\Start Menu\\Programs\\File Explorer.lnk", RomFileKind::Shortcut, kFileExplorerPath},
    {u"\\Windows\\Start Menu\\Programs\\Pocket Word.lnk", RomFileKind::Shortcut, kWordPath},
    // Last: by it a device knows that its ROM is there (rom_installed).
    {kShellPath, RomFileKind::Program, u"shell32"},
};
// install_rom writes the last row separately as the mark of a finished installation, so a row
// added after the shell must not compile.
static_assert(kFiles[std::size(kFiles) - 1].path == kShellPath);

// Folders of \Windows the device expects even when empty.
constexpr std::u16string_view kFolders[] = {
    u"\\Windows\\StartUp",
    u"\\Windows\\Start Menu\\Programs",
};

std::u16string_view file_name(std::u16string_view path) {
  const auto slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Builds a file's contents from its row alone, so a reinstallation needs no stored copy. A program
// gives a stub such as "KPROM calc" and a line break, a library its magic and file name, a sound
// its WAV bytes, and a shortcut its target without arguments.
std::string file_bytes(const RomFile& f) {
  switch (f.kind) {
    case RomFileKind::Program:
      return std::string(kernel::kRomStubMagic) + text::to_utf8(f.program) + "\n";
    case RomFileKind::Library:
      return std::string(kRomLibraryMagic) + text::to_utf8(file_name(f.path)) + "\n";
    case RomFileKind::Sound:
      return rom_sound(file_name(f.path));
    case RomFileKind::Shortcut:
      return Shortcut{std::u16string(f.program), {}}.format();
  }
  return {};
}

}  // namespace

std::span<const RomFile> rom_files() { return kFiles; }

std::span<const IconImage> rom_program_icon(std::u16string_view program) {
  for (const ProgramInfo& p : kPrograms)
    if (text::equal_nocase(p.name, program)) return painted_icon(p.icon);
  return {};
}

// Reverses the Program case of file_bytes. The name ends at the first CR or LF, so lines such as
// title=... after it do not matter; with no line break it runs to the end of the bytes.
std::u16string rom_program_of_stub(std::string_view bytes) {
  const std::string_view magic = kernel::kRomStubMagic;
  if (!bytes.starts_with(magic)) return {};
  std::string_view name = bytes.substr(magic.size());
  name = name.substr(0, name.find_first_of("\r\n"));
  return text::from_utf8(name);
}

// Finds the process whose module handle is instance, reads the stub file it was started from and
// looks up the icon by the name in it. The result is empty without a storage service, a matching
// process or a readable file.
std::span<const IconImage> rom_resource_icon(HINSTANCE instance, int id) {
  if (id != kProgramIconId || !instance) return {};
  kernel::Kernel& k = kernel::current_kernel();
  auto* storage = k.find_service<storage::Storage>();
  if (!storage) return {};
  for (const auto& p : k.processes()) {
    // A process may have no module, so that is tested before its handle is compared.
    if (!p->module() || p->module()->handle != instance) continue;
    const auto bytes = storage->read_file(p->module_path());
    return bytes ? rom_program_icon(rom_program_of_stub(*bytes)) : std::span<const IconImage>{};
  }
  return {};
}

std::span<const IconImage> rom_file_icon(storage::Storage& storage, std::u16string_view path) {
  const auto slash = path.rfind(u'\\');
  // cplmain.cpl is a library file without a program stub, so its bytes would give no icon; it is
  // recognized by name, in whatever folder the path gives.
  if (text::equal_nocase(path.substr(slash == std::u16string_view::npos ? 0 : slash + 1), u"cplmain.cpl"))
    return painted_icon("gear");
  const auto bytes = storage.read_file(path);
  return bytes ? rom_program_icon(rom_program_of_stub(*bytes)) : std::span<const IconImage>{};
}

// Copies each image into a surface of its own. The images come small to large, so walking them
// backwards adds 32 pixels before 16. Each argb span must hold size * size pixels: at size 16, x 3
// and y 2 it reads index 35. Colours are premultiplied by their alpha on the way.
std::shared_ptr<gdi::Icon> make_icon_object(std::span<const IconImage> images) {
  if (images.empty()) return nullptr;
  auto icon = std::make_shared<gdi::Icon>();
  // The large image first: it is the icon's natural size.
  for (auto it = images.rbegin(); it != images.rend(); ++it) {
    auto surface = std::make_shared<gdi::Surface>(it->size, it->size);
    surface->flush();
    for (int y = 0; y < it->size; ++y)
      for (int x = 0; x < it->size; ++x)
        surface->row(y)[x] = gdi::premultiply(it->argb[static_cast<std::size_t>(y * it->size + x)]);
    surface->mark_dirty();
    icon->add_image(std::move(surface));
  }
  return icon;
}

std::string_view program_picture(std::u16string_view program_or_path) {
  for (const ProgramInfo& p : kPrograms)
    if (text::equal_nocase(p.name, program_or_path)) return p.icon;
  // A path is resolved to its program name, and the nested call then finds that name in kPrograms:
  // \Windows\calc.exe gives calc, which gives "calculator".
  for (const RomFile& f : kFiles)
    if (f.kind == RomFileKind::Program && text::equal_nocase(f.path, program_or_path)) return program_picture(f.program);
  return "window";
}

void register_rom(kernel::Kernel& kernel) {
  // The kernel gets its own copy of the name, under which the stubs refer to the program.
  for (const ProgramInfo& p : kPrograms) kernel.add_rom_program(std::u16string(p.name), p.entry);
  kernel.add_rom_library(u"cplmain.cpl", {{u"CPlApplet", reinterpret_cast<FARPROC>(&cplmain_applet_proc)}});
  kernel.add_rom_library(u"coredll.dll", {{u"UnregisterFunc1", reinterpret_cast<FARPROC>(&UnregisterFunc1)},
                                          {u"SetSystemPowerState", reinterpret_cast<FARPROC>(&SetSystemPowerState)}});
  kernel.add_rom_library(u"aygshell.dll", {{u"ExitWindowsEx", reinterpret_cast<FARPROC>(&ExitWindowsEx)},
                                           {u"SHSipPreference", reinterpret_cast<FARPROC>(&SHSipPreference)}});
}

DWORD install_rom(storage::Storage& storage) {
  DWORD first_error = 0;
  // Keeps the first error only and lets the work go on, so one file that fails does not hold back
  // the others.
  const auto note = [&](DWORD e) {
    if (e && !first_error) first_error = e;
  };
  for (std::u16string_view folder : kFolders) note(storage.make_directories(folder));
  // The files are synced together, and only then the shell's stub, alone:
  // an installation cut short leaves no stub, and the next boot installs
  // the ROM again.
  const std::span<const RomFile> files(kFiles);
  // Views suffice here, since the paths are literals in kFiles that outlive the call.
  std::vector<std::u16string_view> written;
  for (const RomFile& f : files.first(files.size() - 1)) {
    note(storage.write_file(f.path, file_bytes(f), false));
    written.push_back(f.path);
  }
  note(storage.flush_files(written));
  note(storage.write_file(files.back().path, file_bytes(files.back())));
  return first_error;
}

// Registration comes first, so the programs are known before any stub that names them is written.
// The hook keeps a reference to storage, which must therefore stay at the same address while the
// hook can run.
DWORD attach_rom(kernel::Kernel& kernel, storage::Storage& storage) {
  register_rom(kernel);
  std::vector<std::u16string_view> files;
  for (const RomFile& f : kFiles) files.push_back(f.path);
  storage.files().set_rom_files(files);
  storage.add_reset_hook([&storage] { install_rom(storage); });
  // An image that already has the shell's stub is left alone, and the result is then 0.
  return rom_installed(storage) ? 0 : install_rom(storage);
}

namespace {

constexpr RomFile kPowerProgramFiles[] = {
    {u"\\Windows\\Power.exe", RomFileKind::Program, kGenericAppProgram},
    {u"\\Windows\\PowerCPL.cpl", RomFileKind::Library, {}},
};

// Writes the rows of kPowerProgramFiles, which are kept apart from kFiles and so do not appear in
// rom_files. Errors are handled as in install_rom: the first is returned, the rest of the files
// are still tried.
DWORD install_power_programs(storage::Storage& storage) {
  DWORD first_error = 0;
  for (const RomFile& f : kPowerProgramFiles) {
    std::string bytes = file_bytes(f);
    // Power.exe becomes "KPROM app" with the title on its second line; rom_program_of_stub still
    // reads just "app" from it.
    if (f.kind == RomFileKind::Program) bytes += "title=Power Property\n";
    if (DWORD e = storage.write_file(f.path, bytes); e && !first_error) first_error = e;
  }
  return first_error;
}

}  // namespace

DWORD attach_power_programs(kernel::Kernel& kernel, storage::Storage& storage) {
  kernel.add_rom_library(u"PowerCPL.cpl", {{u"CPlApplet", reinterpret_cast<FARPROC>(&powercpl_applet_proc)}});
  storage.add_reset_hook([&storage] { install_power_programs(storage); });
  // Unlike attach_rom this writes on every start, replacing both files even on an existing image.
  return install_power_programs(storage);
}

bool rom_installed(storage::Storage& storage) { return storage.host_path(kShellPath).has_value(); }

}  // namespace kp::rom
