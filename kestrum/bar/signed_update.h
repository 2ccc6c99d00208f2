// With the installation's update key set, a new main program in the update
// folder is swapped in only when the update's signature covers it as it is.
#pragma once

#include <string_view>

bool MainProgramUpdateAccepted(std::u16string_view installRoot);
