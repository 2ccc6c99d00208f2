#include "shell/document_programs.h"

#include <vector>

#include "ce/registry.h"
#include "common/registry_key.h"
#include "common/text_lines.h"

namespace {

constexpr DWORD kMaxKeyName = 512;

bool EndsWith(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The last four characters of the path are not ".exe" and the path ends with
// exactly the key's name, as ".txt" ends "\My Documents\notes.txt".
bool NamesDocumentOfType(std::u16string_view path, std::u16string_view typeKey) {
  return !EndsWith(path, u".exe") && !typeKey.empty() && EndsWith(path, typeKey);
}

std::u16string OpenProgramOf(const std::u16string& typeKey) {
  CRegistryKey type(HKEY_CLASSES_ROOT, typeKey.c_str(), TRUE);
  const std::u16string identifier = type.ReadString(u"default", nullptr);
  type.Close();
  // A type without a program identifier names no command; looking one up
  // would only leave an empty key behind in the middle of the enumeration.
  if (identifier.empty()) return {};
  const std::u16string commandKey = identifier + u"\\shell\\open\\Command";
  CRegistryKey open(HKEY_CLASSES_ROOT, commandKey.c_str(), TRUE);
  const std::u16string command = open.ReadString(u"default", nullptr);
  open.Close();
  return std::u16string(Trimmed(ExeFromCommand(command)));
}

}  // namespace

std::u16string ExeFromCommand(std::u16string_view command) {
  const auto slash = command.rfind(u'\\');
  const std::u16string_view file = slash == std::u16string_view::npos ? command : command.substr(slash + 1);
  const auto exe = file.find(u".exe");
  if (exe == std::u16string_view::npos) return {};
  return std::u16string(file.substr(0, exe + 4));
}

void ResolveDocumentPrograms(const SlotTexts& slotPaths, SlotTexts& assocExe) {
  HKEY classes = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, nullptr, 0, KEY_ALL_ACCESS, &classes) != ERROR_SUCCESS) return;
  std::vector<WCHAR> name(kMaxKeyName + 1);
  for (DWORD index = 0;; ++index) {
    DWORD length = kMaxKeyName + 1;
    const LONG result =
        RegEnumKeyExW(classes, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;  // a name too long to be a type
    if (result != ERROR_SUCCESS) break;
    const std::u16string typeKey(name.data(), length);
    for (std::size_t k = 0; k < kSlotCount; ++k) {
      if (NamesDocumentOfType(slotPaths[k], typeKey)) assocExe[k] = OpenProgramOf(typeKey);
    }
  }
  RegCloseKey(classes);
}
