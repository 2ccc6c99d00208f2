// What the shell checks about its own installation at every start, before
// it shows anything: the configuration record and the reset block are loaded
// (created on the first start).
#pragma once

#include <string_view>

#include "common/config_file.h"

StartUpLoad RunSelfInstallationCheck(std::u16string_view installRoot, ConfigRecord& config, ResetBlock& block);
