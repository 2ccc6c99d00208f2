// The administrator password as the record keeps it: a salted, slow hash in
// libsodium's self-describing Argon2id text, which fits the record's
// 99-character field. A record from before the hashing (a prepared copy,
// an older installation) still holds the password itself; it is recognised
// and checked as such until it is rewritten.
#pragma once

#include <string>
#include <string_view>

// The stored form of `password`; empty when the hash could not be made
// (libsodium could not start or had no memory).
std::u16string HashPassword(std::u16string_view password);

// Whether `stored` is a hash made by HashPassword rather than a password
// kept in the clear.
bool IsPasswordHash(std::u16string_view stored);

// Whether `typed` is the password that `stored` holds, hashed or in the
// clear; the comparison takes the same time wherever the texts differ.
bool PasswordMatches(std::u16string_view typed, std::u16string_view stored);
