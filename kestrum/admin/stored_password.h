// The record's password field, which holds the administrator password only
// as its hash.
#pragma once

#include <string>
#include <string_view>

#include "common/config_record.h"

// A password still kept in the clear (a prepared copy, a record from before
// the hashing) is hashed at once: in `record`, and in the file when the
// file holds it. Returns the field's text as the gate compares against it.
std::u16string SecureStoredPassword(std::u16string_view installRoot, ConfigRecord& record);

// Saves the hash of `newPassword` as the record's password, by the
// read-modify-write of every writer. FALSE, with the file unchanged, when the
// hash could not be made or the file not written.
BOOL StoreNewPassword(std::u16string_view installRoot, ConfigRecord& record, std::u16string_view newPassword);
