/*
 * Adds the shell's notification to the device and later rewrites it in place. A record is filled,
 * given its texts and handed over; further messages go through the same record. It points into
 * strings kept beside it, so the object must outlive each call that passes the record.
 */
#include "supervision/shell_notification.h"

#include "ce/afx/c_win_app.h"
#include "ce/resources.h"
#include "resources/resource_ids.h"

namespace {

constexpr DWORD kShownSeconds = 10;
constexpr int kIconSize = 16;

}  // namespace

void CShellNotification::Fill(HWND sink) {
  // One icon for the life of the shell, however often the record is made anew.
  if (!m_icon)
    m_icon = static_cast<HICON>(
        LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_KESTRUM), IMAGE_ICON, kIconSize, kIconSize, 0));
  // Clearing the record drops its text pointers too, so SetTexts has to follow before the record
  // is handed to the device.
  m_data = {};
  m_data.cbStruct = SHNOTIFICATIONDATA_DEVICE_SIZE;
  m_data.dwID = kShellNotificationId;
  m_data.npPriority = SHNP_INFORM;
  m_data.csDuration = kShownSeconds;
  m_data.hicon = m_icon;
  m_data.grfFlags = SHNF_CRITICAL | SHNF_FORCEMESSAGE;
  m_data.clsid = kShellNotificationClass;
  m_data.hwndSink = sink;
}

void CShellNotification::SetTexts(std::u16string_view title, std::u16string_view html) {
  m_title = title;
  m_html = html;
  // Assigning may move a string's buffer, so both pointers are taken afresh after every change of
  // text.
  m_data.pszTitle = m_title.c_str();
  m_data.pszHTML = m_html.c_str();
}

void CShellNotification::Show(HWND sink, std::u16string_view title, std::u16string_view html, BOOL& shown) {
  if (!shown) {
    ShowNew(sink, title, html);
    shown = TRUE;
    return;
  }
  SetTexts(title, html);
  // A notification the device has dropped meanwhile is added again.
  if (SHNotificationUpdate(SHNUM_HTML, &m_data) != ERROR_SUCCESS) {
    // `shown` is already set and stays so; adding afresh carries both texts, so no title update
    // follows.
    ShowNew(sink, title, html);
    return;
  }
  SHNotificationUpdate(SHNUM_TITLE, &m_data);
}

void CShellNotification::ShowNew(HWND sink, std::u16string_view title, std::u16string_view html) {
  Fill(sink);
  SetTexts(title, html);
  SHNotificationAdd(&m_data);
}

void CShellNotification::Remove() { SHNotificationRemove(&kShellNotificationClass, kShellNotificationId); }

std::u16string NotificationBody(std::u16string_view text) {
  return u"<HTML><BODY>\r\n" + std::u16string(text) + u" \r\n</body></html>";
}
