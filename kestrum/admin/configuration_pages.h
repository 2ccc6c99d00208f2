// The three pages of the configuration sheet: the events, the battery and
// the network (1), the locks (2), what the shell and the bar offer (3). Each
// page holds one member per control it exchanges; the sheet's command fills
// them from the record and stores them back.
#pragma once

#include "ce/afx/c_property_page.h"
#include "common/config_record.h"

class CConfig1 : public CPropertyPage {
 public:
  CConfig1();

  int m_logAcPowerOn = 0;
  int m_logAcPowerOff = 0;
  int m_logTimeChange = 0;
  int m_logTimeZoneChange = 0;
  int m_logWakeUp = 0;
  int m_logRs232Detect = 0;
  int m_logSynchronization = 0;
  CString m_batteryShutdownPercent;
  CString m_batteryWarnPercent;
  CString m_batteryCheckSeconds;
  CString m_serverAddress;
  CString m_serverPort;
  int m_wirelessReporting = 0;
  int m_noConnect = 0;
  int m_noSound = 0;
  int m_fullScreenSlot = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void DeclareMessageMap(CMessageMap& map) override;

 private:
  // The page's own Ok and Cancel end the whole sheet.
  void EndSheet(BOOL accepted);
};

class CConfig2 : public CPropertyPage {
 public:
  CConfig2();

  int m_lockKillProcess = 0;
  int m_lockNetworkSettings = 0;
  int m_lockDateTime = 0;
  int m_lockPowerStatus = 0;
  int m_lockDisplaySettings = 0;
  int m_restoreTimeAfterReset = 0;
  int m_softResetWithoutLock = 0;
  int m_lockRunScripts = 0;
  int m_lockSuspend = 0;
  int m_checkUpdateOnline = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CConfig3 : public CPropertyPage {
 public:
  CConfig3();

  int m_showKeyboardIcon = 0;
  int m_enableCloseButton = 0;
  int m_enableAlignButton = 0;
  int m_enableKillButton = 0;
  int m_enableNetworkButton = 0;
  int m_enableSettings = 0;
  int m_enableFileExplorer = 0;
  int m_enableCalculator = 0;
  int m_ieFullScreen = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The pages' members from the record: flags as they are, numbers as
// decimal text, slot 0's kiosk flag into the hidden "Full Scr" box.
void FillConfigPages(const ConfigRecord& record, CConfig1& page1, CConfig2& page2, CConfig3& page3);
// The record's option fields from the pages; a number text that is not a
// number is stored as 0.
void StoreConfigPages(const CConfig1& page1, const CConfig2& page2, const CConfig3& page3, ConfigRecord& record);
