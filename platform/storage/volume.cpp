/*
 * Mirrors a host folder as a tree of FileNodes. A scan empties the tree and walks the disk, with
 * scan_folder and scan_entry calling each other down through the subfolders. Children are filed
 * under their folded names while each node keeps its name's own case, and paths and keys are
 * rebuilt by following parents up to the root. Tree changes advance one counter shared by all
 * volumes; scan and unmount also start a new generation of their own volume.
 */
#include "storage/volume.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "base/text.h"
#include "storage/device_path.h"
#include "storage/host_file.h"

namespace kp::storage {

namespace {
constexpr std::string_view kTempPrefix = "|kp-";
// Relaxed order keeps the count itself atomic but publishes no tree data, so access to the nodes
// needs its own ordering.
std::atomic<std::uint64_t> g_tree_revision{1};
}  // namespace

std::uint64_t Volume::tree_revision() { return g_tree_revision.load(std::memory_order_relaxed); }
void Volume::note_tree_change() { g_tree_revision.fetch_add(1, std::memory_order_relaxed); }

Volume::Volume(std::filesystem::path host_root, std::u16string device_root, std::string key_prefix)
    : host_root_(std::move(host_root)), device_root_(std::move(device_root)), key_prefix_(std::move(key_prefix)) {
  root_->directory = true;
}

void Volume::scan() {
  ++generation_;
  note_tree_change();
  root_->children.clear();
  std::error_code ec;
  std::filesystem::create_directories(host_root_, ec);
  scan_folder(*root_);
}

void Volume::unmount() {
  ++generation_;
  note_tree_change();
  root_->children.clear();
}

void Volume::scan_folder(FileNode& dir) {
  note_tree_change();
  dir.children.clear();
  const auto host = host_path(dir);
  DIR* d = ::opendir(host.c_str());
  // A folder that cannot be opened is left empty, with no error to the caller; so is a root that
  // could not be created.
  if (!d) return;
  // Names are gathered first so that they can be sorted, and so that the folder is closed before
  // the recursion opens the next one.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (is_temp_name(name)) {
      // Left by a copy that never finished: the file it was for is intact.
      ::unlinkat(::dirfd(d), name.c_str(), 0);
      continue;
    }
    names.push_back(std::move(name));
  }
  ::closedir(d);
  // Two host names that differ only in case are one device name: the first
  // in byte order is the one the device sees.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    auto node = scan_entry(dir, name);
    // Of "A.TXT" and "a.txt" the first is kept, as 'A' sorts before 'a'. A name that scan_entry
    // turns down takes no place, so a later spelling can still get in.
    if (node && !dir.child(text::folded(node->name))) insert(dir, std::move(node));
  }
}

std::unique_ptr<FileNode> Volume::scan_entry(FileNode& dir, const std::string& host_name) {
  auto name = DevicePath::name_from_host(host_name);
  if (!name) return nullptr;
  const auto st = host_stat(host_path(dir) / host_name);
  if (!st) return nullptr;
  auto node = std::make_unique<FileNode>();
  node->name = std::move(*name);
  node->directory = st->directory;
  node->known_size = st->directory ? 0 : st->size;
  node->known_mtime_ns = st->mtime_ns;
  // A host file's modification time is the one time the host side can set,
  // so it stands for the creation time too.
  node->creation_ticks = ticks_from_host_ns(st->mtime_ns);
  // Needed before the recursion, which finds the host folder by walking parents. The node is not
  // yet among the folder's children: the caller inserts it.
  node->parent = &dir;
  if (node->directory) scan_folder(*node);
  return node;
}

std::filesystem::path Volume::host_path(const FileNode& node) const {
  std::vector<const FileNode*> chain;
  for (const FileNode* n = &node; n && n->parent; n = n->parent) chain.push_back(n);
  std::string rel;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    rel += '/';
    rel += text::to_utf8((*it)->name);
  }
  // Joined as text because rel begins with a slash, and the path operator / would take it as
  // absolute and drop the root.
  return std::filesystem::path(host_root_.native() + rel);
}

std::u16string Volume::device_path(const FileNode& node) const {
  std::vector<const FileNode*> chain;
  for (const FileNode* n = &node; n && n->parent; n = n->parent) chain.push_back(n);
  std::u16string out = device_root_;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out += u'\\';
    out += (*it)->name;
  }
  // Only the root of a volume with an empty device_root gets here with nothing; its path is a
  // single backslash.
  return out.empty() ? u"\\" : out;
}

std::string Volume::key(const FileNode& node) const {
  std::vector<const FileNode*> chain;
  for (const FileNode* n = &node; n && n->parent; n = n->parent) chain.push_back(n);
  std::string out = key_prefix_;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out += '/';
    out += text::to_utf8((*it)->name);
  }
  return out;
}

FileNode* Volume::find_by_key(const std::string& key) {
  if (key.compare(0, key_prefix_.size(), key_prefix_) != 0) return nullptr;
  std::string_view rest = std::string_view(key).substr(key_prefix_.size());
  FileNode* n = root_.get();
  while (!rest.empty()) {
    // The prefix must end at a slash or at the key's end: with prefix "ram", "ram/Temp" goes on to
    // look for Temp, "ram" is the root itself and "ram2/Temp" is refused.
    if (rest.front() != '/') return nullptr;
    rest.remove_prefix(1);
    const auto slash = rest.find('/');
    const auto piece = rest.substr(0, slash);
    // Exact names: a key belongs to the host file it was written for.
    FileNode* c = n->child(text::folded(text::from_utf8(piece)));
    if (!c || text::to_utf8(c->name) != piece) return nullptr;
    n = c;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  return n;
}

// A child already filed under the same folded name is destroyed, so pointers to it must not be
// used afterwards.
FileNode& Volume::insert(FileNode& dir, std::unique_ptr<FileNode> child) {
  note_tree_change();
  child->parent = &dir;
  auto& slot = dir.children[text::folded(child->name)];
  slot = std::move(child);
  return *slot;
}

std::unique_ptr<FileNode> Volume::detach(FileNode& node) {
  note_tree_change();
  FileNode* parent = node.parent;
  // The lookup uses the node's current name, so a rename has to detach first and change the name
  // after. The node must have a parent, which rules out the root.
  auto it = parent->children.find(text::folded(node.name));
  auto out = std::move(it->second);
  parent->children.erase(it);
  out->parent = nullptr;
  return out;
}

// Visits a folder before its contents, and not `dir` itself. fn must not detach the node it is
// given, because the loop still stands on it.
void Volume::for_each(FileNode& dir, const std::function<void(FileNode&)>& fn) {
  for (auto& [key, child] : dir.children) {
    fn(*child);
    if (child->directory) for_each(*child, fn);
  }
}

// The process id keeps two processes apart; within one, the caller must supply a different serial
// for each file in use.
std::string Volume::temp_name(std::uint64_t serial) {
  return std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(serial);
}

bool Volume::is_temp_name(std::string_view host_name) { return host_name.substr(0, kTempPrefix.size()) == kTempPrefix; }

}  // namespace kp::storage
