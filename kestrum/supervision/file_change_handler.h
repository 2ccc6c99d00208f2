// Every file change on the device that the shell hears of while its update
// watch is on: the session watch's sign of activity, and the update
// installer's arrivals in its drop and staging folders.
#pragma once

#include "ce/storage.h"

class CLauncherDlg;

void OnFileChange(CLauncherDlg& launcher, const FILECHANGENOTIFY& change);
