// The shortcuts that start the shell at boot and from the Start menu. A hard
// reset erases them with the rest of the object store.
#pragma once

#include <string>
#include <string_view>

// "<n>#\"<path>\"", n being the number of characters after the "#".
std::u16string ShortcutContent(std::u16string_view programPath);

// Creates each of the three shortcuts that is missing; existing ones are left
// as they are, whatever they hold, and one that cannot be created is skipped.
void CreateStartUpShortcuts(std::u16string_view programPath);
