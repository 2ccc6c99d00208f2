// The ROM: the device's own programs and libraries, and the files in \Windows
// that stand for them.
//
// A program of the ROM is registered with the kernel under a short name and
// reached through a stub file "KPROM <name>\n[key=value...]" in \Windows;
// the boot sequence starts the standard shell from kShellPath. Libraries are
// registered by file name; their files in \Windows exist so that programs
// which test for them (FindFirstFileW) find them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace kp::kernel {
class Kernel;
}
namespace kp::storage {
class Storage;
}
namespace kp::gdi {
class Icon;
}

namespace kp::rom {

// What the boot sequence starts first, before the StartUp shortcuts.
inline constexpr std::u16string_view kShellPath = u"\\Windows\\shell32.exe";

// The programs of \Windows that others start by path.
inline constexpr std::u16string_view kCalcPath = u"\\Windows\\calc.exe";
inline constexpr std::u16string_view kFileExplorerPath = u"\\Windows\\fexplore.exe";
inline constexpr std::u16string_view kBrowserPath = u"\\Windows\\iexplore.exe";
inline constexpr std::u16string_view kWordPath = u"\\Windows\\pword.exe";
inline constexpr std::u16string_view kControlPanelPath = u"\\Windows\\ctlpnl.exe";
// The package installer for CAB files; its command line is the CAB's path,
// quoted or not. For a whole cabinet (installer/cabinet.h makes them) it
// records HKLM\Software\Apps\<file name up to its first "."> "Instl" = 1;
// it unpacks nothing.
inline constexpr std::u16string_view kInstallerPath = u"\\Windows\\wceload.exe";
// The ROM program behind stubs "KPROM app\ntitle=...\n[class=...\n]": a
// window with that title (and class), for programs the ROM does not have,
// such as "Power.exe" with title=Power Property.
inline constexpr std::u16string_view kGenericAppProgram = u"app";

// Window classes and titles of the standard shell that other rooms look for.
inline constexpr std::u16string_view kTaskBarClass = u"HHTaskBar";
inline constexpr std::u16string_view kDesktopClass = u"DesktopExplorerWindow";
inline constexpr std::u16string_view kDesktopTitle = u"Desktop";
inline constexpr std::u16string_view kSipButtonTitle = u"MS_SIPBUTTON";
inline constexpr int kTaskBarHeight = 26;  // at the top of the screen, full width

enum class RomFileKind {
  Program,   // a stub naming a ROM program
  Library,   // the file of a ROM library (LoadLibraryW finds it by name)
  Sound,     // a WAV file
  Shortcut,  // a Start Menu shortcut "N#\"path\" args"
};

struct RomFile {
  std::u16string_view path;  // device path
  RomFileKind kind;
  std::u16string_view program;  // Program: the ROM program's name; Shortcut: the target path
};

// One image of an icon: `size` x `size` pixels 0xAARRGGBB, row by row.
struct IconImage {
  int size;
  std::span<const std::uint32_t> argb;
};

// Icon 128 of a ROM program, by the name its stubs give (16 and 32 pixels);
// empty for a name the ROM does not know.
std::span<const IconImage> rom_program_icon(std::u16string_view program);

// The resource number of every ROM program's own icon.
inline constexpr int kProgramIconId = 128;

// Icon `id` of the ROM program that runs as `instance` (a process's module
// handle): its 16 and 32 pixel images, or empty when `instance` is no ROM
// program or has no such icon. For LoadIcon and the shell's file icons.
std::span<const IconImage> rom_resource_icon(HINSTANCE instance, int id);

// The icon of a ROM file by its path: a program stub's own icon, the
// control panel's picture for cplmain.cpl; empty for anything else. For
// the shell's file icons (SHGetFileInfo). Called with the baton.
std::span<const IconImage> rom_file_icon(storage::Storage& storage, std::u16string_view path);
// The same images as a drawing-room icon, large image first; null for none.
std::shared_ptr<gdi::Icon> make_icon_object(std::span<const IconImage> images);

// The ROM program a stub file names ("calc" for "KPROM calc\n..."); empty
// when the bytes are not a ROM stub. For file icons of ROM programs.
std::u16string rom_program_of_stub(std::string_view bytes);

// Every file install_rom writes, in the order it writes them.
std::span<const RomFile> rom_files();

// Registers the ROM programs and libraries with the kernel (once per kernel,
// before the first process starts).
void register_rom(kernel::Kernel& kernel);

// Writes \Windows's stubs, library files, sounds and the Start Menu
// shortcuts, replacing what is there. For a fresh image and after a hard
// reset (Storage::add_reset_hook). Called with the baton. Returns 0 or the
// first storage error.
DWORD install_rom(storage::Storage& storage);

// All of it for a device: registers the ROM, installs it when the image
// lacks it, and installs it again after every hard reset of the object
// store. Called with the baton, once per device.
DWORD attach_rom(kernel::Kernel& kernel, storage::Storage& storage);

// Devices of the family that carry their own power program and applet:
// \Windows\Power.exe (a window titled "Power Property") and the library
// PowerCPL.cpl, whose one applet opens a window of that title. Registers
// the library and writes both files now and after every hard reset. Called
// with the baton, after attach_rom.
DWORD attach_power_programs(kernel::Kernel& kernel, storage::Storage& storage);

// Whether the object store already holds the ROM (the shell's stub exists),
// so a device started on an existing image keeps what its user changed.
bool rom_installed(storage::Storage& storage);

}  // namespace kp::rom
