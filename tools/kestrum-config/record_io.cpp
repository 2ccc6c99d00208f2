/*
 * Loads a record file into a ConfigRecord and saves one through a temporary file. Reading takes
 * the whole file, lets RecordProblem judge the bytes and then decodes them for the caller. Writing
 * fills a new file in the target's folder, syncs it and renames it over the target, so the name
 * refers to either the old record or the complete new one. Fail puts the path in front of the
 * reason and throws it as ConfigToolError.
 */
#include "record_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "record_fields.h"
#include "text_codec.h"

namespace {

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what) {
  throw ConfigToolError(Quoted(path) + ": " + what);
}

std::string SystemError() { return std::strerror(errno); }

template <std::size_t N>
std::optional<std::string> TextProblem(std::string_view name, const RecordText<N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  // A terminator must lie inside the field: with N of 4, three units and a zero pass, four units
  // without a zero do not.
  if (n == N) return "the text " + std::string(name) + " has no end within its field";
  if (!Utf8Of(std::u16string_view(field.data(), n))) return "the text " + std::string(name) + " is not valid";
  return std::nullopt;
}

std::optional<std::string> FlagProblem(std::string_view name, LONG value) {
  if (value == 0 || value == 1) return std::nullopt;
  return "the flag " + std::string(name) + " holds " + std::to_string(value) + " rather than 0 or 1";
}

void WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // A signal may interrupt before anything is written, which is no failure. A short write is
    // continued: if 600 of 1000 bytes go out, the next round offers the other 400.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ConfigToolError("cannot write: " + SystemError());
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::optional<std::string> RecordProblem(const std::vector<unsigned char>& bytes) {
  // The size must be settled first, since the copy below fills a fixed array and would run past
  // its end.
  if (bytes.size() != ConfigRecord::kSize)
    return "it is " + std::to_string(bytes.size()) + " bytes long, a record is " + std::to_string(ConfigRecord::kSize);
  ConfigRecord::Bytes raw{};
  std::copy(bytes.begin(), bytes.end(), raw.begin());
  const ConfigRecord record = ConfigRecord::Decode(raw);
  for (const NumberField& f : NumberFields())
    if (f.kind == NumberKind::Flag)
      if (auto problem = FlagProblem(f.name, record.*f.member)) return problem;
  for (std::size_t k = 0; k < ConfigRecord::kSlotCount; ++k) {
    const AppSlot& slot = record.slots[k];
    const std::string name = "slots." + std::to_string(k + 1);
    if (auto problem = FlagProblem(name + ".kioskMode", slot.kioskMode)) return problem;
    if (auto problem = FlagProblem(name + ".hideCommandBar", slot.hideCommandBar)) return problem;
    if (auto problem = TextProblem(name + ".path", slot.path)) return problem;
  }
  if (auto problem = TextProblem("serverAddress", record.serverAddress)) return problem;
  if (auto problem = TextProblem("password", record.password)) return problem;
  for (std::size_t j = 0; j < ConfigRecord::kHardwareButtonCount; ++j)
    if (auto problem = TextProblem("hardwareButtons." + std::to_string(j + 1), record.hardwareButtons[j]))
      return problem;
  return std::nullopt;
}

ConfigRecord ReadRecord(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) Fail(path, "is a folder, not a record");
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot be read: " + SystemError());
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) Fail(path, "cannot be read");
  if (auto problem = RecordProblem(bytes)) Fail(path, "is not a Kestrum configuration record: " + *problem);
  ConfigRecord::Bytes raw{};
  std::copy(bytes.begin(), bytes.end(), raw.begin());
  return ConfigRecord::Decode(raw);
}

void WriteRecord(const std::filesystem::path& path, const ConfigRecord& record) {
  // The temporary file, named `.kestrum.dat.` and six characters for kestrum.dat, sits beside the
  // target because rename cannot move a file across file systems.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Fail(path, "cannot be written: " + SystemError());
  try {
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &existing) == 0) {
      // mkstemp created the file for its owner only, so the old file's permission bits are carried
      // over.
      mode = existing.st_mode & 07777;
    } else {
      // umask has no form that only reads, so the mask is set to 0 and put back at once. With a
      // mask of 022 a new record gets 0644.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    const auto bytes = record.Encode();
    WriteAll(fd, bytes.data(), bytes.size());
    // The data must be on disk before the rename, or a crash could leave the record's name on an
    // incomplete file.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) throw ConfigToolError(SystemError());
    if (::close(fd) != 0) {
      ::unlink(temp.c_str());
      Fail(path, "cannot be written: " + SystemError());
    }
  } catch (const ConfigToolError& e) {
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(path, std::string("cannot be written: ") + e.what());
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Saved before unlink, which may change errno.
    const std::string why = SystemError();
    ::unlink(temp.c_str());
    Fail(path, "cannot be written: " + why);
  }
  // The rename itself reaches the disk with the folder.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}
