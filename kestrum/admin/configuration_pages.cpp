/*
 * Moves the administrator's options between the configuration record, the members of three
 * property pages and their controls. Tables of member pointers tie each control to its page member
 * and record field, and the same rows serve the dialog exchange, the filling and the storing.
 * FillConfigPages has to run before the sheet is shown, and StoreConfigPages after it is
 * confirmed; in between, each page's DoDataExchange carries values to and from the controls. The
 * server address and slot 0's kiosk flag have no row and are handled by hand in all three steps.
 */
#include "admin/configuration_pages.h"

#include <string>

#include "admin/configuration_sheet.h"
#include "ce/afx/c_data_exchange.h"
#include "ce/crt.h"
#include "resources/resource_ids.h"

namespace {

// What the record's "Server" field holds, its terminator aside.
constexpr int kServerAddressLimit = static_cast<int>(ConfigRecord::kServerAddressChars) - 1;

// A check box, its page member and its record field.
template <class Page>
struct CheckBinding {
  int control;
  // The page type is part of the binding, so a table for one page cannot name a member of another;
  // the compiler rejects it.
  int Page::*member;
  LONG ConfigRecord::*field;
};

// One row is enough for a check box to be shown, filled and stored. Leaving a row out drops the
// option from all three steps at once. The full-screen box cannot be a row, since its value lies
// inside slots[0] and not in a LONG directly in the record.
constexpr CheckBinding<CConfig1> kPage1Checks[] = {
    {IDC_LOG_AC_POWER_ON, &CConfig1::m_logAcPowerOn, &ConfigRecord::logAcPowerOn},
    {IDC_LOG_AC_POWER_OFF, &CConfig1::m_logAcPowerOff, &ConfigRecord::logAcPowerOff},
    {IDC_LOG_TIME_CHANGE, &CConfig1::m_logTimeChange, &ConfigRecord::logTimeChange},
    {IDC_LOG_TIME_ZONE_CHANGE, &CConfig1::m_logTimeZoneChange, &ConfigRecord::logTimeZoneChange},
    {IDC_LOG_WAKE_UP, &CConfig1::m_logWakeUp, &ConfigRecord::logWakeUp},
    {IDC_LOG_RS232_DETECT, &CConfig1::m_logRs232Detect, &ConfigRecord::logRs232Detect},
    {IDC_LOG_SYNCHRONIZATION, &CConfig1::m_logSynchronization, &ConfigRecord::logSynchronization},
    {IDC_WIRELESS, &CConfig1::m_wirelessReporting, &ConfigRecord::wirelessReporting},
    {IDC_NO_CONNECT, &CConfig1::m_noConnect, &ConfigRecord::noConnect},
    {IDC_NO_SOUND, &CConfig1::m_noSound, &ConfigRecord::noSound},
};

constexpr CheckBinding<CConfig2> kPage2Checks[] = {
    {IDC_LOCK_KILL_PROCESS, &CConfig2::m_lockKillProcess, &ConfigRecord::lockKillProcess},
    {IDC_LOCK_NETWORK_SETTINGS, &CConfig2::m_lockNetworkSettings, &ConfigRecord::lockNetworkSettings},
    {IDC_LOCK_DATE_TIME, &CConfig2::m_lockDateTime, &ConfigRecord::lockDateTime},
    {IDC_LOCK_POWER_STATUS, &CConfig2::m_lockPowerStatus, &ConfigRecord::lockPowerStatus},
    {IDC_LOCK_DISPLAY_SETTINGS, &CConfig2::m_lockDisplaySettings, &ConfigRecord::lockDisplaySettings},
    {IDC_RESTORE_TIME_AFTER_RESET, &CConfig2::m_restoreTimeAfterReset, &ConfigRecord::restoreTimeAfterReset},
    {IDC_SOFT_RESET_WITHOUT_LOCK, &CConfig2::m_softResetWithoutLock, &ConfigRecord::softResetWithoutLock},
    {IDC_LOCK_RUN_SCRIPTS, &CConfig2::m_lockRunScripts, &ConfigRecord::lockRunScripts},
    {IDC_LOCK_SUSPEND, &CConfig2::m_lockSuspend, &ConfigRecord::lockSuspend},
    {IDC_CHECK_UPDATE_ONLINE, &CConfig2::m_checkUpdateOnline, &ConfigRecord::checkUpdateOnline},
};

constexpr CheckBinding<CConfig3> kPage3Checks[] = {
    {IDC_SHOW_KEYBOARD_ICON, &CConfig3::m_showKeyboardIcon, &ConfigRecord::showKeyboardIcon},
    {IDC_ENABLE_CLOSE_BUTTON, &CConfig3::m_enableCloseButton, &ConfigRecord::enableCloseButton},
    {IDC_ENABLE_ALIGN_BUTTON, &CConfig3::m_enableAlignButton, &ConfigRecord::enableAlignButton},
    {IDC_ENABLE_KILL_BUTTON, &CConfig3::m_enableKillButton, &ConfigRecord::enableKillButton},
    {IDC_ENABLE_NETWORK_BUTTON, &CConfig3::m_enableNetworkButton, &ConfigRecord::enableNetworkButton},
    {IDC_ENABLE_SETTINGS, &CConfig3::m_enableSettings, &ConfigRecord::enableSettings},
    {IDC_ENABLE_FILE_EXPLORER, &CConfig3::m_enableFileExplorer, &ConfigRecord::enableFileExplorer},
    {IDC_ENABLE_CALCULATOR, &CConfig3::m_enableCalculator, &ConfigRecord::enableCalculator},
    {IDC_IE_FULL_SCREEN, &CConfig3::m_ieFullScreen, &ConfigRecord::ieFullScreen},
};

// A number text and its record field.
struct NumberBinding {
  int control;
  CString CConfig1::*member;
  LONG ConfigRecord::*field;
};

// These stay text while the sheet is open and become numbers only in StoreConfigPages, so the
// exchange itself does not reject a text that is no number.
constexpr NumberBinding kPage1Numbers[] = {
    {IDC_BATTERY_SHUTDOWN, &CConfig1::m_batteryShutdownPercent, &ConfigRecord::batteryShutdownPercent},
    {IDC_BATTERY_WARN, &CConfig1::m_batteryWarnPercent, &ConfigRecord::batteryWarnPercent},
    {IDC_BATTERY_CHECK_SECONDS, &CConfig1::m_batteryCheckSeconds, &ConfigRecord::batteryCheckSeconds},
    {IDC_SERVER_PORT, &CConfig1::m_serverPort, &ConfigRecord::serverPort},
};

// N is deduced from the table, so a row can be added without changing a count anywhere.
template <class Page, std::size_t N>
void ExchangeChecks(CDataExchange* dx, Page& page, const CheckBinding<Page> (&bindings)[N]) {
  // The direction comes from dx: members go to the controls when the page is set up, and controls
  // go to the members when it is saved.
  for (const auto& b : bindings) DDX_Check(dx, b.control, page.*b.member);
}

template <class Page, std::size_t N>
void FillChecks(const ConfigRecord& record, Page& page, const CheckBinding<Page> (&bindings)[N]) {
  for (const auto& b : bindings) page.*b.member = static_cast<int>(record.*b.field);
}

template <class Page, std::size_t N>
void StoreChecks(const Page& page, ConfigRecord& record, const CheckBinding<Page> (&bindings)[N]) {
  // The reverse of FillChecks over the same table. A page whose controls were never exchanged
  // still holds what FillChecks gave it, so storing it writes the same values back.
  for (const auto& b : bindings) record.*b.field = page.*b.member;
}

// The longest result, -2147483648, takes 11 characters and a terminator, so 16 are enough. The
// cast makes the argument match %d, which expects an int and not a LONG.
CString DecimalText(LONG value) {
  WCHAR text[16] = {};
  swprintf(text, 16, u"%d", static_cast<int>(value));
  return text;
}

}  // namespace

