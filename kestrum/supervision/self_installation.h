// What the shell checks about its own installation at every start, before
// it shows anything. Installed on a storage card, the shell comes back by
// itself after a hard reset: the card's start-up list \2577\AUTOUSER.DAT
// names it, so the device starts it once its standard shell is up. The
// first start asks before it adds the shell to the list; a prepared
// configuration \kvo\kestrum.dup is taken over without asking, and the
// device restarts with it. A list naming the sibling product PindarSec
// first means that product's files and the state it shared are removed.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "ce/types.h"
#include "common/config_file.h"

// Where the running shell lies.
struct ShellLocation {
  std::u16string_view installRoot;
  std::u16string_view programFolder;
  std::u16string_view programPath;
};

// Which of the two programs the start-up list names in its first line that
// names either (case-sensitive substrings "Kestrum.exe", "PindarSec.exe").
enum class ListedShell { None, Kestrum, PindarSec };

// Reads the list at `listPath` as the device's text, in pieces of at most
// 252 characters, up to the first piece naming either program. A list that
// cannot be read names neither.
ListedShell FirstListedShell(const std::u16string& listPath);
// The same over the list already open in text mode, which stays open.
ListedShell FirstListedShellIn(FILE* list);

// The line the shell adds to the list: RUN "<folder>\Kestrum.exe".
std::u16string StartUpListLine(std::u16string_view programFolder);

// The whole check, in its order: the folders, the list, the sibling clean-up,
// the record and the reset block loaded into `config` and `block`, the
// question (asked of the user in a box owned by `owner`), the list's line,
// the shortcuts, and the take-over of a prepared configuration with a
// restart of the device.
StartUpLoad RunSelfInstallationCheck(const ShellLocation& shell, HWND owner, ConfigRecord& config,
                                     ResetBlock& block);
