/*
 * Handles a slot tap from the button to the running program. OnSlotButton first lets assignment
 * mode and the armed kill button take the tap, then FindRunningInstance searches the open windows
 * through EnumAppWindows, and a new start follows only when no window matches. StartProgram and
 * OpenThroughShell both leave the process handle in m_slotProcesses, which ReleaseLastLaunch must
 * give back before the slot starts again. CloseSlotPrograms uses the same window search to ask
 * programs to close.
 */
#include "shell/slot_launching.h"

#include <cstdint>

#include "admin/slot_assignment.h"
#include "ce/aygshell.h"
#include "ce/crt.h"
#include "ce/kernel.h"
#include "resources/resource_ids.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"
#include "supervision/timer_ids.h"

namespace {

constexpr int kMaxPath = 260;
constexpr int kMaxTitle = 260;
constexpr int kShowDefault = 11;  // the nShow the shell opens documents with

// The windows that are the kiosk itself or part of the device's input.
constexpr std::u16string_view kUnlistedTitles[] = {u"MS_SIPBUTTON", u"Kestrum", u"Taskrail"};

std::u16string_view FileNameOf(std::u16string_view path) {
  const auto slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Programs end in "exe" as written; "PROGRAM.EXE" is handed to the shell.
bool NamesProgram(std::u16string_view path) { return path.ends_with(u"exe"); }

std::u16string_view TrimBlanks(std::u16string_view text) {
  const auto first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

bool Listed(std::u16string_view title) {
  for (std::u16string_view unlisted : kUnlistedTitles)
    if (title == unlisted) return false;
  return true;
}

// Appends "title," whole or not at all; once one title is left out, so are
// all after it, so the list stays the front part of the window order.
void AppendTitle(AppWindowSearch& search, std::u16string_view title) {
  if (search.titlesCut) return;
  std::size_t used = 0;
  while (search.titles[used] != 0) ++used;
  // Room is needed for the title, its comma and the terminator. In an empty list of 256 characters
  // a title of 254 still fits, while one of 255 gives 0 + 255 + 1 = 256 and is left out.
  if (used + title.size() + 1 >= search.titles.size()) {
    search.titlesCut = true;
    return;
  }
  for (char16_t c : title) search.titles[used++] = c;
  search.titles[used++] = u',';
  search.titles[used] = 0;
}

// The process handles of a slot's previous launch are given back when the
// slot starts something new; only the latest is ever used again.
void ReleaseLastLaunch(CLauncherDlg& launcher, std::size_t slot) {
  PROCESS_INFORMATION& info = launcher.m_slotProcessInfo[slot];
  HANDLE& process = launcher.m_slotProcesses[slot];
  if (info.hThread) CloseHandle(info.hThread);
  // After StartProgram both fields hold the same handle, so it is closed once, through `process`.
  // After OpenThroughShell only `process` is set.
  if (info.hProcess && info.hProcess != process) CloseHandle(info.hProcess);
  if (process) CloseHandle(process);
  info = PROCESS_INFORMATION{};
  process = nullptr;
}

void OpenThroughShell(CLauncherDlg& launcher, std::size_t slot, const std::u16string& path) {
  SHELLEXECUTEINFO execute{};
  execute.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  // Without this flag no process handle comes back in hProcess. The handle then belongs to the
  // slot until ReleaseLastLaunch closes it.
  execute.fMask = SEE_MASK_NOCLOSEPROCESS;
  execute.lpVerb = u"open";
  execute.lpFile = path.c_str();
  execute.nShow = kShowDefault;
  ShellExecuteEx(&execute);
  launcher.m_slotProcesses[slot] = execute.hProcess;
}

void StartProgram(CLauncherDlg& launcher, std::size_t slot, const std::u16string& path) {
  PROCESS_INFORMATION& info = launcher.m_slotProcessInfo[slot];
  if (CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    launcher.m_slotProcesses[slot] = info.hProcess;
    return;
  }
  // The slot's earlier handles were already released, so a failed start leaves it without a
  // process.
  launcher.m_slotProcesses[slot] = nullptr;
  const std::u16string message = u"Can't run " + path;
  launcher.MessageBox(message.c_str(), u"Kestrum", MB_OK);
}

}  // namespace

void OnSlotButton(CLauncherDlg& launcher, int k) {
  if (k < 1 || k > static_cast<int>(kSlotCount)) return;
  if (launcher.m_slotAssignMode) {
    AssignSlot(launcher, k);
    return;
  }
  // Set before the kill check below, because a tap with the kill button armed has to leave its
  // slot number behind.
  launcher.m_chosenSlot = k;

  const auto slot = static_cast<std::size_t>(k - 1);
  HWND button = ::GetDlgItem(launcher.m_hWnd, IDC_SLOT_BUTTONS[slot]);
  WCHAR caption[kMaxTitle + 1] = {};
  if (button) ::GetWindowTextW(button, caption, kMaxTitle + 1);
  launcher.m_slotCaptions[slot] = caption;
  // The armed kill button only wanted to know which slot's program to end.
  if (launcher.m_killArmed) return;
  launcher.m_currentItemName = launcher.m_slotCaptions[slot];
  launcher.LogEvent(EVENT_RUN_APPLICATION, u"");

  const std::u16string path = launcher.m_slotPaths[slot];
  if (FindRunningInstance(path, launcher.m_slotAssocExe[slot], FALSE)) {
    launcher.NotifyBar(TRUE, launcher.m_sessionActive ? TRUE : FALSE);
    return;
  }

  // The program may take a while to show a window, and until then FindRunningInstance cannot see
  // it. Disabling the button before the start keeps a second tap from launching it twice.
  if (button) ::EnableWindow(button, FALSE);
  launcher.SetTimer(TIMER_LAUNCH_LOCK, kLaunchLockMs);
  ReleaseLastLaunch(launcher, slot);
  if (NamesProgram(path))
    StartProgram(launcher, slot, path);
  else
    OpenThroughShell(launcher, slot, path);
  launcher.NotifyBar(TRUE, launcher.m_sessionActive ? TRUE : FALSE);
}

BOOL FindRunningInstance(std::u16string_view path, std::u16string_view assocExe, BOOL closeIt) {
  AppWindowSearch search;
  // A document is searched by its registered program: "\Docs\Prices.pdf" with `assocExe`
  // "viewer.exe" looks for "viewer.exe". `assocExe` is compared as it stands with a bare file
  // name, so it must not carry a folder. An empty target matches no window.
  search.target = std::u16string(!NamesProgram(path) && !assocExe.empty() ? assocExe : FileNameOf(path));
  EnumWindows(&EnumAppWindows, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return FALSE;
  SetForegroundWindow(search.found);
  // The close request is only posted, so TRUE means that a window was found, not that its program
  // has ended.
  if (closeIt)
    PostMessageW(search.found, WM_CLOSE, 0, 0);
  else
    SetActiveWindow(search.found);
  return TRUE;
}

BOOL EnumAppWindows(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<AppWindowSearch*>(data);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // Returning TRUE moves on to the next window; a window whose process or module cannot be
  // determined is passed over.
  if (processId == 0) return TRUE;
  WCHAR modulePath[kMaxPath + 1] = {};
  // The device takes a process id in place of a module handle here.
  const auto module = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(processId));
  if (GetModuleFileNameW(module, modulePath, kMaxPath) == 0) return TRUE;
  const std::u16string_view moduleFile = FileNameOf(modulePath);

  WCHAR titleText[kMaxTitle + 1] = {};
  GetWindowTextW(window, titleText, kMaxTitle + 1);
  const std::u16string_view title = TrimBlanks(titleText);
  const bool shown = IsWindowVisible(window) && !title.empty();
  // The title is added before the match is tested, so the list also includes the matching window.
  // An unlisted title is kept out of the list only; its window can still match the target.
  if (shown && Listed(title)) AppendTitle(search, title);

  const std::u16string moduleName(moduleFile);
  if (shown && !search.target.empty() && _wcsicmp(moduleName.c_str(), search.target.c_str()) == 0) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

void CloseSlotPrograms(CLauncherDlg& launcher) { CloseSlotPrograms(launcher.m_slotPaths, launcher.m_slotAssocExe); }

void CloseSlotPrograms(const SlotTexts& slotPaths, const SlotTexts& assocExe) {
  // The result is ignored, so a slot whose program is not running does not stop the later ones.
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) FindRunningInstance(slotPaths[slot], assocExe[slot], TRUE);
}
