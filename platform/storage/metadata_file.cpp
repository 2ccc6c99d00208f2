#include "storage/metadata_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>

#include "storage/host_file.h"

namespace kp::storage {

namespace {
constexpr std::string_view kHeader = "kestrum-storage-metadata 1";
}

MetadataFile::Entries MetadataFile::load() const {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return {};
  Entries entries;
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    std::fprintf(stderr, "storage: %s is not a metadata file; attributes start afresh\n", file_.c_str());
    return {};
  }
  bool ended = false;
  while (std::getline(in, line)) {
    if (line.rfind("end ", 0) == 0) {
      ended = std::to_string(entries.size()) == line.substr(4);
      break;
    }
    // "<attributes hex> <creation ticks> <key>"
    Entry e;
    const char* p = line.data();
    const char* end = p + line.size();
    auto a = std::from_chars(p, end, e.attributes, 16);
    if (a.ec != std::errc() || a.ptr == end || *a.ptr != ' ') break;
    auto t = std::from_chars(a.ptr + 1, end, e.creation_ticks);
    if (t.ec != std::errc() || t.ptr == end || *t.ptr != ' ' || t.ptr + 1 == end) break;
    entries[std::string(t.ptr + 1, end)] = e;
  }
  if (!ended) {
    std::fprintf(stderr, "storage: %s is damaged; attributes start afresh\n", file_.c_str());
    return {};
  }
  return entries;
}

bool MetadataFile::save(const Entries& entries) const {
  std::string text(kHeader);
  text += '\n';
  char buf[64];
  for (const auto& [key, e] : entries) {
    std::snprintf(buf, sizeof buf, "%x %llu ", static_cast<unsigned>(e.attributes),
                  static_cast<unsigned long long>(e.creation_ticks));
    text += buf;
    text += key;
    text += '\n';
  }
  text += "end " + std::to_string(entries.size()) + "\n";

  const auto temp = file_.native() + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = write_all(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
    ::unlink(temp.c_str());
    std::fprintf(stderr, "storage: cannot write %s\n", file_.c_str());
    return false;
  }
  return true;
}

}  // namespace kp::storage
