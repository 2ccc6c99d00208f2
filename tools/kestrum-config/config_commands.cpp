/*
 * Dispatches one command line to its handler and turns the outcome into an exit status and
 * messages. A handler gets the whole argument list, with the command at index 0 and FILE at index
 * 1. The commands that change an existing record read and check it into memory, alter that copy
 * and write it back last, so a refusal on the way leaves the file as it was. Handlers signal
 * refusal by throwing, and RunConfigCommand alone turns those exceptions into text on `err`.
 */
#include "config_commands.h"

#include <istream>
#include <ostream>

#include <filesystem>

#include "common/installation_settings.h"
#include "common/password_hash.h"
#include "password_prompt.h"
#include "record_fields.h"
#include "text_codec.h"
#include "record_io.h"
#include "record_report.h"

namespace {

constexpr const char* kUsage =
    "usage: kestrum-config COMMAND FILE ...\n"
    "\n"
    "Reads and changes a Kestrum configuration record (kestrum.dat, or a kestrum.dup\n"
    "prepared for a new installation). Every write replaces the file whole.\n"
    "\n"
    "  show FILE [--json]                       every field by name, the slots as a table\n"
    "  set FILE FIELD=VALUE...                  flags 0 or 1, numbers in range, texts cut to\n"
    "                                           their fields; windowPositions.N=X,Y and\n"
    "                                           hardwareButtons.N=TEXT name one entry\n"
    "  slot FILE N PATH [--kiosk 0|1] [--hide-command-bar 0|1]\n"
    "                                           the program of slot N (1 to 12); an empty\n"
    "                                           PATH clears the slot\n"
    "  password FILE                            a new password, typed twice without echo (or\n"
    "                                           one line on standard input), stored hashed\n"
    "  new FILE [--root ROOT] [--force]         a new installation's record for the shell at\n"
    "                                           ROOT (\\Storage Card unless given), with the\n"
    "                                           initial password; --force replaces a file\n";

constexpr const char* kDefaultRoot = "\\Storage Card";

// Kept apart from ConfigToolError, though both derive from std::runtime_error, so that
// RunConfigCommand can print the usage and return 2 for a malformed command line but 1 for a
// refused value or file.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void Notes(std::ostream& err, const std::vector<std::string>& notes) {
  for (const auto& note : notes) err << "kestrum-config: note: " << note << "\n";
}

int Show(const std::vector<std::string>& args, std::ostream& out) {
  bool json = false;
  if (args.size() == 3 && args[2] == "--json")
    json = true;
  else if (args.size() != 2)
    throw UsageError("show takes FILE and, optionally, --json");
  // Both reports are built as a whole string before anything is printed, so a field that holds no
  // valid text yields an error and no partial output.
  const ConfigRecord record = ReadRecord(args[1]);
  out << (json ? RecordJson(record) : RecordListing(record));
  return 0;
}

int Set(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 3) throw UsageError("set takes FILE and at least one FIELD=VALUE");
  ConfigRecord record = ReadRecord(args[1]);
  std::vector<std::string> notes;
  // Assignments apply in order to the copy in memory, so a later one to the same field wins, and a
  // bad one throws before WriteRecord: with `noSound=1 noConnect=2` the file keeps its old noSound
  // too.
  for (std::size_t i = 2; i < args.size(); ++i)
    if (auto note = SetField(record, args[i])) notes.push_back(*note);
  WriteRecord(args[1], record);
  Notes(err, notes);
  return 0;
}

LONG FlagOption(const std::string& name, const std::string& value) { return ParseNumber(name, value, 0, 1); }

int Slot(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 4) throw UsageError("slot takes FILE, N and PATH");
  // Left empty when an option is absent, which tells SetSlot to start from the flag the slot
  // already has.
  std::optional<LONG> kiosk, hide;
  // Options come in name and value pairs after PATH, at indexes 4 and 6 for `--kiosk 1
  // --hide-command-bar 1`; a name at the end without a value is refused.
  for (std::size_t i = 4; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs 0 or 1");
    if (args[i] == "--kiosk")
      kiosk = FlagOption(args[i], args[i + 1]);
    else if (args[i] == "--hide-command-bar")
      hide = FlagOption(args[i], args[i + 1]);
    else
      throw UsageError("slot does not know " + args[i]);
  }
  ConfigRecord record = ReadRecord(args[1]);
  const int n = static_cast<int>(ParseNumber("slot", args[2], 1, static_cast<LONG>(ConfigRecord::kSlotCount)));
  const auto note = SetSlot(record, n, args[3], kiosk, hide);
  WriteRecord(args[1], record);
  if (note) Notes(err, {*note});
  return 0;
}

// The stored form of a password, as the shell keeps it.
std::u16string StoredPassword(std::u16string_view password) {
  std::u16string stored = HashPassword(password);
  // An empty result would be stored as an empty field, which the reports show as no password set,
  // so it is refused here.
  if (stored.empty()) throw ConfigToolError("the password could not be hashed");
  return stored;
}

int Password(const std::vector<std::string>& args, std::istream& in, std::ostream& err, bool terminal) {
  if (args.size() != 2) throw UsageError("password takes FILE alone");
  // Reading the record first refuses a bad file before the administrator is asked to type
  // anything.
  ConfigRecord record = ReadRecord(args[1]);
  const auto password = Utf16Of(ReadNewPassword(in, err, terminal));
  if (!password) throw ConfigToolError("the password is not UTF-8 text");
  SetText(record.password, StoredPassword(*password));
  WriteRecord(args[1], record);
  return 0;
}

int New(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 2) throw UsageError("new takes FILE");
  std::string root = kDefaultRoot;
  bool force = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--force") {
      force = true;
    } else if (args[i] == "--root" && i + 1 < args.size()) {
      // ++i steps over the value; a --root at the end has none and falls to the refusal below.
      root = args[++i];
    } else {
      throw UsageError("new does not know " + args[i]);
    }
  }
  std::error_code ec;
  if (!force && std::filesystem::exists(args[1], ec))
    throw ConfigToolError("\"" + args[1] + "\": exists already; --force replaces it");
  const auto installRoot = Utf16Of(root);
  if (!installRoot) throw ConfigToolError("--root: the value is not UTF-8 text");
  const std::u16string initial(kFactoryInitialPassword);
  WriteRecord(args[1], ConfigRecord::Initial(*installRoot, StoredPassword(initial)));
  err << "kestrum-config: note: the record holds the initial password; kestrum-config password " << args[1]
      << " sets another\n";
  return 0;
}

}  // namespace

int RunConfigCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                     bool terminal) {
  // Help that was asked for goes to `out` with status 0, while an empty command line gets the same
  // text on `err` with status 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? 2 : 0;
  }
  try {
    const std::string& command = args[0];
    if (command == "show") return Show(args, out);
    if (command == "set") return Set(args, err);
    if (command == "slot") return Slot(args, err);
    if (command == "password") return Password(args, in, err, terminal);
    if (command == "new") return New(args, err);
    throw UsageError("no command is named \"" + command + "\"");
  } catch (const UsageError& e) {
    err << "kestrum-config: " << e.what() << "\n\n" << kUsage;
    return 2;
  } catch (const ConfigToolError& e) {
    err << "kestrum-config: " << e.what() << "\n";
    return 1;
  }
}
