/*
 * Loads and saves device attributes and creation times as text: a header, a counted list closed by
 * an "end" line, then appended changes. load() replays the changes over the list and remembers the
 * result in saved_. save() compares the new entries with saved_ and appends the differences, or
 * has rewrite() replace the file. known_ says whether saved_ may be trusted to match the file;
 * while it is false, save() writes the whole list.
 */
#include "storage/metadata_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

#include "storage/host_file.h"

namespace kp::storage {

namespace {

constexpr std::string_view kHeader = "kestrum-storage-metadata 1";

// "<attributes hex> <creation ticks> <key>"
bool parse_entry(std::string_view line, std::string& key, MetadataFile::Entry& e) {
  const char* p = line.data();
  const char* end = p + line.size();
  auto a = std::from_chars(p, end, e.attributes, 16);
  if (a.ec != std::errc() || a.ptr == end || *a.ptr != ' ') return false;
  auto t = std::from_chars(a.ptr + 1, end, e.creation_ticks);
  if (t.ec != std::errc() || t.ptr == end || *t.ptr != ' ' || t.ptr + 1 == end) return false;
  key.assign(t.ptr + 1, end);
  return true;
}

void write_entry(std::string& out, const std::string& key, const MetadataFile::Entry& e) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%x %llu ", static_cast<unsigned>(e.attributes),
                static_cast<unsigned long long>(e.creation_ticks));
  out += buf;
  out += key;
  out += '\n';
}

}  // namespace

MetadataFile::Entries MetadataFile::load() {
  // Reset first, so each early return below leaves the next save to write a whole list.
  known_ = false;
  saved_.clear();
  changes_ = 0;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string_view rest(text);
  // A line counts only when its end is there: the last change may have been
  // cut short.
  auto next_line = [&rest](std::string_view& line) {
    const auto nl = rest.find('\n');
    if (nl == std::string_view::npos) return false;
    line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    return true;
  };
  std::string_view line;
  if (!next_line(line) || line != kHeader) {
    std::fprintf(stderr, "storage: %s is not a metadata file; attributes start afresh\n", file_.c_str());
    return {};
  }
  Entries entries;
  bool ended = false;
  std::string key;
  Entry e;
  while (next_line(line)) {
    if (line.starts_with("end ")) {
      // The count must match the distinct keys read: "end 3" after two entries marks the list as
      // damaged, and so does a missing end line.
      ended = std::to_string(entries.size()) == line.substr(4);
      break;
    }
    if (!parse_entry(line, key, e)) break;
    entries[key] = e;
  }
  if (!ended) {
    std::fprintf(stderr, "storage: %s is damaged; attributes start afresh\n", file_.c_str());
    return {};
  }
  // The changes: "= <entry>" sets one, "- <key>" drops one.
  int changes = 0;
  while (next_line(line)) {
    if (line.starts_with("= ") && parse_entry(line.substr(2), key, e)) {
      entries[key] = e;
    } else if (line.starts_with("- ") && line.size() > 2) {
      entries.erase(std::string(line.substr(2)));
    } else {
      break;
    }
    ++changes;
  }
  // Anything after the last whole line would run into the next change: the
  // next save writes the whole list instead.
  known_ = rest.empty();
  saved_ = entries;
  changes_ = changes;
  return entries;
}

bool MetadataFile::save(const Entries& entries) {
  if (!known_) return rewrite(entries);
  std::string changes;
  int count = 0;
  // New or altered entries become "=" lines, and keys that only saved_ has become "-" lines. No
  // key gets both, so their order does not matter.
  for (const auto& [key, e] : entries) {
    auto it = saved_.find(key);
    if (it != saved_.end() && it->second == e) continue;
    changes += "= ";
    write_entry(changes, key, e);
    ++count;
  }
  for (const auto& [key, e] : saved_) {
    if (entries.count(key)) continue;
    changes += "- " + key + "\n";
    ++count;
  }
  if (count == 0) return true;
  // With 250 changes already in the file, 6 more are appended to make 256, while 7 more cause a
  // rewrite.
  if (changes_ + count > kChangesBeforeRewrite) return rewrite(entries);
  // A failed append may have left half a line behind; replacing the whole file gets rid of it.
  if (!append(changes)) return rewrite(entries);
  saved_ = entries;
  changes_ += count;
  return true;
}

bool MetadataFile::append(const std::string& changes) {
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write_all(fd, changes.data(), changes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool MetadataFile::rewrite(const Entries& entries) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, e] : entries) write_entry(text, key, e);
  text += "end " + std::to_string(entries.size()) + "\n";

  const auto temp = file_.native() + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Synced before the rename, so the new name does not come to stand for contents that have yet to
  // reach the disk.
  const bool ok = write_all(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
    ::unlink(temp.c_str());
    std::fprintf(stderr, "storage: cannot write %s\n", file_.c_str());
    // Makes the next save try the whole list again instead of appending.
    known_ = false;
    return false;
  }
  known_ = true;
  saved_ = entries;
  changes_ = 0;
  return true;
}

}  // namespace kp::storage
