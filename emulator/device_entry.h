// The door into the device library: `kdevice start` loads the library and
// calls this with the words after "start". The rest of kdevice never loads
// the platform, so that a command's round trip stays short.
#pragma once

#include <string>
#include <vector>

extern "C" int kdevice_start(const std::vector<std::string>* words);
