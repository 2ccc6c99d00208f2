// The C runtime's stream functions with device paths.
#include <cerrno>
#include <cstdarg>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/text.h"
#include "ce/crt.h"
#include "kernel/kernel.h"
#include "storage/storage.h"
#include "storage/wide_format.h"

using kp::kernel::current_kernel;
using kp::kernel::current_process;
using kp::kernel::set_last_error;
using kp::storage::FileSystem;
using kp::storage::Storage;
using kp::storage::Stream;
namespace text = kp::text;

namespace {

struct StreamMode {
  kp::storage::OpenFile::Mode mode;
  FileSystem::Disposition disposition = FileSystem::Disposition::OpenExisting;
  bool text = true;
};

// The first letter fixes the access and the disposition; after it come at most one '+' and one of
// 'b' or 't', in either order. "r+b" and "rb+" therefore mean the same, while "rbt" and "r++" are
// refused. On false, `out` may already be partly filled.
bool parse_mode(std::u16string_view m, StreamMode& out) {
  if (m.empty()) return false;
  switch (m[0]) {
    case u'r':
      out.mode.read = true;
      out.disposition = FileSystem::Disposition::OpenExisting;
      break;
    case u'w':
      out.mode.write = true;
      out.disposition = FileSystem::Disposition::CreateAlways;
      break;
    case u'a':
      out.mode.write = true;
      out.mode.append = true;
      out.disposition = FileSystem::Disposition::OpenAlways;
      break;
    default:
      return false;
  }
  bool plus = false, kind = false;
  for (char16_t c : m.substr(1)) {
    if (c == u'+' && !plus) {
      plus = true;
      // '+' adds the missing direction but leaves the disposition and the append flag of the first
      // letter, so "r+" still opens with OpenExisting and "w+" with CreateAlways.
      out.mode.read = out.mode.write = true;
    } else if ((c == u'b' || c == u't') && !kind) {
      kind = true;
      out.text = c == u't';
    } else {
      return false;
    }
  }
  return true;
}

// Several device errors share one errno value, and a code not listed here reads as EIO.
int errno_for(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEVICE_NOT_AVAILABLE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_DISK_FULL:
      return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    default:
      return EIO;
  }
}

// Sets both the device's last error and errno, since a program may look at either, and returns
// null so that a caller can end with `return fail(e)`.
FILE* fail(DWORD error) {
  set_last_error(error);
  errno = errno_for(error);
  return nullptr;
}

// Host streams that are not the device's (stdout, stderr) count as text.
bool is_text(FILE* stream) {
  // Looks the kernel and the storage service up in their null-returning forms, so a stream can be
  // classified even when neither exists; it then counts as text.
  auto* k = kp::kernel::current_kernel_or_null();
  Storage* s = k ? k->find_service<Storage>() : nullptr;
  Stream* device = s ? s->streams().find(stream) : nullptr;
  return !device || device->text();
}

// Binary streams get each WCHAR as two bytes, low byte first: U+0416 is written as 16 04. The
// result is 0 when every byte was taken, which includes an empty text, and -1 on a short write.
int write_wide(std::u16string_view s, FILE* stream) {
  std::string bytes;
  if (is_text(stream)) {
    bytes = text::to_codepage(s);
  } else {
    bytes.reserve(s.size() * 2);
    for (char16_t c : s) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() ? 0 : -1;
}

}  // namespace

FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
  StreamMode m;
  if (!path || !mode || !parse_mode(text::view(mode), m)) return fail(ERROR_INVALID_PARAMETER);
  Storage& storage = current_kernel().service<Storage>();
  std::unique_ptr<kp::storage::OpenFile> file;
  if (DWORD e = storage.files().open(text::view(path), m.mode, m.disposition, file)) return fail(e);
  auto* p = current_process();
  // Without a current process there is no per-process list to give the stream, so null goes in its
  // place.
  FILE* f = Stream::create(std::move(file), m.text, storage.streams(),
                           p ? &p->local<kp::storage::ProcessStreams>() : nullptr);
  if (!f) return fail(ERROR_NOT_ENOUGH_MEMORY);
  return f;
}

int _fcloseall() {
  auto* p = current_process();
  if (!p) return 0;
  auto& mine = p->local<kp::storage::ProcessStreams>();
  // Walks a copy of the set, so the loop does not depend on mine.open staying unchanged while
  // fclose runs. Streams of other processes are not in this list and stay open.
  const std::vector<Stream*> open(mine.open.begin(), mine.open.end());
  for (Stream* s : open) std::fclose(s->file());
  return static_cast<int>(open.size());
}

WCHAR* fgetws(WCHAR* buffer, int count, FILE* stream) {
  if (!buffer || count <= 0 || !stream) {
    errno = EINVAL;
    return nullptr;
  }
  const bool text_mode = is_text(stream);
  int n = 0;
  // One place is kept back for the terminator. A newline ends the line and is stored with it.
  while (n < count - 1) {
    const int b = std::fgetc(stream);
    if (b == EOF) break;
    char16_t c;
    if (text_mode) {
      // In text mode one byte makes one character.
      c = text::from_codepage(static_cast<unsigned char>(b));
    } else {
      const int high = std::fgetc(stream);
      if (high == EOF) break;
      // In binary mode the low byte comes first, matching write_wide: the bytes 41 00 0A 00 read
      // as "A" and a newline. A single byte left at the end of the stream makes no character and
      // is dropped.
      c = static_cast<char16_t>(b | (high << 8));
    }
    buffer[n++] = c;
    if (c == u'\n') break;
  }
  // When nothing could be read the buffer keeps its old contents and the caller gets null.
  if (n == 0) return nullptr;
  buffer[n] = 0;
  return buffer;
}

int fputws(const WCHAR* s, FILE* stream) {
  if (!s || !stream) {
    errno = EINVAL;
    return -1;
  }
  return write_wide(text::view(s), stream);
}

int fwprintf(FILE* stream, const WCHAR* format, ...) {
  if (!stream || !format) {
    errno = EINVAL;
    return -1;
  }
  va_list args;
  va_start(args, format);
  const std::u16string out = kp::storage::format_wide(format, args);
  va_end(args);
  // The count is in WCHARs, not in bytes written: "ab" on a binary stream writes four bytes and
  // returns 2.
  return write_wide(out, stream) == 0 ? static_cast<int>(out.size()) : -1;
}
