/*
 * Decodes a short text message: "01" means the shell is in front and a session runs, "10" means
 * neither.
 */
#include "bar/bar_state.h"

#include <string>
#include <string_view>

BarState ParseBarState(const COPYDATASTRUCT* data) {
  std::u16string text;
  if (data && data->lpData) {
    const auto* chars = static_cast<const WCHAR*>(data->lpData);
    for (DWORD i = 0; i < data->cbData / sizeof(WCHAR) && chars[i]; ++i) text += chars[i];
  }
  BarState state;
  state.shellInFront = !text.empty() && text.front() == u'0';
  // Compares the whole rest of the text, so "011" reads as no session.
  state.sessionActive = text.size() > 1 && std::u16string_view(text).substr(1) == u"1";
  return state;
}