CConfig1::CConfig1() : CPropertyPage(static_cast<UINT>(IDD_CONFIG1)) {}

void CConfig1::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  ExchangeChecks(dx, *this, kPage1Checks);
  DDX_Check(dx, IDC_FULL_SCREEN_SLOT, m_fullScreenSlot);
  for (const auto& b : kPage1Numbers) DDX_Text(dx, b.control, this->*b.member);
  DDX_Text(dx, IDC_SERVER_ADDRESS, m_serverAddress);
}

BOOL CConfig1::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // 15 characters, one less than the field, which leaves room for the terminator. The limit
  // applies to what the user types, not to text set by the program, so StoreConfigPages still
  // relies on SetText to cut. The control must already exist, hence the base call first.
  SendDlgItemMessage(IDC_SERVER_ADDRESS, EM_LIMITTEXT, kServerAddressLimit, 0);
  return TRUE;
}

void CConfig1::DeclareMessageMap(CMessageMap& map) {
  CPropertyPage::DeclareMessageMap(map);
  map.OnCommand(ID_CONFIG_OK, [this] {
    // The controls are read into the members before the sheet ends; if that exchange fails, the
    // sheet stays open. Cancel skips the exchange.
    if (UpdateData(TRUE)) EndSheet(TRUE);
  });
  map.OnCommand(ID_CONFIG_CANCEL, [this] { EndSheet(FALSE); });
}

