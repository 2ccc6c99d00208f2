// The numbers that tie Kestrum's code to its resources: templates, menus,
// toolbars, texts, pictures, controls and commands.
#pragma once

// --- Resources ---
inline constexpr int IDD_LAUNCHER = 102;
inline constexpr int IDS_SOCKETS_FAILED = 103;
inline constexpr int IDI_KESTRUM = 128;
inline constexpr int IDI_CLOCK = 161;
// The clock button's frames while a network session runs, in order; the
// clock face (IDI_CLOCK) comes back when it is over.
inline constexpr int IDI_SYNC_FRAMES[5] = {156, 191, 189, 190, 197};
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

// --- The password dialog and the commands behind it ---
inline constexpr int IDD_PASSWORD = 177;
inline constexpr int IDC_PASSWORD_CHALLENGE = 1015;
inline constexpr int IDC_PASSWORD = 1016;
inline constexpr int IDC_NEW_PASSWORD = 1017;
inline constexpr int IDC_CONFIRM_PASSWORD = 1018;
inline constexpr int IDC_PASSWORD_CALLER_TEXT = 1019;
inline constexpr int IDC_NEW_PASSWORD_LABEL = 1028;
inline constexpr int IDC_CONFIRM_PASSWORD_LABEL = 1029;
// Their messages, in the string table.
inline constexpr int IDS_PASSWORD_EMPTY = 2201;
inline constexpr int IDS_PASSWORD_INCORRECT = 2202;
inline constexpr int IDS_NEW_PASSWORD_WRONG = 2203;
inline constexpr int IDS_SOFT_RESET_FAILED = 2204;
inline constexpr int IDS_HARD_RESET_FAILED = 2205;
inline constexpr int IDS_EXIT_QUESTION = 2206;
inline constexpr int IDS_KILL_FAILED = 2207;

// --- The companion bar (Taskrail.exe), its own resources ---
inline constexpr int IDD_BAR = 102;
inline constexpr int IDI_BAR_APP = 128;
inline constexpr int IDI_BAR_CALCULATOR = 129;
inline constexpr int IDI_BAR_KEYBOARD = 133;
inline constexpr int IDI_BAR_CLOSE = 134;
inline constexpr int IDI_BAR_TASKS = 142;
inline constexpr int IDI_BAR_BATTERY = 143;
inline constexpr int IDI_BAR_START = 153;
inline constexpr int IDI_BAR_ACTIVITY_IDLE = 199;
// The activity animation, one frame per supervision tick.
inline constexpr int IDI_BAR_ACTIVITY_FRAMES[4] = {182, 183, 198, 196};
inline constexpr int IDI_BAR_LARGE_KEYBOARD = 187;
inline constexpr int IDI_BAR_LARGE_CALCULATOR = 193;
inline constexpr int IDB_BAR_BACKGROUND = 150;
inline constexpr int IDR_BAR_START_MENU = 145;
inline constexpr int IDR_BAR_TASK_MENU = 146;

inline constexpr int IDC_BAR_TITLE = 1000;
inline constexpr int IDC_BAR_START = 1008;
inline constexpr int IDC_BAR_CALCULATOR = 1009;
inline constexpr int IDC_BAR_BATTERY = 1010;
inline constexpr int IDC_BAR_KEYBOARD = 1011;
inline constexpr int IDC_BAR_CLOSE = 1012;
inline constexpr int IDC_BAR_CALCULATOR_ICON = 1014;
inline constexpr int IDC_BAR_SPARE_ICON = 1016;
inline constexpr int IDC_BAR_KEYBOARD_ICON = 1017;
inline constexpr int IDC_BAR_ACTIVITY = 1018;

// The start menu's entries: the twelve slots in slot order, then the way
// back to the shell; the task menu's thirty entries in order.
inline constexpr unsigned ID_BAR_SLOT_FIRST = 40001;
inline constexpr unsigned ID_BAR_RETURN_KESTRUM = 40013;
inline constexpr unsigned ID_BAR_TASK_FIRST = 40100;
inline constexpr int kBarTaskEntries = 30;

