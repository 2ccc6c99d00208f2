/*
 * Collects the storage cards from the root folder, then tries them in the order found until one
 * starts its shell. The search is closed before any card's files are opened.
 */
#include "supervision/card_return.h"

#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/storage.h"
#include "supervision/self_installation.h"

namespace {

// Storage cards show in the device's top folder as temporary folders.
std::vector<std::u16string> InsertedCards() {
  std::vector<std::u16string> cards;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return cards;
  do {
    const DWORD card = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    // Both bits must be set; an ordinary folder lacks the temporary one and is left out.
    if ((found.dwFileAttributes & card) == card) cards.push_back(u"\\" + std::u16string(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return cards;
}

}  // namespace

bool StartShellOfInsertedCard() {
  for (const std::u16string& card : InsertedCards()) {
    if (FirstListedShell(card + u"\\2577\\AUTOUSER.DAT") != ListedShell::Kestrum) continue;
    const std::u16string shell = card + u"\\kvo\\Kestrum.exe";
    PROCESS_INFORMATION started{};
    // A card whose program fails to start does not end the loop; the next one is tried.
    if (!CreateProcessW(shell.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started))
      continue;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
  }
  return false;
}
