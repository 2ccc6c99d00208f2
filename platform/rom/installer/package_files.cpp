/*
 * Reads a cabinet from memory through libarchive and returns its files with their bytes.
 * unpack_cabinet walks the entries in order and passes each file's name through relative_name
 * before it reads the data. One refused name or failed read gives up the whole cabinet, so a
 * caller gets a full list or none.
 */
#include "rom/installer/package_files.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "base/text.h"

namespace kp::rom {

namespace {

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

// Backslashes throughout; nothing for a name that is not below the folder.
std::optional<std::u16string> relative_name(std::string_view raw) {
  std::u16string name = text::from_utf8(raw);
  for (auto& c : name)
    if (c == u'/') c = u'\\';
  // Refuses a rooted name and, by the colon, one with a drive such as C:.
  if (name.empty() || name.front() == u'\\' || name.find(u':') != std::u16string::npos) return std::nullopt;
  std::size_t start = 0;
  // start may equal the size: for "a\" the last round sees an empty part and refuses the name.
  while (start <= name.size()) {
    const auto end = name.find(u'\\', start);
    const auto part = std::u16string_view(name).substr(start, end == std::u16string::npos ? end : end - start);
    if (part.empty() || part == u"." || part == u"..") return std::nullopt;
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return name;
}

}  // namespace

std::optional<std::vector<PackageFile>> unpack_cabinet(std::string_view cabinet) {
  std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
  if (!reader) return std::nullopt;
  archive_read_support_format_cab(reader.get());
  if (archive_read_open_memory(reader.get(), cabinet.data(), cabinet.size()) != ARCHIVE_OK) return std::nullopt;
  std::vector<PackageFile> files;
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    if (archive_entry_filetype(entry) == AE_IFDIR) continue;
    const char* raw = archive_entry_pathname(entry);
    const auto name = relative_name(raw ? raw : "");
    if (!name) return std::nullopt;
    PackageFile file{*name, {}};
    char piece[16384];
    la_ssize_t got = 0;
    while ((got = archive_read_data(reader.get(), piece, sizeof piece)) > 0)
      file.bytes.append(piece, static_cast<std::size_t>(got));
    // 0 ends an entry's data; a negative count is an error.
    if (got < 0) return std::nullopt;
    files.push_back(std::move(file));
  }
  // The loop also stops on a warning or an error, so only the end of the archive counts as
  // success.
  if (status != ARCHIVE_EOF) return std::nullopt;
  return files;
}

}  // namespace kp::rom
