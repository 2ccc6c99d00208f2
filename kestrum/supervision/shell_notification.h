// The shell's one notification (id 471113 of its own class), shared by the
// update message, the update countdown and the script engine. The record is
// filled once and kept; later uses change only its text and title.
#pragma once

#include <string>
#include <string_view>

#include "ce/aygshell.h"

inline constexpr DWORD kShellNotificationId = 471113;
// {CA777AF7-3CDE-4C15-A7CD-81F629ABA6B8}
inline constexpr CLSID kShellNotificationClass = {
    0xCA777AF7, 0x3CDE, 0x4C15, {0xA7, 0xCD, 0x81, 0xF6, 0x29, 0xAB, 0xA6, 0xB8}};

class CShellNotification {
 public:
  // The first call (`shown` clear) fills the record and adds it and sets
  // `shown`; later ones change the text, then the title, of the one shown.
  void Show(HWND sink, std::u16string_view title, std::u16string_view html, BOOL& shown);
  // A freshly filled record added in place of whatever was shown.
  void ShowNew(HWND sink, std::u16string_view title, std::u16string_view html);
  // Takes the notification off the device, if it is there (the exit command).
  void Remove();

  const SHNOTIFICATIONDATA& Data() const { return m_data; }

 private:
  void Fill(HWND sink);
  void SetTexts(std::u16string_view title, std::u16string_view html);

  SHNOTIFICATIONDATA m_data{};
  std::u16string m_title;
  std::u16string m_html;
  HICON m_icon = nullptr;
};

// The notification's HTML for a plain message: the text in a body.
std::u16string NotificationBody(std::u16string_view text);