void CConfig1::EndSheet(BOOL accepted) {
  // The parent is looked up by its window handle. If it has no permanent object, or one of another
  // class, the cast gives null and nothing is closed.
  if (auto* sheet = dynamic_cast<CMyPropertySheet*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
    sheet->Finish(accepted ? IDOK : IDCANCEL);
}

CConfig2::CConfig2() : CPropertyPage(static_cast<UINT>(IDD_CONFIG2)) {}

void CConfig2::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  ExchangeChecks(dx, *this, kPage2Checks);
}

CConfig3::CConfig3() : CPropertyPage(static_cast<UINT>(IDD_CONFIG3)) {}

void CConfig3::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  ExchangeChecks(dx, *this, kPage3Checks);
}

// Must precede the sheet's DoModal, because the pages' first exchange shows whatever their members
// hold then; unfilled members would appear as cleared boxes and empty texts, and be stored as such
// on Ok.
void FillConfigPages(const ConfigRecord& record, CConfig1& page1, CConfig2& page2, CConfig3& page3) {
  FillChecks(record, page1, kPage1Checks);
  FillChecks(record, page2, kPage2Checks);
  FillChecks(record, page3, kPage3Checks);
  for (const auto& b : kPage1Numbers) page1.*b.member = DecimalText(record.*b.field);
  page1.m_serverAddress = TextOf(record.serverAddress);
  page1.m_fullScreenSlot = static_cast<int>(record.slots[0].kioskMode);
}

// Writes only the fields the pages show, so the rest of the record passed in, such as the
// password, stays as the caller loaded it.
void StoreConfigPages(const CConfig1& page1, const CConfig2& page2, const CConfig3& page3, ConfigRecord& record) {
  StoreChecks(page1, record, kPage1Checks);
  StoreChecks(page2, record, kPage2Checks);
  StoreChecks(page3, record, kPage3Checks);
  // Reading stops at the first character that is no digit: "30%" is stored as 30, and an empty
  // text as 0. Base 10 is fixed, so "010" is 10 and not octal 8.
  for (const auto& b : kPage1Numbers) record.*b.field = wcstol((page1.*b.member).c_str(), nullptr, 10);
  // The field holds 15 characters; the edit takes no more, and a longer
  // text from elsewhere is cut rather than run into the port.
  SetText(record.serverAddress, page1.m_serverAddress);
  // Only slot 0 takes the flag; the other slots keep theirs.
  record.slots[0].kioskMode = page1.m_fullScreenSlot;
}
