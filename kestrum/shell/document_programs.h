// Slots may name documents rather than programs. The program registered to
// open a document's type is looked up once at start-up, so that a tap on the
// slot can find that program's window when it already runs.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr std::size_t kSlotCount = 12;
using SlotTexts = std::array<std::u16string, kSlotCount>;

// The program's file name in an open command: the part after the last
// backslash up to and including ".exe"; empty when there is no ".exe".
std::u16string ExeFromCommand(std::u16string_view command);

// For every slot whose path is a document (not ending in ".exe") of a type
// registered under HKEY_CLASSES_ROOT, the file name of the program that opens
// it; other slots keep what `assocExe` holds.
void ResolveDocumentPrograms(const SlotTexts& slotPaths, SlotTexts& assocExe);
