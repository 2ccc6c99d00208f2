// snapshot save | load | list: the whole image of a stopped device kept
// under a name beside the image, and put back later.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "command_table.h"
#include "image_folder.h"

namespace kp::emulator {

namespace fs = std::filesystem;

namespace {

// Keeps and restores device images as plain folder copies. run_snapshot checks the verb, resolve
// turns the arguments into a Target or into an exit status whose message is already printed, and
// save, load or list does the rest. Both save and load copy into a side folder first and rename it
// into place, so a failed copy leaves the existing folder as it was. Status 2 means wrong
// arguments, 1 a failed operation.
int fail(int status, const std::string& message) {
  std::fprintf(stderr, "kdevice: %s\n", message.c_str());
  return status;
}

// Names become folder names: no separators, no dot files, nothing odd.
bool plain_name(const std::string& name) {
  // Refusing a leading dot also rules out "." and "..", which would name the snapshots folder
  // itself or its parent.
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

fs::path snapshots_of(const ImageFolder& image) {
  fs::path folder = image.path();
  // += adds text without a separator: /a/image gives /a/image.snapshots, a sibling of the image,
  // so copying the image does not take its snapshots along.
  folder += ".snapshots";
  return folder;
}

// What belongs to a running device, not to its image.
bool transient(const fs::path& name, const ImageFolder& image) {
  // Compares file names alone, so the test works for the entries of a snapshot as well as for
  // those of the image.
  return name == image.socket().filename() || name == image.lock().filename() || name == image.log().filename();
}

// Copies the image's files into `to`, which must not exist yet.
bool copy_image(const fs::path& from, const fs::path& to, const ImageFolder& image, std::string& error) {
  std::error_code ec;
  // On the first save this also makes the IMAGE.snapshots folder above `to`.
  fs::create_directories(to, ec);
  // When `from` cannot be opened, the iterator starts at its end with ec set: the loop is skipped
  // and the test after it reports the error.
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    if (transient(entry.path().filename(), image)) continue;
    fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive, ec);
    if (ec) break;
  }
  if (ec) {
    // Built before the cleanup, because remove_all overwrites ec.
    error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    fs::remove_all(to, ec);
    return false;
  }
  return true;
}

// What a verb works on. The snapshot path stays empty for list, which takes no name.
struct Target {
  ImageFolder image;
  fs::path snapshot;
};

// The image and the snapshot's folder, or an exit status with its message.
std::variant<Target, int> resolve(const Arguments& a, bool needs_name) {
  std::string error;
  auto image = ImageFolder::from_option(a.value("--image"), error);
  if (!image) return fail(2, error);
  // The socket file's existence is the whole test, with no attempt to connect. A device writing to
  // its image during the copy could leave a mix of old and new files.
  if (fs::exists(image->socket()))
    return fail(1, "the device of " + image->path().string() + " is running; stop it first (kdevice stop)");
  if (!needs_name) return Target{*image, {}};
  // The verb is word 0, so a name brings the count to 2.
  if (a.count() < 2) return fail(2, "a snapshot needs a name");
  const std::string& name = a.at(1);
  if (!plain_name(name)) return fail(2, "\"" + name + "\" is not a snapshot name (letters, digits, . - _)");
  return Target{*image, snapshots_of(*image) / name};
}

int save(const Target& t) {
  if (!fs::is_directory(t.image.path())) return fail(1, "there is no image at " + t.image.path().string());
  fs::path staging = t.snapshot;
  staging += ".saving";
  std::error_code ec;
  // Clears what an interrupted save left behind, since copy_image expects no folder there.
  fs::remove_all(staging, ec);
  std::string error;
  if (!copy_image(t.image.path(), staging, t.image, error)) return fail(1, error);
  // The old snapshot of that name goes only once the new one is whole.
  fs::remove_all(t.snapshot, ec);
  // A rename cannot replace a folder that still holds files, so the old snapshot has to be gone by
  // now. If it is not, this call fails and reports it.
  fs::rename(staging, t.snapshot, ec);
  if (ec) return fail(1, "cannot keep the snapshot " + t.snapshot.string() + ": " + ec.message());
  std::printf("saved %s\n", t.snapshot.filename().c_str());
  return 0;
}

int load(const Target& t) {
  if (!fs::is_directory(t.snapshot)) return fail(1, "there is no snapshot " + t.snapshot.filename().string() +
                                                        " of " + t.image.path().string());
  // Both side folders lie next to the image, which keeps the renames within one parent folder.
  fs::path incoming = t.image.path();
  incoming += ".loading";
  fs::path outgoing = t.image.path();
  outgoing += ".replaced";
  std::error_code ec;
  fs::remove_all(incoming, ec);
  fs::remove_all(outgoing, ec);
  std::string error;
  if (!copy_image(t.snapshot, incoming, t.image, error)) return fail(1, error);
  // The image is replaced whole: a failure leaves either the old or the new one.
  if (fs::exists(t.image.path())) {
    // Moved aside rather than deleted, so that it can come back if the second rename fails.
    // Without an image there is nothing to move, and the snapshot simply becomes the image.
    fs::rename(t.image.path(), outgoing, ec);
    if (ec) return fail(1, "cannot replace " + t.image.path().string() + ": " + ec.message());
  }
  fs::rename(incoming, t.image.path(), ec);
  if (ec) {
    // A separate code, so that ec still holds the first failure for the message.
    std::error_code back;
    fs::rename(outgoing, t.image.path(), back);
    return fail(1, "cannot replace " + t.image.path().string() + ": " + ec.message());
  }
  // The new image is in place by now, so an error in removing the former one does not fail the
  // load.
  fs::remove_all(outgoing, ec);
  std::printf("loaded %s\n", t.snapshot.filename().c_str());
  return 0;
}

int list(const Target& t) {
  std::error_code ec;
  // Without a snapshots folder the iterator is at its end at once: nothing is printed and the
  // status is 0.
  for (const auto& entry : fs::directory_iterator(snapshots_of(t.image), ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && plain_name(name) && entry.path().extension() != ".saving")
      std::printf("%s\n", name.c_str());
  }
  return 0;
}

int run_snapshot(const Arguments& a) {
  const std::string& verb = a.at(0);
  if (verb != "save" && verb != "load" && verb != "list")
    return fail(2, "snapshot takes save NAME, load NAME or list, not \"" + verb + "\"");
  auto target = resolve(a, verb != "list");
  // An int here is an exit status, and resolve has already printed its message.
  if (const int* status = std::get_if<int>(&target)) return *status;
  const Target& t = std::get<Target>(target);
  if (verb == "save") return save(t);
  if (verb == "load") return load(t);
  return list(t);
}

}  // namespace

void add_snapshot_commands(CommandTable& t) {
  t.add({
      .name = "snapshot",
      .synopsis = "snapshot save NAME | load NAME | list",
      .summary = "Keeps the whole image of a stopped device under a name, and puts it back.",
      .details = "Snapshots live beside the image, in IMAGE.snapshots/NAME. The device must be stopped.\n",
      .syntax = {.min_positional = 1, .max_positional = 2},
      .local = run_snapshot,
  });
}

}  // namespace kp::emulator
