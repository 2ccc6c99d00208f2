// The companion bar's window (template 102): a 26-pixel topmost strip that
// lies over the standard task bar while an application other than the shell
// is in front, with a start menu of the shell's applications, the title of
// the application in front, a calculator, the battery, the keyboard or a
// task list, a close button and a network activity indicator. Every 500 ms
// it checks what is in front and looks after the main program's files.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "bar/main_program_files.h"
#include "ce/afx/c_dialog.h"
#include "ce/afx/c_menu.h"
#include "common/config_record.h"
#include "common/image_button.h"

class CBarDlg : public CDialog {
 public:
  static constexpr UINT_PTR TIMER_SUPERVISION = 100;
  static constexpr UINT kSupervisionMs = 500;

  CBarDlg();
  ~CBarDlg() override;

  ConfigRecord m_record;
  HWND m_taskBarWnd = nullptr;
  HWND m_ownWnd = nullptr;
  HWND m_shellWnd = nullptr;
  HWND m_foregroundWnd = nullptr;
  std::u16string m_foregroundTitle;
  RECT m_taskBarRect{};
  CMenu m_startMenu;
  CMenu m_taskMenu;
  BOOL m_sessionActive = FALSE;
  std::u16string m_programPath;
  std::u16string m_programFolder;
  std::u16string m_installRoot;
  HICON m_icon = nullptr;
  CImageButton m_startButton;
  CImageButton m_calcButton;
  CImageButton m_batteryButton;
  CImageButton m_keyboardButton;
  CImageButton m_closeButton;
  CImageButton m_activityButton;
  BOOL m_sipShown = FALSE;
  int m_animationStep = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // The bar ends only on WM_CLOSE: Enter and Escape do not close it.
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void DeclareMessageMap(CMessageMap& map) override;

 private:
  // --- Start menu ---
  void OnStartButton();
  void OnSlot(int slot);
  void OnReturnKestrum();
  // --- Buttons ---
  void OnCalculator();
  void OnKeyboardButton();
  void ToggleKeyboard();
  void OnCloseButton();
  void ShowTaskMenu();
  void RefreshBattery();
  void StepActivity();
  BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
  // --- Supervision ---
  void OnTimer(UINT_PTR id);
  void RunSupervisionTick();
  void ApplyBrowserRule();
  bool KeyboardShown() const;
  void PlaceOverTaskBar(HWND foreground, bool keyboardShown);
  RECT TaskBarRect() const;
  void HideBar();
  void CloseFileExplorer();
  // TRUE when the main program was replaced or copied and restarted: the
  // bar is closing.
  bool LookAfterMainProgram();
  // Whether the update is to be swapped in; an update identical to the main
  // program is consumed instead.
  bool UpdateIsDue(const MainProgramFiles& files);
  // The swap and the autorun copy, each after closing the main program;
  // TRUE when the copy was made.
  bool SwapInUpdate(const MainProgramFiles& files);
  bool MakeAutorunCopy(const MainProgramFiles& files);
  // After a failed copy the next try waits, twice as long after each failure
  // in a row, so that a copy that keeps failing neither blocks the bar on
  // every tick nor closes the shell again and again.
  void NoteCopyOutcome(bool failed);
  // A shell that ended without its exit command (which closes the bar
  // first) is started again once its window has been missing for two ticks.
  void WatchForShell(const MainProgramFiles& files);
  void CloseMainProgram();
  void RestartMainProgram(const std::u16string& program);
  void OnClose();

  void SetUpButtons();
  void FitTitleField();
  LRESULT OnTitleColours(WPARAM dc, LPARAM control);
  LRESULT OnStripColours(WPARAM dc, LPARAM);
  void ShowMessage(const std::u16string& text, LPCWSTR caption);

  // Held for the life of the process: a second bar sees it exists.
  HANDLE m_instanceMutex = nullptr;
  // The battery button's smaller face: "100%" fits its width under the icon.
  HFONT m_batteryFont = nullptr;
  std::u16string m_batteryText;  // what the battery button shows
  std::optional<MainProgramFiles> m_mainProgramFiles;  // below m_installRoot, made at the first tick
  int m_ticksWithoutShell = 0;
  int m_failedCopies = 0;
  int m_ticksBeforeNextCopy = 0;
  // The update and main program last compared, and whether they differed.
  std::optional<std::pair<FileStamp, FileStamp>> m_comparedUpdate;
  bool m_comparedUpdateDiffers = false;
};
