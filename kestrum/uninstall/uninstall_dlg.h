// The uninstaller's dialog (template 102): "UnInstall" takes the shell off
// the device's start-up paths and removes its state, "Cancel" leaves
// everything; either closes the dialog.
#pragma once

#include "ce/afx/c_dialog.h"

class CUninstallDlg : public CDialog {
 public:
  CUninstallDlg();

  HICON m_icon = nullptr;

 protected:
  BOOL OnInitDialog() override;
  void DeclareMessageMap(CMessageMap& map) override;

 private:
  void OnUninstall();
  BOOL OnHelp();
};