// --- The configuration sheet, the settings list and the power strip ---
inline constexpr int IDD_CONFIG1 = 209;
inline constexpr int IDD_CONFIG2 = 210;
inline constexpr int IDD_CONFIG3 = 211;
inline constexpr int IDR_CONFIG_TOOLBAR = 132;
inline constexpr int IDD_SETTINGS = 201;
inline constexpr int IDD_POWER_STRIP = 174;
// The sheet's toolbar and page 1's own buttons.
inline constexpr unsigned ID_CONFIG_OK = 32771;
inline constexpr unsigned ID_CONFIG_CANCEL = 32772;

// Page 1: the events, the battery and the network.
inline constexpr int IDC_CAPTURE_EVENTS = 1022;
inline constexpr int IDC_LOG_AC_POWER_ON = 1015;
inline constexpr int IDC_LOG_AC_POWER_OFF = 1016;
inline constexpr int IDC_LOG_TIME_CHANGE = 1017;
inline constexpr int IDC_LOG_TIME_ZONE_CHANGE = 1018;
inline constexpr int IDC_LOG_WAKE_UP = 1019;
inline constexpr int IDC_LOG_RS232_DETECT = 1020;
inline constexpr int IDC_LOG_SYNCHRONIZATION = 1021;
inline constexpr int IDC_BATTERY_SHUTDOWN = 1004;
inline constexpr int IDC_BATTERY_WARN = 1005;
inline constexpr int IDC_BATTERY_CHECK_SECONDS = 1006;
inline constexpr int IDC_SERVER_ADDRESS = 1028;
inline constexpr int IDC_SERVER_PORT = 1031;
inline constexpr int IDC_WIRELESS = 1025;
inline constexpr int IDC_NO_CONNECT = 1026;
inline constexpr int IDC_NO_SOUND = 1032;
inline constexpr int IDC_FULL_SCREEN_SLOT = 1027;
// The message window's position fields, x and y then x2, y2 to x7, y7.
inline constexpr int IDC_MESSAGE_POSITIONS[14] = {1023, 1024, 1029, 1030, 1041, 1042, 1043,
                                                  1044, 1045, 1046, 1047, 1048, 1049, 1050};
// Page 2: the locks.
inline constexpr int IDC_LOCK_KILL_PROCESS = 1033;
inline constexpr int IDC_LOCK_NETWORK_SETTINGS = 1034;
inline constexpr int IDC_LOCK_DATE_TIME = 1035;
inline constexpr int IDC_LOCK_POWER_STATUS = 1036;
inline constexpr int IDC_LOCK_DISPLAY_SETTINGS = 1037;
inline constexpr int IDC_RESTORE_TIME_AFTER_RESET = 1038;
inline constexpr int IDC_SOFT_RESET_WITHOUT_LOCK = 1039;
inline constexpr int IDC_LOCK_RUN_SCRIPTS = 1040;
inline constexpr int IDC_LOCK_SUSPEND = 1041;
inline constexpr int IDC_CHECK_UPDATE_ONLINE = 1042;
// Page 3: what the shell and the bar offer.
inline constexpr int IDC_SHOW_KEYBOARD_ICON = 1048;
inline constexpr int IDC_ENABLE_CLOSE_BUTTON = 1047;
inline constexpr int IDC_ENABLE_ALIGN_BUTTON = 1049;
inline constexpr int IDC_ENABLE_KILL_BUTTON = 1050;
inline constexpr int IDC_ENABLE_NETWORK_BUTTON = 1051;
inline constexpr int IDC_ENABLE_SETTINGS = 1052;
inline constexpr int IDC_ENABLE_FILE_EXPLORER = 1053;
inline constexpr int IDC_ENABLE_CALCULATOR = 1054;
inline constexpr int IDC_IE_FULL_SCREEN = 1055;

// The settings list and the power strip.
inline constexpr int IDC_APPLET_LIST = 1000;
inline constexpr int IDC_STRIP_AC_LINE = 1011;
inline constexpr int IDC_STRIP_BATTERY_FLAG = 1012;
inline constexpr int IDC_STRIP_PERCENT = 1013;
