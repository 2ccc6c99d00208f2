#include "supervision/report_thread.h"

#include <algorithm>

#include "ce/user.h"
#include "ce/winsock.h"
#include "shell/launcher_dlg.h"
#include "supervision/report_message.h"
#include "supervision/timer_ids.h"

namespace {

// Tried in a row without a pause.
constexpr int kConnectAttempts = 10;
constexpr std::size_t kServerAddressChars = 15;
constexpr int kHostNameBytes = 80;

// The dotted text of the device's own address, or empty when the device
// cannot tell it.
std::string OwnAddressText() {
  char name[kHostNameBytes] = {};
  if (gethostname(name, sizeof name) != 0) return {};
  const hostent* entry = gethostbyname(name);
  if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list) return {};
  for (char** address = entry->h_addr_list; *address; ++address) {
    in_addr in{};
    std::copy_n(*address, sizeof in, reinterpret_cast<char*>(&in));
    const char* text = inet_ntoa(in);
    if (text && *text) return text;
  }
  return {};
}

bool ConnectToServer(SOCKET s, const CLauncherDlg& launcher) {
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<u_short>(launcher.m_serverPort));
  // Dotted form only: no name is looked up.
  server.sin_addr.s_addr = static_cast<std::uint32_t>(inet_addr(ServerAddressText(launcher.m_serverAddress).c_str()));
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt)
    if (connect(s, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0) return true;
  return false;
}

// Sends the report on a connected socket. From a report that went out until
// its session is over, no other report is sent.
void SendReport(SOCKET s, CLauncherDlg& launcher, const std::string& ipText) {
  const ReportFiles files = FindReportFiles(launcher.m_installRoot);
  const std::string message = ReportMessage(ipText, files);
  if (send(s, message.data(), static_cast<int>(message.size()), 0) == SOCKET_ERROR) {
    launcher.m_sessionActive = FALSE;
    return;
  }
  launcher.m_sessionActive = TRUE;
  if (!files.update.empty()) FinishInstalledUpdate(launcher.m_installRoot);
}

}  // namespace

std::string ServerAddressText(std::u16string_view serverAddress) {
  std::string text;
  for (char16_t c : serverAddress.substr(0, std::min(serverAddress.size(), kServerAddressChars)))
    text += c < 0x80 ? static_cast<char>(c) : '?';
  return text;
}

UINT ReportThread(LPVOID param) {
  auto& launcher = *static_cast<CLauncherDlg*>(param);
  // The timer waits for this report to end; the tick also skips while it runs.
  KillTimer(launcher.m_hWnd, TIMER_NETWORK_REPORT);

  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s != INVALID_SOCKET) {
    const std::string ipText = OwnAddressText();
    if (ConnectToServer(s, launcher)) {
      SendReport(s, launcher, ipText);
      shutdown(s, SD_SEND);
      shutdown(s, SD_RECEIVE);
    }
    closesocket(s);
  }

  // Cradle-bound reporting waits for the next time external power comes.
  if (launcher.m_config.wirelessReporting && !launcher.m_config.noConnect) {
    SetTimer(launcher.m_hWnd, TIMER_NETWORK_REPORT, kNetworkReportMs, nullptr);
    launcher.m_networkPolling = TRUE;
  }
  launcher.m_reportRunning = FALSE;
  return 0;
}
