/*
 * Gives device paths the file semantics of the device while the data lives in host files. A public
 * call turns its path into a Location through the namespace, checks it against attributes, ROM
 * files, running modules and open streams, then changes the host file system, then the in-memory
 * FileNode index, and finally raises a change event. That order matters: a host call that fails
 * returns before the index entry is touched. Open streams are counted by folded device path from
 * open until closing, and those counts decide what may be deleted, moved or replaced. The
 * reconcile methods work the other way, bringing the index up to date with what the host folders
 * hold.
 */
#include "storage/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/text.h"
#include "kernel/kernel.h"
#include "storage/host_file.h"
#include "storage/wildcard.h"

namespace kp::storage {

namespace {

// set_attributes masks its input with these bits. Other bits are dropped without an error, so
// FILE_ATTRIBUTE_DIRECTORY can't be planted on a file and FILE_ATTRIBUTE_NORMAL is stored as zero.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;

// Both arguments must already be folded, since the comparison is exact. The folder itself does not
// count as being below itself.
bool starts_with_folder(const std::u16string& folded_path, const std::u16string& folded_folder) {
  // The separator check keeps siblings apart: with folder "\docs", "\docs\a.txt" matches, while
  // "\docs2\a.txt" shares the first five characters but has '2' where the backslash must be.
  return folded_path.size() > folded_folder.size() &&
         folded_path.compare(0, folded_folder.size(), folded_folder) == 0 && folded_path[folded_folder.size()] == u'\\';
}

// Whether `node` is `ancestor` or lies below it.
bool within(const FileNode* node, const FileNode* ancestor) {
  // The walk begins at `node` itself, so a node is within itself, and a null node gives false.
  for (; node; node = node->parent)
    if (node == ancestor) return true;
  return false;
}

// Looks at the node and everything below it, stopping at the first hit. Callers that detach the
// node must ask beforehand, as the answer is read from the tree being removed.
bool any_metadata(FileNode& node) {
  if (node.has_metadata) return true;
  for (auto& [key, child] : node.children)
    if (any_metadata(*child)) return true;
  return false;
}

}  // namespace

FileSystem::FileSystem(kernel::Kernel& kernel, DeviceNamespace& names, ChangeNotifier& notifier,
                       std::function<void()> metadata_changed)
    : kernel_(kernel), names_(names), notifier_(notifier), metadata_changed_(std::move(metadata_changed)) {}

// The OpenFile objects belong to whoever opened them and can outlive this object, so each one
// still registered is told here. The loop walks files_ directly, so orphan must not lead back into
// closing, which erases from that set.
FileSystem::~FileSystem() {
  for (OpenFile* f : files_) f->orphan();
}

// --- Helpers ---

DWORD FileSystem::locate(std::u16string_view text, Location& out, std::u16string* written_leaf) {
  DWORD error = ERROR_SUCCESS;
  auto parsed = DevicePath::parse(text, error);
  if (!parsed) return error;
  // Hands back the last component as the caller spelled it. move needs this spelling for the new
  // name, because a path that differs only in case finds the existing node.
  if (written_leaf) *written_leaf = parsed->leaf();
  return names_.locate(*parsed, out);
}

// Asks the kernel about the exact path first. With `tree` it also looks for a process that has not
// ended and whose module lies below the folder; both sides are folded, so case does not matter.
bool FileSystem::module_busy(const std::u16string& device_path, bool tree) const {
  if (kernel_.module_file_in_use(device_path)) return true;
  if (!tree) return false;
  const auto folder = text::folded(device_path);
  for (const auto& p : kernel_.processes())
    if (!p->ended() && starts_with_folder(text::folded(p->module_path()), folder)) return true;
  return false;
}

// With `writers_only`, streams that only read are ignored; that form answers whether size and time
// in the index may lag behind the host file. Without it, any open stream makes the path busy.
bool FileSystem::open_busy(const std::u16string& device_path, bool tree, bool writers_only) const {
  const auto key = text::folded(device_path);
  auto counts = [&](const OpenCount& c) { return writers_only ? c.writers > 0 : c.opens > 0; };
  if (auto it = open_.find(key); it != open_.end() && counts(it->second)) return true;
  if (!tree) return false;
  // Keys that begin with `key` sit together in the ordered map, so the walk can stop at the first
  // one that does not. That range can also hold siblings such as "\docs2" for "\docs", which
  // starts_with_folder filters out.
  for (auto it = open_.upper_bound(key); it != open_.end() && it->first.compare(0, key.size(), key) == 0; ++it)
    if (starts_with_folder(it->first, key) && counts(it->second)) return true;
  return false;
}

void FileSystem::set_rom_files(const std::vector<std::u16string_view>& device_paths) {
  // The new list replaces the old one entirely. Paths are folded on the way in because rom_bound
  // looks them up folded.
  rom_files_.clear();
  for (auto p : device_paths) rom_files_.insert(text::folded(p));
}

bool FileSystem::rom_bound(std::u16string_view device_path, bool tree) const {
  if (rom_files_.empty()) return false;
  const auto key = text::folded(device_path);
  if (rom_files_.count(key)) return true;
  if (!tree) return false;
  // Same ordered range walk as in open_busy: a folder is bound as soon as one ROM file lies below
  // it.
  for (auto it = rom_files_.upper_bound(key); it != rom_files_.end() && it->compare(0, key.size(), key) == 0; ++it)
    if (starts_with_folder(*it, key)) return true;
  return false;
}

std::uint64_t FileSystem::now_ticks() const { return kernel_.wall_ticks(); }

// Host modification times carry device time. The nanoseconds below the
// device's 100 ns tick count writes, so every version of a file has its own
// identity even while simulated time stands still.
std::int64_t FileSystem::stamp_ns() {
  // The added part runs from 0 to 99 ns and so stays under one 100 ns tick: a stamp with serial
  // 207 adds 7 ns, and the device still reads the same tick count.
  return host_ns_from_ticks(now_ticks()) + static_cast<std::int64_t>(stamp_serial_++ % 100);
}

// The card's root has a fixed set of attributes, whatever its node says. A file with no bits set
// is reported as FILE_ATTRIBUTE_NORMAL, which is why zero can be stored for it; a folder always
// carries the directory bit instead.
DWORD FileSystem::attributes_of(const FileNode& node, bool card_root) {
  if (card_root) return FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
  if (node.directory) return FILE_ATTRIBUTE_DIRECTORY | node.attributes;
  return node.attributes ? node.attributes : FILE_ATTRIBUTE_NORMAL;
}

// `host` is only looked at when `fresh` is set, so callers may pass an empty path otherwise. If
// the host file cannot be examined, size and time fall back to the values in the index.
WIN32_FIND_DATAW FileSystem::describe_node(const FileNode& node, const std::filesystem::path& host, bool card_root,
                                           bool fresh) const {
  WIN32_FIND_DATAW d{};
  d.dwFileAttributes = attributes_of(node, card_root);
  // The index knows size and time of everything the platform wrote; only a
  // file being written through an open stream has moved on since.
  const auto st = fresh ? host_stat(host) : std::nullopt;
  const std::uint64_t size = node.directory ? 0 : (st ? st->size : node.known_size);
  const std::uint64_t written = ticks_from_host_ns(st ? st->mtime_ns : node.known_mtime_ns);
  // 64-bit values are split into two halves here, for times as for sizes. A file of 5368709120
  // bytes (0x140000000) gives nFileSizeHigh 1 and nFileSizeLow 0x40000000.
  d.ftCreationTime = FILETIME{static_cast<DWORD>(node.creation_ticks), static_cast<DWORD>(node.creation_ticks >> 32)};
  d.ftLastWriteTime = FILETIME{static_cast<DWORD>(written), static_cast<DWORD>(written >> 32)};
  // No separate access time is kept, so the time of last writing stands in for it.
  d.ftLastAccessTime = d.ftLastWriteTime;
  d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d.nFileSizeLow = static_cast<DWORD>(size);
  // The card's root is listed under the card's name, not under the name in its node.
  text::copy_to(d.cFileName, MAX_PATH, card_root ? std::u16string(DeviceNamespace::kCardName) : node.name);
  return d;
}

// With a node, the event carries attributes, time and size read fresh from the host, so the host
// file must already be in its new state and `host` must be its present path. With a null node, as
// after a removal, those fields keep the event's defaults.
void FileSystem::raise(LONG id, const std::u16string& path, const FileNode* node, const std::filesystem::path& host,
                       const std::u16string& new_path) {
  ChangeNotifier::Event e;
  e.id = id;
  e.path = path;
  e.new_path = new_path;
  if (node) {
    const auto d = describe_node(*node, host, false, true);
    e.attributes = d.dwFileAttributes;
    e.write_ticks =
        (static_cast<std::uint64_t>(d.ftLastWriteTime.dwHighDateTime) << 32) | d.ftLastWriteTime.dwLowDateTime;
    e.size = (static_cast<std::uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
  }
  notifier_.raise(e);
}

// Announces a folder before its contents, so a listener hears of a parent ahead of its children.
void FileSystem::raise_tree(LONG file_event, LONG folder_event, Volume& volume, FileNode& node) {
  raise(node.directory ? folder_event : file_event, volume.device_path(node), &node, volume.host_path(node));
  if (node.directory)
    for (auto& [key, child] : node.children) raise_tree(file_event, folder_event, volume, *child);
}

// --- Searching and attributes ---

DWORD FileSystem::find(std::u16string_view pattern, std::vector<WIN32_FIND_DATAW>& out) {
  out.clear();
  DWORD error = ERROR_SUCCESS;
  // Wildcards are accepted in the last component only. This is why find parses for itself instead
  // of going through the locate helper, which uses the default parsing.
  auto parsed = DevicePath::parse(pattern, error, DevicePath::Wildcards::InLastComponent);
  if (!parsed) return error;
  if (parsed->is_root() || parsed->trailing_separator()) return ERROR_FILE_NOT_FOUND;
  Location loc;
  if (DWORD e = names_.locate(*parsed, loc)) return e;

  // A plain name gives at most one result, and this is the branch where the card's own root can be
  // the node found.
  if (!parsed->leaf_has_wildcards()) {
    if (!loc.node) return ERROR_FILE_NOT_FOUND;
    // The host file is looked at only while a writer has it open; a file
    // searched for twice a second is otherwise answered from the index alone.
    const bool fresh = !open_.empty() && open_busy(loc.device_path(), false, true);
    out.push_back(describe_node(*loc.node, fresh ? loc.volume->host_path(*loc.node) : std::filesystem::path(),
                                loc.mount_point, fresh));
    return ERROR_SUCCESS;
  }

  const Wildcard wildcard(parsed->leaf());
  const bool in_root = loc.folder == &names_.ram().root();
  const auto folder_host = loc.volume->host_path(*loc.folder).native() + "/";
  const auto folder_device = loc.volume->device_path(*loc.folder);
  const auto& prefix = wildcard.folded_prefix();
  const auto& children = loc.folder->children;
  // Children are ordered by folded name, so only names that start with the pattern's fixed prefix
  // are visited. With the prefix "ab" the walk starts at the first key not below "ab" and ends at
  // the first key that does not begin with it.
  for (auto it = children.lower_bound(prefix); it != children.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it) {
    // In the root the card's name is reserved for the mounted card, so an ordinary RAM entry of
    // that name is never listed.
    if (in_root && DeviceNamespace::is_card_name(it->first)) continue;
    if (!wildcard.matches_folded(it->first)) continue;
    const FileNode& n = *it->second;
    const bool fresh = !open_.empty() && open_busy(join_device_path(folder_device, n.name), false, true);
    out.push_back(describe_node(
        n, fresh ? std::filesystem::path(folder_host + text::to_utf8(n.name)) : std::filesystem::path(), false, fresh));
  }
  // The card's root is not a child of the RAM root, so it has to be added to a root listing by
  // hand, and only while a card is inserted.
  if (in_root && names_.card_inserted() && wildcard.matches(DeviceNamespace::kCardName)) {
    auto d = describe_node(names_.card().root(), names_.card().host_root(), true, false);
    const auto key = text::folded(DeviceNamespace::kCardName);
    // Finds the first result whose folded name sorts after the card's, which keeps the listing in
    // the same order as the index walk. If there is none, the card goes at the end.
    auto at = std::find_if(out.begin(), out.end(),
                           [&](const WIN32_FIND_DATAW& e) { return text::folded(text::view(e.cFileName)) > key; });
    out.insert(at, d);
  }
  // A pattern that matches nothing is an error, not an empty success.
  return out.empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

DWORD FileSystem::describe(std::u16string_view path, WIN32_FIND_DATAW& out) {
  Location loc;
  if (DWORD e = locate(path, loc)) return e;
  // A trailing separator asks for a folder, so "\a.txt\" does not find the file "\a.txt".
  if (!loc.node || (loc.trailing_separator && !loc.node->directory)) return ERROR_FILE_NOT_FOUND;
  out = describe_node(*loc.node, loc.volume->host_path(*loc.node), loc.mount_point, true);
  return ERROR_SUCCESS;
}

DWORD FileSystem::get_attributes(std::u16string_view path, DWORD& attributes) {
  WIN32_FIND_DATAW d;
  if (DWORD e = describe(path, d)) return e;
  attributes = d.dwFileAttributes;
  return ERROR_SUCCESS;
}

DWORD FileSystem::set_attributes(std::u16string_view path, DWORD attributes) {
  Location loc;
  if (DWORD e = locate(path, loc)) return e;
  if (loc.mount_point || loc.is_volume_root()) return ERROR_ACCESS_DENIED;
  if (!loc.node || (loc.trailing_separator && !loc.node->directory)) return ERROR_FILE_NOT_FOUND;
  if (rom_bound(loc.device_path(), false)) return ERROR_ACCESS_DENIED;
  // The power cut is asked after every refusal, so a call that is turned down never gets this far.
  // The other device-side changes keep the same order.
  if (!power_cut_.take_write()) return ERROR_NOT_READY;
  // The new bits replace the old ones. Setting FILE_ATTRIBUTE_NORMAL leaves zero here, which
  // attributes_of reports as FILE_ATTRIBUTE_NORMAL again for a file.
  loc.node->attributes = attributes & kSettableAttributes;
  loc.node->has_metadata = true;
  metadata_changed_();
  raise(SHCNE_ATTRIBUTES, loc.device_path(), loc.node, loc.host_path());
  return ERROR_SUCCESS;
}

DWORD FileSystem::resolve_file(std::u16string_view path, std::filesystem::path& host, std::u16string& device_path) {
  Location loc;
  if (DWORD e = locate(path, loc)) return e;
  // Folders count as not found too, since callers want a regular file they can open on the host.
  if (!loc.node || loc.node->directory || loc.trailing_separator) return ERROR_FILE_NOT_FOUND;
  host = loc.host_path();
  device_path = loc.device_path();
  return ERROR_SUCCESS;
}

// --- Folders ---

DWORD FileSystem::create_directory(std::u16string_view path) {
  Location loc;
  if (DWORD e = locate(path, loc)) return e;
  if (loc.is_volume_root() || loc.node) return ERROR_ALREADY_EXISTS;
  // Reached when the path is the mount point but no node stands behind it; the reserved name
  // cannot be taken by an ordinary folder.
  if (loc.mount_point) return ERROR_ACCESS_DENIED;
  const auto host = loc.host_path();
  if (!power_cut_.take_write()) return ERROR_NOT_READY;
  // The host folder comes first. If mkdir fails, the index has not been touched and still agrees
  // with the host.
  if (::mkdir(host.c_str(), 0755) != 0) return error_from_errno(errno);
  auto node = std::make_unique<FileNode>();
  node->name = loc.name;
  node->directory = true;
  node->creation_ticks = now_ticks();
  node->has_metadata = true;
  if (auto st = host_stat(host)) node->known_mtime_ns = st->mtime_ns;
  FileNode& added = Volume::insert(*loc.folder, std::move(node));
  metadata_changed_();
  raise(SHCNE_MKDIR, loc.volume->device_path(added), &added, host);
  return ERROR_SUCCESS;
}

DWORD FileSystem::remove_directory(std::u16string_view path) {
  Location loc;
  if (DWORD e = locate(path, loc)) return e;
  if (loc.mount_point || loc.is_volume_root()) return ERROR_ACCESS_DENIED;
  if (!loc.node) return ERROR_FILE_NOT_FOUND;
  if (!loc.node->directory) return ERROR_DIRECTORY;
  // This looks at the index only. The host folder may hold entries the index does not list; rmdir
  // then fails and the node stays.
  if (!loc.node->children.empty()) return ERROR_DIR_NOT_EMPTY;
  if (loc.node->attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  const auto host = loc.host_path();
  // Path and metadata flag are copied out before the detach below. Its result, the owning pointer,
  // is dropped there, so the node is gone afterwards.
  const auto device_path = loc.device_path();
  if (!power_cut_.take_write()) return ERROR_NOT_READY;
  if (::rmdir(host.c_str()) != 0) return error_from_errno(errno);
  const bool had_metadata = loc.node->has_metadata;
  Volume::detach(*loc.node);
  if (had_metadata) metadata_changed_();
  raise(SHCNE_RMDIR, device_path, nullptr, {});
  return ERROR_SUCCESS;
}

// --- Files ---

DWORD FileSystem::delete_file(std::u16string_view path) {
  Location loc;
  if (DWORD e = locate(path, loc)) return e;
  if (loc.mount_point || loc.is_volume_root()) return ERROR_ACCESS_DENIED;
  if (!loc.node) return ERROR_FILE_NOT_FOUND;
  if (loc.node->directory || loc.trailing_separator) return ERROR_ACCESS_DENIED;
  if (loc.node->attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  const auto device_path = loc.device_path();
  if (rom_bound(device_path, false)) return ERROR_ACCESS_DENIED;
  // A single open stream is enough to refuse, even one that only reads.
  if (module_busy(device_path, false) || open_busy(device_path, false)) return ERROR_SHARING_VIOLATION;
  const auto host = loc.host_path();
  if (!power_cut_.take_write()) return ERROR_NOT_READY;
  if (::unlink(host.c_str()) != 0) return error_from_errno(errno);
  // Read while the node still exists, because the event is raised after it has been detached and
  // freed.
  const DWORD attributes = attributes_of(*loc.node, false);
  const bool had_metadata = loc.node->has_metadata;
  Volume::detach(*loc.node);
  if (had_metadata) metadata_changed_();
  ChangeNotifier::Event e;
  e.id = SHCNE_DELETE;
  e.path = device_path;
  e.attributes = attributes;
  notifier_.raise(e);
  return ERROR_SUCCESS;
}

// Serves files and folders, for a rename in place as well as a move to another folder or volume.
// An existing target is refused, unless it is the source itself under another spelling.
DWORD FileSystem::move(std::u16string_view from, std::u16string_view to) {
  Location src, dst;
  std::u16string new_name;
  if (DWORD e = locate(from, src)) return e;
  if (src.mount_point || src.is_volume_root()) return ERROR_ACCESS_DENIED;
  if (!src.node || (src.trailing_separator && !src.node->directory)) return ERROR_FILE_NOT_FOUND;
  if (DWORD e = locate(to, dst, &new_name)) return e;
  if (dst.mount_point || dst.is_volume_root()) return ERROR_ACCESS_DENIED;
  // Renaming "\notes.txt" to "\NOTES.TXT" finds the same node on both sides. That is a change of
  // case and goes on; any other node at the target is a collision.
  if (dst.node && dst.node != src.node) return ERROR_ALREADY_EXISTS;
  const bool folder = src.node->directory;
  if (dst.trailing_separator && !folder) return ERROR_INVALID_NAME;
  // A folder cannot move into itself.
  if (folder && dst.node != src.node && within(dst.folder, src.node)) return ERROR_ACCESS_DENIED;
  // Same entry and same spelling: nothing to do. This comes before the busy checks, so it succeeds
  // even while the file is open.
  if (dst.node == src.node && src.node->name == new_name) return ERROR_SUCCESS;

  const auto old_path = src.device_path();
  if (rom_bound(old_path, folder)) return ERROR_ACCESS_DENIED;
  if (module_busy(old_path, folder) || open_busy(old_path, folder)) return ERROR_SHARING_VIOLATION;
  const auto src_host = src.host_path();
  const auto dst_host = dst.volume->host_path(*dst.folder) / text::to_utf8(new_name);
  if (!power_cut_.take_write()) return ERROR_NOT_READY;
  // RENAME_NOREPLACE makes the host refuse a target name that exists on disk but is not in the
  // index.
  if (::renameat2(AT_FDCWD, src_host.c_str(), AT_FDCWD, dst_host.c_str(), RENAME_NOREPLACE) != 0) {
    // These two codes are what a kernel or host file system without support for the flag returns,
    // so the plain rename is tried instead.
    if (errno == EINVAL || errno == ENOSYS) {
      if (::rename(src_host.c_str(), dst_host.c_str()) != 0) return error_from_errno(errno);
    } else if (errno == EXDEV && !folder) {
      // Another host file system: copy whole, then let go of the original.
      const int in = ::open(src_host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (in < 0) return error_from_errno(errno);
      const auto st = host_stat_fd(in);
      // The modification time goes along with the bytes, so the size and time already in the node
      // still describe the file in its new place.
      const DWORD e = copy_host_file(in, dst_host.parent_path(), dst_host, st ? st->mtime_ns : stamp_ns());
      ::close(in);
      // A failed copy returns before the original is unlinked, so the source stays where it was.
      if (e) return e;
      ::unlink(src_host.c_str());
    } else if (errno == EXDEV) {
      // Only single files are carried across host file systems; a folder would need its whole tree
      // copied.
      return ERROR_NOT_SAME_DEVICE;
    } else {
      return error_from_errno(errno);
    }
  }
  // detach hands over ownership, so the node moves with all its children, and `src.node` stays
  // valid until the insert. The name is set first because insert gets no separate key and has only
  // the node to go by.
  auto node = Volume::detach(*src.node);
  node->name = new_name;
  FileNode& moved = Volume::insert(*dst.folder, std::move(node));
  // A folder without metadata of its own still counts when something below it has some, since the
  // paths of those entries change too.
  if (any_metadata(moved)) metadata_changed_();
  raise(folder ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM, old_path, &moved, dst_host, dst.volume->device_path(moved));
  return ERROR_SUCCESS;
}

// Copies `in` to a temporary file beside the target and renames it into place, replacing what is
// there. The caller keeps ownership of `in`. On failure the temporary file is unlinked and the
// target is left as it was.
DWORD FileSystem::copy_host_file(int in, const std::filesystem::path& folder_host, const std::filesystem::path& target,
                                 std::int64_t mtime_ns) {
  // The temporary file must share the target's folder, because a rename is only atomic within one
  // file system. reconcile_folder skips names of this kind, so a half-written copy does not show
  // up on the device.
  const auto temp = folder_host / Volume::temp_name(++temp_serial_);
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return error_from_errno(errno);
  DWORD error = ERROR_SUCCESS;
  char buf[64 * 1024];
  off_t at = 0;
  for (;;) {
    // Reads by explicit offset, so the file position of `in` neither matters nor changes. With
    // full reads, a file of 150000 bytes arrives as 65536, 65536 and 18928 bytes, and then 0 ends
    // the loop.
    const ssize_t n = ::pread(in, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = error_from_errno(errno);
      break;
    }
    if (n == 0) break;
    if (!write_all(out, buf, static_cast<std::size_t>(n))) {
      error = error_from_errno(errno);
      break;
    }
    at += n;
  }
  if (!error) {
    // Set after the last write, which would otherwise move the time, and before the sync, so that
    // it is covered by it.
    set_host_mtime(out, mtime_ns);
    // The new content is on disk before it takes the old one's place, so a
    // crash at any moment leaves one of the two whole.
    if (::fsync(out) != 0) error = error_from_errno(errno);
  }
  ::close(out);
  if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = error_from_errno(errno);
  // errno has been turned into `error` by now, so the unlink cannot disturb the code that is
  // returned.
  if (error) ::unlink(temp.c_str());
  return error;
}

DWORD FileSystem::copy(std::u16string_view from, std::u16string_view to, bool fail_if_exists) {
  Location src, dst;
  if (DWORD e = locate(from, src)) return e;
  if (!src.node) return ERROR_FILE_NOT_FOUND;
  if (src.node->directory || src.trailing_separator) return ERROR_ACCESS_DENIED;
  if (DWORD e = locate(to, dst)) return e;
  if (dst.mount_point || dst.trailing_separator || (dst.node && dst.node->directory)) return ERROR_ACCESS_DENIED;
  if (dst.node) {
    // Checked ahead of the self-copy test: copying a file onto itself gives ERROR_FILE_EXISTS with
    // `fail_if_exists` and ERROR_SHARING_VIOLATION without it.
    if (fail_if_exists) return ERROR_FILE_EXISTS;
    if (dst.node == src.node) return ERROR_SHARING_VIOLATION;
    if (dst.node->attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  }
  const auto src_path = src.device_path();
  const auto dst_path = dst.device_path();
  // Only the target is held against the ROM list; a ROM file may be the source of a copy.
  if (rom_bound(dst_path, false)) return ERROR_ACCESS_DENIED;
  // Open streams matter for the target alone, so a file that is open elsewhere can still be copied
  // from. A module in use blocks the copy on either side.
  if (module_busy(src_path, false) || module_busy(dst_path, false) || open_busy(dst_path, false))
    return ERROR_SHARING_VIOLATION;
  if (!power_cut_.take_write()) return ERROR_NOT_READY;

  const int in = ::open(src.host_path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return error_from_errno(errno);
  const auto st = host_stat_fd(in);
  const auto dst_host = dst.host_path();
  // A copy keeps the source's time of last writing.
  const DWORD error = copy_host_file(in, dst.volume->host_path(*dst.folder), dst_host, st ? st->mtime_ns : stamp_ns());
  ::close(in);
  if (error) return error;

  // Noted before the insert, as it decides between the update and the create event. A replaced
  // file keeps its node and with it its creation time and stored spelling.
  const bool existed = dst.node != nullptr;
  FileNode* node = dst.node;
  if (!node) {
    auto fresh = std::make_unique<FileNode>();
    fresh->name = dst.name;
    fresh->creation_ticks = now_ticks();
    node = &Volume::insert(*dst.folder, std::move(fresh));
  }
  // The source's attributes come along, so a copy of a read-only file is read-only and a later
  // copy over it is refused.
  node->attributes = src.node->attributes;
  node->has_metadata = true;
  if (auto now = host_stat(dst_host)) {
    node->known_size = now->size;
    node->known_mtime_ns = now->mtime_ns;
  }
  metadata_changed_();
  raise(existed ? SHCNE_UPDATEITEM : SHCNE_CREATE, dst_path, node, dst_host);
  return ERROR_SUCCESS;
}

// The disposition only matters relative to whether the entry exists: CreateNew fails on an
// existing file, OpenExisting and TruncateExisting fail on an absent one, and OpenAlways takes
// both. On success the caller owns the OpenFile in `out`.
DWORD FileSystem::open(std::u16string_view path, OpenFile::Mode mode, Disposition disposition,
                       std::unique_ptr<OpenFile>& out) {
  Location loc;
  if (DWORD e = locate(path, loc)) return e;
  if (loc.mount_point || loc.is_volume_root() || (loc.node && loc.node->directory)) return ERROR_ACCESS_DENIED;
  if (loc.trailing_separator) return ERROR_INVALID_NAME;
  const auto device_path = loc.device_path();
  const bool exists = loc.node != nullptr;
  // A mode with neither read nor write opens the host file for reading. O_NOFOLLOW refuses a
  // symbolic link as the last host component.
  int flags = O_CLOEXEC | O_NOFOLLOW | (mode.read && mode.write ? O_RDWR : mode.write ? O_WRONLY : O_RDONLY);
  if (mode.append) flags |= O_APPEND;
  bool truncate = false;
  if (exists) {
    if (disposition == Disposition::CreateNew) return ERROR_FILE_EXISTS;
    truncate = disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
    // Truncating changes the file even when the stream is only for reading, so it must pass the
    // same three checks as writing.
    if ((mode.write || truncate) && (loc.node->attributes & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
    if ((mode.write || truncate) && rom_bound(device_path, false)) return ERROR_ACCESS_DENIED;
    // A running program's file is never changed under it.
    if ((mode.write || truncate) && module_busy(device_path, false)) return ERROR_SHARING_VIOLATION;
    if (truncate) flags |= O_TRUNC;
  } else {
    if (disposition == Disposition::OpenExisting || disposition == Disposition::TruncateExisting)
      return ERROR_FILE_NOT_FOUND;
    // O_EXCL makes the open fail if the host already has this name although the index does not, so
    // such a file is not silently taken over.
    flags |= O_CREAT | O_EXCL;
  }
  const auto host = loc.host_path();
  // Only creating or emptying a file counts as a write here; opening an existing file as it stands
  // does not ask.
  if ((!exists || truncate) && !power_cut_.take_write()) return ERROR_NOT_READY;
  const int fd = ::open(host.c_str(), flags, 0644);
  if (fd < 0) return error_from_errno(errno);

  if (!exists) {
    // Replaces the host clock's time with device time. The value is then read back into the node,
    // so a later reconcile sees no difference.
    set_host_mtime(fd, stamp_ns());
    auto node = std::make_unique<FileNode>();
    node->name = loc.name;
    node->attributes = FILE_ATTRIBUTE_ARCHIVE;
    node->creation_ticks = now_ticks();
    node->has_metadata = true;
    if (auto st = host_stat_fd(fd)) node->known_mtime_ns = st->mtime_ns;
    FileNode& added = Volume::insert(*loc.folder, std::move(node));
    metadata_changed_();
    raise(SHCNE_CREATE, device_path, &added, host);
  } else if (truncate) {
    if (auto st = host_stat_fd(fd)) {
      loc.node->known_size = st->size;
      loc.node->known_mtime_ns = st->mtime_ns;
    }
  }
  // The subscript creates a zeroed entry for the first stream on a path. Counting starts only once
  // the host open has succeeded, because every increment here is undone by closing.
  auto& count = open_[text::folded(device_path)];
  ++count.opens;
  if (mode.write) ++count.writers;
  out = std::make_unique<OpenFile>(*this, fd, *loc.volume, device_path, mode, exists && truncate);
  // files_ holds plain pointers without owning them; closing must take each one out before its
  // object goes.
  files_.insert(out.get());
  return ERROR_SUCCESS;
}

// Undoes the counting done in open, then, for a changed file, stamps it with device time and
// updates the index. The descriptor must still be open at this point, since time and size are set
// and read through it.
void FileSystem::closing(OpenFile& file, bool alive) {
  files_.erase(&file);
  const auto key = text::folded(file.device_path());
  if (auto it = open_.find(key); it != open_.end()) {
    --it->second.opens;
    if (file.mode().write) --it->second.writers;
    // Emptied entries are erased, not left at zero, so that open_.empty() in find means no stream
    // is open and the busy lookups can be skipped.
    if (it->second.opens <= 0) open_.erase(it);
  }
  // The counts above are settled in any case. The host file is left alone if the stream is not
  // alive, changed nothing, or the power is already lost.
  if (!alive || !file.modified() || power_cut_.lost()) return;
  set_host_mtime(file.fd(), stamp_ns());
  Location loc;
  // The node is looked up again by path, as no node pointer is kept with the stream. A path that
  // no longer leads to a file ends the work without an error.
  if (locate(file.device_path(), loc) || !loc.node || loc.node->directory) return;
  if (auto st = host_stat_fd(file.fd())) {
    loc.node->known_size = st->size;
    loc.node->known_mtime_ns = st->mtime_ns;
  }
  raise(SHCNE_UPDATEITEM, loc.device_path(), loc.node, loc.host_path());
}

// --- The host side ---

DWORD FileSystem::make_directories(std::u16string_view path) {
  // Host-side changes only stop once the power is lost; they do not ask for a write of their own
  // as device calls do.
  if (power_cut_.lost()) return ERROR_NOT_READY;
  DWORD error = ERROR_SUCCESS;
  auto parsed = DevicePath::parse(path, error);
  if (!parsed) return error;
  std::u16string so_far;
  // Builds the path one component at a time: "\A\B\C" is tried as "\A", "\A\B" and "\A\B\C".
  // Existing folders are passed over, and folders already made stay if a later step fails.
  for (const auto& part : parsed->components()) {
    so_far += u'\\';
    so_far += part;
    Location loc;
    if (DWORD e = locate(so_far, loc)) return e;
    // A mount point can come without a volume, and the host path below needs one, so this test has
    // to come first.
    if (loc.mount_point && !loc.volume) return ERROR_DEVICE_NOT_AVAILABLE;
    if (loc.node) {
      if (!loc.node->directory) return ERROR_PATH_NOT_FOUND;
      continue;
    }
    const auto host = loc.host_path();
    if (::mkdir(host.c_str(), 0755) != 0) return error_from_errno(errno);
    auto node = std::make_unique<FileNode>();
    node->name = loc.name;
    node->directory = true;
    if (auto st = host_stat(host)) {
      node->known_mtime_ns = st->mtime_ns;
      // Unlike create_directory, the creation time comes from the host folder and has_metadata
      // stays unset.
      node->creation_ticks = ticks_from_host_ns(st->mtime_ns);
    }
    FileNode& added = Volume::insert(*loc.folder, std::move(node));
    raise(SHCNE_MKDIR, loc.volume->device_path(added), &added, host);
  }
  return ERROR_SUCCESS;
}

DWORD FileSystem::place(std::u16string_view path, const std::filesystem::path* source, std::string_view bytes,
                        bool make_parents, bool flush) {
  if (power_cut_.lost()) return ERROR_NOT_READY;
  DWORD error = ERROR_SUCCESS;
  auto parsed = DevicePath::parse(path, error);
  if (!parsed) return error;
  if (parsed->is_root()) return ERROR_ACCESS_DENIED;
  // Everything but the last component is made first: for "\A\B\f.txt" that is "\A\B". These
  // folders remain even if the file itself is refused further down.
  if (make_parents && parsed->components().size() > 1) {
    std::u16string folder;
    for (std::size_t i = 0; i + 1 < parsed->components().size(); ++i) folder += u"\\" + parsed->components()[i];
    if (DWORD e = make_directories(folder)) return e;
  }
  Location loc;
  if (DWORD e = names_.locate(*parsed, loc)) return e;
  if (loc.mount_point) return loc.volume ? ERROR_ACCESS_DENIED : ERROR_DEVICE_NOT_AVAILABLE;
  if (loc.trailing_separator || (loc.node && loc.node->directory)) return ERROR_ACCESS_DENIED;
  const auto device_path = loc.device_path();
  // Read-only files are refused, but the ROM list is not consulted, which lets the host side
  // replace ROM files.
  if (loc.node && (loc.node->attributes & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
  if (module_busy(device_path, false) || open_busy(device_path, false)) return ERROR_SHARING_VIOLATION;

  const auto host = loc.host_path();
  const auto folder_host = loc.volume->host_path(*loc.folder);
  // This branch syncs through copy_host_file whatever `flush` says; `flush` only affects the
  // branch that writes `bytes`.
  if (source) {
    const int in = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return error_from_errno(errno);
    const auto st = host_stat_fd(in);
    error = copy_host_file(in, folder_host, host, st ? st->mtime_ns : stamp_ns());
    ::close(in);
  } else {
    // Same scheme as copy_host_file: write beside the target, then rename, so the target is either
    // the old file or the complete new one.
    const auto temp = folder_host / Volume::temp_name(++temp_serial_);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) return error_from_errno(errno);
    if (!write_all(out, bytes.data(), bytes.size())) error = error_from_errno(errno);
    set_host_mtime(out, stamp_ns());
    if (!error && flush && ::fsync(out) != 0) error = error_from_errno(errno);
    ::close(out);
    if (!error && ::rename(temp.c_str(), host.c_str()) != 0) error = error_from_errno(errno);
    if (error) ::unlink(temp.c_str());
  }
  if (error) return error;

  const bool existed = loc.node != nullptr;
  FileNode* node = loc.node;
  // Examined after the rename, under the final name, so the index records exactly what a later
  // reconcile will compare against.
  const auto st = host_stat(host);
  if (!node) {
    auto fresh = std::make_unique<FileNode>();
    fresh->name = loc.name;
    fresh->creation_ticks = ticks_from_host_ns(st ? st->mtime_ns : stamp_ns());
    node = &Volume::insert(*loc.folder, std::move(fresh));
  }
  if (st) {
    node->known_size = st->size;
    node->known_mtime_ns = st->mtime_ns;
  }
  raise(existed ? SHCNE_UPDATEITEM : SHCNE_CREATE, device_path, node, host);
  return ERROR_SUCCESS;
}

// Removes depth first, so children are announced before their folder. It can stop partway: entries
// already removed stay removed, while the failing one and its parents keep their nodes.
DWORD FileSystem::remove_node_tree(Volume& volume, FileNode& node) {
  const auto device_path = volume.device_path(node);
  // The outermost call checks the whole tree before anything is deleted, so one busy file below
  // leaves everything in place.
  if (module_busy(device_path, node.directory) || open_busy(device_path, node.directory))
    return ERROR_SHARING_VIOLATION;
  if (node.directory) {
    // The pointers are collected first because each recursive call detaches its node from
    // node.children, which would upset a loop over that map.
    std::vector<FileNode*> children;
    for (auto& [key, child] : node.children) children.push_back(child.get());
    for (FileNode* child : children)
      if (DWORD e = remove_node_tree(volume, *child)) return e;
  }
  const auto host = volume.host_path(node);
  if (node.directory) {
    // Entries the device cannot see go with their host folder.
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
    if (ec) return error_from_errno(ec.value());
  } else if (::unlink(host.c_str()) != 0) {
    return error_from_errno(errno);
  }
  // Kept for the event, since the detach on the next line frees the node.
  const bool folder = node.directory;
  Volume::detach(node);
  ChangeNotifier::Event e;
  e.id = folder ? SHCNE_RMDIR : SHCNE_DELETE;
  e.path = device_path;
  notifier_.raise(e);
  return ERROR_SUCCESS;
}

DWORD FileSystem::remove_tree(std::u16string_view path) {
  if (power_cut_.lost()) return ERROR_NOT_READY;
  Location loc;
  if (DWORD e = locate(path, loc)) return e;
  if (loc.mount_point || loc.is_volume_root()) return ERROR_ACCESS_DENIED;
  if (!loc.node) return ERROR_FILE_NOT_FOUND;
  const bool had_metadata = any_metadata(*loc.node);
  const DWORD e = remove_node_tree(*loc.volume, *loc.node);
  // Called even after a failure, as some entries with metadata may already be gone.
  if (had_metadata) metadata_changed_();
  return e;
}

// --- Changes made from the host side ---

void FileSystem::reconcile_entry(Volume& volume, FileNode& folder, const std::string& host_name) {
  // Host names with no device form are skipped, so they never enter the index.
  auto name = DevicePath::name_from_host(host_name);
  if (!name) return;
  if (&folder == &names_.ram().root() && DeviceNamespace::is_card_name(*name)) return;
  const auto host = volume.host_path(folder) / host_name;
  const auto st = host_stat(host);
  FileNode* existing = folder.child(text::folded(*name));
  // Another spelling of a name the device already has stays out of sight.
  if (existing && existing->name != *name) return;

  // The entry is gone from the host, or a file has become a folder or the reverse. In both cases
  // the old node has to go.
  if (existing && (!st || st->directory != existing->directory)) {
    const auto device_path = volume.device_path(*existing);
    // An entry with open streams is left in the index for now; a later pass can remove it once
    // they are closed.
    if (open_busy(device_path, existing->directory)) return;
    const bool folder_gone = existing->directory;
    const bool had_metadata = any_metadata(*existing);
    Volume::detach(*existing);
    if (had_metadata) metadata_changed_();
    ChangeNotifier::Event e;
    e.id = folder_gone ? SHCNE_RMDIR : SHCNE_DELETE;
    e.path = device_path;
    notifier_.raise(e);
    // Lets a changed kind fall through: the removal has been announced, and the new entry is then
    // scanned and announced like any other.
    existing = nullptr;
  }
  if (!st) return;
  if (!existing) {
    auto node = volume.scan_entry(folder, host_name);
    if (!node) return;
    FileNode& added = Volume::insert(folder, std::move(node));
    // A new folder arrives with whatever the scan found in it, so its whole tree is announced.
    raise_tree(SHCNE_CREATE, SHCNE_MKDIR, volume, added);
    return;
  }
  // A folder's own size and time are not compared; its contents are handled by reconcile_folder.
  if (existing->directory) return;
  // A file being written differs from the index as a matter of course. closing records the final
  // values and raises the update.
  if (open_busy(volume.device_path(*existing), false, true)) return;
  // Either difference counts, so a rewrite of equal length is noticed by its time.
  if (st->size != existing->known_size || st->mtime_ns != existing->known_mtime_ns) {
    existing->known_size = st->size;
    existing->known_mtime_ns = st->mtime_ns;
    raise(SHCNE_UPDATEITEM, volume.device_path(*existing), existing, host);
  }
}

void FileSystem::reconcile_folder(Volume& volume, FileNode& folder) {
  // Names are copied into a set of their own because reconcile_entry inserts and detaches children
  // while they are worked through. The set also merges names found on both sides.
  std::set<std::string> names;
  const auto host = volume.host_path(folder);
  if (DIR* d = ::opendir(host.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != ".." && !Volume::is_temp_name(name)) names.insert(std::move(name));
    }
    ::closedir(d);
  }
  // Adds what the index knows, so that entries deleted on the host are visited too and found to be
  // gone.
  for (auto& [key, child] : folder.children) names.insert(text::to_utf8(child->name));
  for (const auto& name : names) reconcile_entry(volume, folder, name);
  // Runs after the entries are settled, so it descends only into folders that are still in the
  // index, including ones just added.
  for (auto& [key, child] : folder.children)
    if (child->directory) reconcile_folder(volume, *child);
}

void FileSystem::reconcile_all() {
  // The RAM volume is compared in any case, the card only while it is inserted.
  reconcile_folder(names_.ram(), names_.ram().root());
  if (names_.card_inserted()) reconcile_folder(names_.card(), names_.card().root());
}

}  // namespace kp::storage
