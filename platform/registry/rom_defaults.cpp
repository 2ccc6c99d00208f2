/*
 * Supplies a fresh device's starting registry as one constant table, handed out as a read-only
 * span. A row names a key, a value in it and the value's data; the type tells a reader whether
 * that data is in the number or in the text. The file associations form chains across rows, so an
 * extension's row and its program identifier's rows must agree on the identifier's spelling.
 */
#include "registry/rom_defaults.h"

#include <array>

#include "ce/registry.h"

namespace kp::registry {

namespace {

// REG_DWORD rows leave text null and REG_SZ rows leave number 0; the Apps row has a null name and
// carries no data. Following .txt gives txtfile, whose shell\open\Command is pword.exe with the
// file in place of %1. Both .htm and .html lead to htmlfile, so one command row serves the two.
constexpr RomValue kDefaults[] = {
    // Document associations: extension -> program identifier -> command.
    {u"HKEY_CLASSES_ROOT\\.txt", u"", REG_SZ, 0, u"txtfile"},
    {u"HKEY_CLASSES_ROOT\\txtfile", u"", REG_SZ, 0, u"Text Document"},
    {u"HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\Command", u"", REG_SZ, 0, u"\\Windows\\pword.exe %1"},
    {u"HKEY_CLASSES_ROOT\\.pwd", u"", REG_SZ, 0, u"pwdfile"},
    {u"HKEY_CLASSES_ROOT\\pwdfile", u"", REG_SZ, 0, u"Pocket Word Document"},
    {u"HKEY_CLASSES_ROOT\\pwdfile\\shell\\open\\Command", u"", REG_SZ, 0, u"\\Windows\\pword.exe %1"},
    {u"HKEY_CLASSES_ROOT\\.htm", u"", REG_SZ, 0, u"htmlfile"},
    {u"HKEY_CLASSES_ROOT\\.html", u"", REG_SZ, 0, u"htmlfile"},
    {u"HKEY_CLASSES_ROOT\\htmlfile", u"", REG_SZ, 0, u"HTML Document"},
    {u"HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\Command", u"", REG_SZ, 0, u"\\Windows\\iexplore.exe %1"},
    {u"HKEY_CLASSES_ROOT\\.cab", u"", REG_SZ, 0, u"cabfile"},
    {u"HKEY_CLASSES_ROOT\\cabfile", u"", REG_SZ, 0, u"Cabinet File"},
    {u"HKEY_CLASSES_ROOT\\cabfile\\shell\\open\\Command", u"", REG_SZ, 0, u"\\Windows\\wceload.exe \"%1\""},
    {u"HKEY_CLASSES_ROOT\\.cpl", u"", REG_SZ, 0, u"cplfile"},
    {u"HKEY_CLASSES_ROOT\\cplfile", u"", REG_SZ, 0, u"Control Panel Applet"},
    {u"HKEY_CLASSES_ROOT\\cplfile\\shell\\open\\Command", u"", REG_SZ, 0, u"\\Windows\\ctlpnl.exe %1"},

    // The boot sequence counts up from here, so the first boot reads 1.
    {u"HKEY_LOCAL_MACHINE\\Comm", u"BootCount", REG_DWORD, 0, nullptr},
    {u"HKEY_LOCAL_MACHINE\\Ident", u"Name", REG_SZ, 0, u"PocketPC"},
    // The device's locale: English, United States.
    {u"HKEY_LOCAL_MACHINE\\nls", u"DefaultLCID", REG_DWORD, 0x0409, nullptr},
    {u"HKEY_LOCAL_MACHINE\\Ident", u"Desc", REG_SZ, 0, u"Pocket PC"},
    // Where the package installer records what it installed.
    {u"HKEY_LOCAL_MACHINE\\Software\\Apps", nullptr, 0, 0, nullptr},

    {u"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main", u"FullScreen", REG_DWORD, 0, nullptr},
};

}  // namespace

// The span's length comes from the array, so a new row needs no count changed, and the static
// storage keeps the span valid after the call.
std::span<const RomValue> rom_defaults() { return kDefaults; }

}  // namespace kp::registry
