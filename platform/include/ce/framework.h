// The application framework: an application object, window and dialog
// objects with message maps and data exchange, the controls' wrappers,
// menus, the command bar, property sheets, worker threads, file operations
// that throw, and a time value. Include this header to have all of it.
#pragma once

#include "ce/afx/c_button.h"
#include "ce/afx/c_ce_command_bar.h"
#include "ce/afx/c_data_exchange.h"
#include "ce/afx/c_dialog.h"
#include "ce/afx/c_edit.h"
#include "ce/afx/c_file.h"
#include "ce/afx/c_header_ctrl.h"
#include "ce/afx/c_image_list.h"
#include "ce/afx/c_list_ctrl.h"
#include "ce/afx/c_menu.h"
#include "ce/afx/c_message_map.h"
#include "ce/afx/c_property_page.h"
#include "ce/afx/c_property_sheet.h"
#include "ce/afx/c_static.h"
#include "ce/afx/c_string.h"
#include "ce/afx/c_time.h"
#include "ce/afx/c_tool_bar.h"
#include "ce/afx/c_tree_ctrl.h"
#include "ce/afx/c_win_app.h"
#include "ce/afx/c_win_thread.h"
#include "ce/afx/c_wnd.h"
