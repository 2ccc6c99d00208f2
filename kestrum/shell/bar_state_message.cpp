/*
 * Finds or starts the companion bar and passes it two flags as text.
 */
#include "shell/bar_state_message.h"

#include <array>

#include "ce/kernel.h"
#include "common/install_paths.h"

// Any nonzero BOOL becomes '1', so equal states give equal texts.
std::u16string BarStateText(BOOL appInFront, BOOL sessionActive) {
  return {appInFront ? u'1' : u'0', sessionActive ? u'1' : u'0'};
}

void SendBarStateMessage(HWND bar, std::u16string_view text) {
  // The bar reads exactly two characters and their terminator.
  std::array<WCHAR, 3> message{};
  // A shorter text leaves zeros behind it, a longer one is cut; the third element stays the
  // terminator.
  for (std::size_t i = 0; i < 2 && i < text.size(); ++i) message[i] = text[i];
  COPYDATASTRUCT data{};
  data.dwData = 0;
  data.cbData = static_cast<DWORD>(message.size() * sizeof(WCHAR));
  data.lpData = message.data();
  // The data lies on this stack frame, so the call must be a send, not a post.
  SendMessageW(bar, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

HWND FindBarWindow() { return FindWindowW(nullptr, u"Taskrail"); }

void StartBarProgram(std::u16string_view installRoot) {
  std::u16string program(installRoot);
  program += kBarProgramPath;
  PROCESS_INFORMATION started{};
  if (CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) {
    // Closing the handles does not end the bar.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
}
