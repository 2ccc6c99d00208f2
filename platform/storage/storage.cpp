/*
 * Ties the device's storage together: it scans the ram and card folders into trees, lays saved
 * metadata over them, and passes file operations on to files_. Metadata travels from the file to
 * the nodes at start and is collected from the nodes again at each save. While the card is out,
 * its entries wait in card_metadata_. In live mode a watcher thread reports host changes, which
 * are applied under the kernel's baton. Process exits, card changes and resets also come through
 * here.
 */
#include "storage/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "base/text.h"
#include "storage/host_file.h"

namespace kp::storage {

namespace {

constexpr const char16_t* kStandardFolders[] = {u"Windows", u"My Documents", u"Program Files", u"Temp"};

// Only nodes marked has_metadata are written out, so apply() must set the mark or a loaded entry
// would be missing from the next save.
void collect(Volume& volume, MetadataFile::Entries& out) {
  Volume::for_each(volume.root(), [&](FileNode& n) {
    if (n.has_metadata) out[volume.key(n)] = {n.attributes, n.creation_ticks};
  });
}

void apply(FileNode& node, const MetadataFile::Entry& e) {
  node.attributes = e.attributes;
  node.creation_ticks = e.creation_ticks;
  node.has_metadata = true;
}

}  // namespace

Storage::Storage(kernel::Kernel& kernel, std::filesystem::path image_dir)
    : kernel_(kernel),
      image_dir_(std::move(image_dir)),
      names_(image_dir_ / "ram", image_dir_ / "card"),
      metadata_(image_dir_ / "storage.meta"),
      files_(kernel_, names_, notifier_, [this] { save_metadata(); }) {
  std::filesystem::create_directories(image_dir_);
  // Checked before the scans and before the standard folders are made, since creating those also
  // creates the ram folder.
  const bool fresh = !std::filesystem::exists(names_.ram().host_root());
  names_.ram().scan();
  names_.card().scan();
  // Needs the scanned trees to find its nodes, and must precede create_standard_folders(), whose
  // save would otherwise replace the file before its entries were read.
  load_metadata();
  if (fresh) create_standard_folders();

  kernel_.provide<Storage>(this);
  kernel_.set_store(this);
  // The hook may outlive this object; the weak pointer lets it do nothing once self_ is gone.
  std::weak_ptr<Storage*> weak = self_;
  kernel_.add_exit_hook([weak](kernel::Process& p) {
    if (auto self = weak.lock()) (*self)->process_ending(p);
  });
  // Started last, because its callback uses the trees and files_ from another thread.
  if (kernel_.scheduler().mode() == kernel::TimeMode::Live) {
    watcher_ = std::make_unique<HostWatcher>(
        std::vector<std::filesystem::path>{names_.ram().host_root(), names_.card().host_root()},
        [this](const std::vector<HostWatcher::Change>& changes, bool overflow) { host_changed(changes, overflow); });
  }
}

Storage::~Storage() {
  // Joins the watcher thread first, so no host change arrives during the rest of the teardown.
  watcher_.reset();
  self_.reset();
  if (kernel_.find_service<Storage>() == this) kernel_.provide<Storage>(nullptr);
  kernel_.set_store(nullptr);
}

// --- Metadata ---

void Storage::load_metadata() {
  for (const auto& [key, entry] : metadata_.load()) {
    // Without the card there is no node to apply these to, so they are parked for insert_card().
    // Other keys that match no node are dropped and vanish from the file at the next save.
    if (key.rfind("card/", 0) == 0 && !names_.card_inserted()) {
      card_metadata_[key] = entry;
    } else if (FileNode* n = names_.ram().find_by_key(key)) {
      apply(*n, entry);
    } else if (FileNode* c = names_.card().find_by_key(key)) {
      apply(*c, entry);
    }
  }
}

void Storage::save_metadata() {
  // The metadata file is part of the image, so it too must stay as the cut left it.
  if (files_.power_cut().lost()) return;
  MetadataFile::Entries entries;
  collect(names_.ram(), entries);
  if (names_.card_inserted()) {
    collect(names_.card(), entries);
  } else {
    // The parked entries are written along, or saving without the card would erase its attributes
    // from the file.
    entries.insert(card_metadata_.begin(), card_metadata_.end());
  }
  metadata_.save(entries);
}

void Storage::create_standard_folders() {
  for (const char16_t* name : kStandardFolders) {
    FileNode& root = names_.ram().root();
    // Compared by folded name, so a folder differing only in case counts as present.
    if (root.child(text::folded(name))) continue;
    auto node = std::make_unique<FileNode>();
    node->name = name;
    node->directory = true;
    node->creation_ticks = kernel_.wall_ticks();
    node->has_metadata = true;
    std::error_code ec;
    std::filesystem::create_directories(names_.ram().host_path(root) / text::to_utf8(name), ec);
    if (ec) {
      std::fprintf(stderr, "storage: cannot create %s: %s\n", text::to_utf8(name).c_str(), ec.message().c_str());
      // The node joins the tree only once its host folder exists; one failure does not stop the
      // remaining names.
      continue;
    }
    Volume::insert(root, std::move(node));
  }
  save_metadata();
}

// --- Card and reset ---

void Storage::eject_card() {
  if (!names_.card_inserted()) return;
  card_metadata_.clear();
  // Taken before unmount(), while the card's nodes can still be walked.
  collect(names_.card(), card_metadata_);
  names_.set_card_inserted(false);
  names_.card().unmount();
  ChangeNotifier::Event e;
  e.id = SHCNE_MEDIAREMOVED;
  e.path = u"\\Storage Card";
  notifier_.raise(e);
}

void Storage::insert_card() {
  if (names_.card_inserted()) return;
  names_.set_card_inserted(true);
  names_.card().scan();
  // Parked entries whose files disappeared while the card was out find no node and are forgotten.
  for (const auto& [key, entry] : card_metadata_)
    if (FileNode* n = names_.card().find_by_key(key)) apply(*n, entry);
  card_metadata_.clear();
  ChangeNotifier::Event e;
  e.id = SHCNE_MEDIAINSERTED;
  e.path = u"\\Storage Card";
  e.attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
  notifier_.raise(e);
}

void Storage::reset_object_store() {
  // A hard reset after the power went cannot happen: the image stays as cut.
  if (files_.power_cut().lost()) return;
  std::error_code ec;
  // Empties the ram folder but keeps the folder itself. An entry that cannot be removed is
  // reported and the wipe goes on, so the scan below picks up what is left.
  for (std::filesystem::directory_iterator it(names_.ram().host_root(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code rm;
    std::filesystem::remove_all(it->path(), rm);
    if (rm) std::fprintf(stderr, "storage: cannot wipe %s: %s\n", it->path().c_str(), rm.message().c_str());
  }
  names_.ram().scan();
  create_standard_folders();
  // Run last, so the hooks meet the rescanned store with its standard folders in place and
  // metadata saved.
  for (auto& hook : reset_hooks_) hook();
}

// --- Processes ---

void Storage::process_ending(kernel::Process& p) {
  auto& mine = p.local<ProcessStreams>();
  // A copy, so that the process's set may change while the streams are being closed.
  const std::vector<Stream*> open(mine.open.begin(), mine.open.end());
  for (Stream* s : open) std::fclose(s->file());
  notifier_.process_ended(p.id());
}

// --- Host side ---

std::optional<std::filesystem::path> Storage::host_path(std::u16string_view device_path) {
  DWORD error = ERROR_SUCCESS;
  auto parsed = DevicePath::parse(device_path, error);
  Location loc;
  // A nonzero result from locate() is an error. A path that parses but has no node gives nullopt
  // as well.
  if (!parsed || names_.locate(*parsed, loc) || !loc.node) return std::nullopt;
  return loc.host_path();
}

DWORD Storage::push(const std::filesystem::path& source, std::u16string_view device_path) {
  return files_.place(device_path, &source, {}, true);
}

DWORD Storage::pull(std::u16string_view device_path, const std::filesystem::path& target) {
  std::filesystem::path host;
  std::u16string stored;
  if (DWORD e = files_.resolve_file(device_path, host, stored)) return e;
  std::error_code ec;
  std::filesystem::copy_file(host, target, std::filesystem::copy_options::overwrite_existing, ec);
  // On POSIX these error codes carry errno values, so the same table serves here.
  return ec ? error_from_errno(ec.value()) : ERROR_SUCCESS;
}

DWORD Storage::write_file(std::u16string_view device_path, std::string_view bytes, bool flush) {
  return files_.place(device_path, nullptr, bytes, true, flush);
}

DWORD Storage::flush_files(std::span<const std::u16string_view> device_paths) {
  // The parent folder is synced too, because a new name is durable only once its folder is. The
  // set removes repeats: two files in one folder make three syncs, not four.
  std::set<std::filesystem::path> paths;
  for (std::u16string_view p : device_paths) {
    auto host = host_path(p);
    // One unknown path ends the call before anything has been synced.
    if (!host) return ERROR_FILE_NOT_FOUND;
    paths.insert(host->parent_path());
    paths.insert(*host);
  }
  // Side by side, each waits for its own writes: the host's disk takes them
  // together instead of one after another.
  std::atomic<DWORD> first_error{ERROR_SUCCESS};
  std::vector<std::thread> syncs;
  for (const auto& path : paths) {
    syncs.emplace_back([&first_error, &path] {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      DWORD e = fd < 0 ? error_from_errno(errno) : ERROR_SUCCESS;
      if (fd >= 0 && ::fsync(fd) != 0) e = error_from_errno(errno);
      if (fd >= 0) ::close(fd);
      DWORD none = ERROR_SUCCESS;
      // Swaps only while the value is still ERROR_SUCCESS, so the first failure recorded is kept
      // and later ones are ignored.
      if (e) first_error.compare_exchange_strong(none, e);
    });
  }
  // The threads refer to paths and first_error on this stack frame, so they must all finish before
  // it returns.
  for (auto& t : syncs) t.join();
  return first_error.load();
}

std::optional<std::string> Storage::read_file(std::u16string_view device_path) {
  std::filesystem::path host;
  std::u16string stored;
  // Both a path that does not resolve and a file that cannot be opened give nullopt; an empty file
  // gives an empty string.
  if (files_.resolve_file(device_path, host, stored)) return std::nullopt;
  std::ifstream in(host, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

DWORD Storage::make_directories(std::u16string_view device_path) { return files_.make_directories(device_path); }

DWORD Storage::remove(std::u16string_view device_path) { return files_.remove_tree(device_path); }

DWORD Storage::list(std::u16string_view pattern, std::vector<WIN32_FIND_DATAW>& out) {
  return files_.find(pattern, out);
}

void Storage::rescan() { files_.reconcile_all(); }

void Storage::host_changed(const std::vector<HostWatcher::Change>& changes, bool overflow) {
  // Called on the watcher's thread; the baton is held for the whole batch while the trees are
  // changed.
  kernel_.with_baton([&] {
    if (overflow) {
      // With events lost the list is incomplete, so both it and its order are ignored in favour of
      // a full comparison.
      files_.reconcile_all();
      return;
    }
    for (const auto& c : changes) {
      Volume* volume = nullptr;
      // Changes in a host folder that matches no node are skipped.
      if (FileNode* folder = names_.folder_for_host(c.folder, volume)) files_.reconcile_entry(*volume, *folder, c.name);
    }
  });
}

std::optional<Storage::Found> Storage::find_file(std::u16string_view device_path) {
  Found f;
  if (files_.resolve_file(device_path, f.host, f.device_path)) return std::nullopt;
  return f;
}

}  // namespace kp::storage
