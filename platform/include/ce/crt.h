// The C runtime of the device: its stream functions with device paths and
// text modes, and the wide-character text functions. The streams are the
// host's FILE*: fread, fwrite, fgets, fseek, ftell, fsetpos, fgetpos, feof,
// fflush and fclose from <cstdio> apply to them unchanged.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cwchar>

#include "types.h"

// --- Streams ---
// Modes "r", "w", "a", each with an optional "+" and "b" or "t" in either
// order ("r+b", "rb+", "w+t", "at"...). Text is the default: a line feed is
// written as CR LF, and a CR before a line feed is dropped on reading.
// Returns null on failure, with the reason in GetLastError and errno.
FILE* _wfopen(const WCHAR* path, const WCHAR* mode);
// Closes the calling process's streams; returns how many it closed.
int _fcloseall();
// On a text stream characters are the device's code page (Windows-1252);
// on a binary stream they are two bytes each, little-endian.
WCHAR* fgetws(WCHAR* buffer, int count, FILE* stream);
int fputws(const WCHAR* s, FILE* stream);
int fwprintf(FILE* stream, const WCHAR* format, ...);

// --- Numbers ---
// The device's long is 32 bits: out-of-range values saturate there.
long wcstol(const WCHAR* s, WCHAR** end, int base);
unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base);
double wcstod(const WCHAR* s, WCHAR** end);
int _wtoi(const WCHAR* s);
long _wtol(const WCHAR* s);
double _wtof(const WCHAR* s);
WCHAR* _itow(int value, WCHAR* buffer, int radix);
WCHAR* _ltow(long value, WCHAR* buffer, int radix);
WCHAR* _ultow(unsigned long value, WCHAR* buffer, int radix);

// --- Wide strings ---
std::size_t wcslen(const WCHAR* s);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, std::size_t count);
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, std::size_t count);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub);
WCHAR* wcsstr(WCHAR* s, const WCHAR* sub);
const WCHAR* wcspbrk(const WCHAR* s, const WCHAR* set);
WCHAR* wcspbrk(WCHAR* s, const WCHAR* set);
std::size_t wcsspn(const WCHAR* s, const WCHAR* set);
std::size_t wcscspn(const WCHAR* s, const WCHAR* set);
// Allocated with malloc; the caller frees it.
WCHAR* _wcsdup(const WCHAR* s);
WCHAR* _wcslwr(WCHAR* s);
WCHAR* _wcsupr(WCHAR* s);
WCHAR towlower(WCHAR c);
WCHAR towupper(WCHAR c);

// --- Formatting ---
// %d %i %u %x %X %o %c %s (a WCHAR text) %S and %hs (a narrow text) %ls %p
// %e %f %g and %%, with flags (- + space 0 #), width, precision and the
// size prefixes h, l, ll and I64; * takes a width or precision argument.
// wsprintfW writes at most 1024 characters including the terminator.
int wsprintfW(WCHAR* buffer, const WCHAR* format, ...);
int wvsprintfW(WCHAR* buffer, const WCHAR* format, va_list args);
// Writes at most `count` characters including the terminator; returns the
// length written, or -1 (and a terminated, cut text) when it did not fit.
int swprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);
int vswprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);
// The older form: a text of exactly `count` characters is stored without a
// terminator and its length returned; a longer one is cut, unterminated, and
// -1 returned.
int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);
int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);
#define wsprintf wsprintfW
