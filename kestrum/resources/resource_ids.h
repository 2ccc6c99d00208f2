// The numbers that tie Kestrum's code to its resources: templates, menus,
// toolbars, texts, pictures, controls and commands.
#pragma once

// --- Resources ---
inline constexpr int IDD_LAUNCHER = 102;
inline constexpr int IDS_SOCKETS_FAILED = 103;
inline constexpr int IDI_KESTRUM = 128;
inline constexpr int IDI_CLOCK = 161;
inline constexpr int IDI_BATTERY = 212;
inline constexpr int IDI_BATTERY_ON_POWER = 213;
inline constexpr int IDR_LAUNCHER_MENU = 145;
inline constexpr int IDR_LAUNCHER_TOOLBAR = 181;

// --- Controls of the launcher ---
// The twelve slot buttons, in slot order.
inline constexpr int IDC_SLOT_BUTTONS[12] = {1003, 1010, 1011, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022};
inline constexpr int IDC_BATTERY_BUTTON = 1023;
inline constexpr int IDC_CLOCK_BUTTON = 1024;
inline constexpr int IDC_BATTERY_TEXT = 1027;
inline constexpr int IDC_CLOCK_TEXT = 1028;
inline constexpr int IDC_UNUSED_AREA = 1029;

// --- Commands of the menu ---
inline constexpr unsigned ID_CONFIGURATION = 32771;
inline constexpr unsigned ID_APPLICATIONS = 32811;
inline constexpr unsigned ID_POWER_STATUS = 32812;
inline constexpr unsigned ID_SUSPEND = 32790;
inline constexpr unsigned ID_SOFT_RESET = 32791;
inline constexpr unsigned ID_HARD_RESET = 32792;
inline constexpr unsigned ID_CHANGE_PASSWORD = 32793;
inline constexpr unsigned ID_HARDWARE_BUTTONS = 32794;
inline constexpr unsigned ID_SETTINGS = 32795;
inline constexpr unsigned ID_FILE_EXPLORER = 32797;
inline constexpr unsigned ID_RUN_SCRIPTS = 32798;
inline constexpr unsigned ID_EXIT = 32773;
// The menu entry that the launcher takes out of its menu bar.
inline constexpr int kHardwareButtonsPosition = 7;

// --- Commands of the toolbar, left to right ---
inline constexpr unsigned ID_CALCULATOR = 32821;
inline constexpr unsigned ID_SCREEN_ALIGNMENT = 32822;
inline constexpr unsigned ID_KILL_APPLICATION = 32830;
inline constexpr unsigned ID_NETWORK_SETTINGS = 32788;
inline constexpr unsigned ID_EXIT_CONFIRMED = 32807;
inline constexpr unsigned ID_TASK_MENU = 32796;

// --- Commands of the slot assignment's toolbar ---
inline constexpr unsigned ID_SAVE_SLOTS = 32785;
inline constexpr unsigned ID_CANCEL_SLOTS = 32786;
