// The power strip: a small read-only row with the power line, the battery
// state and the charge, placed over the system's power settings page one
// second after the Power Status command opened it.
#pragma once

#include "ce/afx/c_dialog.h"

class CLauncherDlg;

// The strip itself, a child of the power page's window. It reads the power
// state once a second; its window goes with its host window.
class CPowerStripDlg : public CDialog {
 public:
  static constexpr UINT_PTR kRefreshTimer = 1;
  static constexpr UINT kRefreshMs = 1000;

  CPowerStripDlg();

  CString m_batteryFlagText;
  CString m_percentText;
  CString m_acLineText;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void DeclareMessageMap(CMessageMap& map) override;
  void OnTimer(UINT_PTR id);

 private:
  void Refresh();
};

// The tick of timer 5.
void PlacePowerStrip(CLauncherDlg& launcher);
