/*
 * Shows the power readings in a small dialog attached to the system's power page, which is found
 * by its window title. PlacePowerStrip creates the strip and hands it to the launcher's list; from
 * then on the strip's own timer drives Refresh, which fills the three texts and pushes them to the
 * controls through DoDataExchange. A strip object stays in the list after its window is gone,
 * until the next placement removes it.
 */
#include "supervision/power_strip.h"

#include <memory>
#include <string>

#include "ce/afx/c_data_exchange.h"
#include "ce/power.h"
#include "resources/resource_ids.h"
#include "shell/launcher_dlg.h"
#include "supervision/power_texts.h"

namespace {

constexpr const WCHAR* kHostTitles[] = {u"Settings", u"Power Property"};

// Titles are tried in array order, so "Settings" wins when both windows are open.
HWND FindPowerPage() {
  for (const WCHAR* title : kHostTitles)
    if (HWND host = FindWindowW(nullptr, title)) return host;
  return nullptr;
}

}  // namespace

CPowerStripDlg::CPowerStripDlg() : CDialog(static_cast<UINT>(IDD_POWER_STRIP)) {}

void CPowerStripDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_STRIP_BATTERY_FLAG, m_batteryFlagText);
  DDX_Text(dx, IDC_STRIP_PERCENT, m_percentText);
  DDX_Text(dx, IDC_STRIP_AC_LINE, m_acLineText);
}

BOOL CPowerStripDlg::OnInitDialog() {
  // A strip inside another window, never a full-screen dialog of its own.
  m_bFullScreen = FALSE;
  CDialog::OnInitDialog();
  SetTimer(kRefreshTimer, kRefreshMs, nullptr);
  return TRUE;
}

void CPowerStripDlg::DeclareMessageMap(CMessageMap& map) {
  CDialog::DeclareMessageMap(map);
  map.OnTimer(this, &CPowerStripDlg::OnTimer);
}

void CPowerStripDlg::OnTimer(UINT_PTR id) {
  if (id == kRefreshTimer) {
    // Stopped during the refresh, so the next second is counted from its end.
    KillTimer(kRefreshTimer);
    Refresh();
    SetTimer(kRefreshTimer, kRefreshMs, nullptr);
    return;
  }
  CWnd::OnTimer(id);
}

void CPowerStripDlg::Refresh() {
  SYSTEM_POWER_STATUS_EX status{};
  if (!GetSystemPowerStatusEx(&status, TRUE)) return;
  // A value without a word leaves the text it had.
  if (const auto text = AcLineText(status.ACLineStatus)) m_acLineText = *text;
  if (const auto text = BatteryFlagText(status.BatteryFlag)) m_batteryFlagText = *text;
  // Unlike the two words above, an unknown charge blanks the text; a reading of 85 becomes "85%".
  m_percentText.clear();
  if (status.BatteryLifePercent != BATTERY_PERCENTAGE_UNKNOWN)
    for (char c : std::to_string(status.BatteryLifePercent) + "%") m_percentText += static_cast<char16_t>(c);
  UpdateData(FALSE);
}

void PlacePowerStrip(CLauncherDlg& launcher) {
  // Strips whose pages have closed took their windows with them.
  std::erase_if(launcher.m_powerStrips, [](const auto& strip) { return strip->m_hWnd == nullptr; });
  auto strip = std::make_unique<CPowerStripDlg>();
  HWND host = FindPowerPage();
  // Leaving here frees the unplaced strip, since only the last line gives it to the launcher.
  if (!host) return;
  if (!strip->Create(static_cast<UINT>(IDD_POWER_STRIP), CWnd::FromHandle(host))) return;
  strip->SetWindowPos(&CWnd::wndTopMost, 0, 80, 220, 30, SWP_SHOWWINDOW);
  launcher.m_powerStrips.push_back(std::move(strip));
}
