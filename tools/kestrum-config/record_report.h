// What `show` prints: every field by its name, the slots as a table, and the
// password only as "set" or "not set".
#pragma once

#include <string>

#include "common/config_record.h"

std::string RecordListing(const ConfigRecord& record);
std::string RecordJson(const ConfigRecord& record);
