// Power loss at every write: each operation of the kiosk that changes what
// it keeps is run once to count its durable writes, then again for every
// write with the battery pulled just before it; the device boots again from
// what the cut left. Every record must then be the old one or the new one,
// whole; the log has no torn line; the kiosk comes up and holds (unless the
// operation takes it off the device).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "common/reset_block.h"
#include "common/update_signature.h"
#include "kiosk_under_attack.h"
#include "resources/resource_ids.h"

using namespace std::chrono_literals;

namespace {

using Kiosk = ktest::KioskUnderAttack;

struct Operation {
  std::string name;
  // Prepares the installed image before the device boots (may be empty).
  std::function<void(Kiosk&)> before_boot;
  // The operation, run to its end on the booted kiosk.
  std::function<void(Kiosk&)> act;
  // Files that must each be as before or as after the operation, whole
  // (absent counts as a state when it is one of the two).
  std::vector<std::u16string> records;
  // The writes of the boot count too (the operation happens at start-up).
  bool from_boot = false;
  // After the operation the kiosk is meant to come up again.
  bool kiosk_after = true;
  // A cut operation is finished by giving it again after the reboot (as a
  // user would whose uninstaller was cut short); the records must then be
  // the new ones.
  bool again_after_reboot = false;
  // What the operation must have done when the power stays on.
  std::function<void(Kiosk&)> effect = {};
  // The device's run after the reboot, before it is looked at: an
  // operation cut short may be meant to finish by itself.
  std::function<void(Kiosk&)> settle = [](Kiosk& k) { k.advance(5s); };
  // The records the operation changes are either all old or all new after
  // the settling (an update completes, or leaves the old programs).
  bool all_or_nothing = false;
};

void PrintTo(const Operation& op, std::ostream* out) { *out << op.name; }

const std::u16string kBlock = u"\\Storage Card\\2577\\AUTORUN.DLL";
const std::u16string kStartUpList = u"\\Storage Card\\2577\\AUTOUSER.DAT";
const std::u16string kUpdatedShell = u"\\Storage Card\\kvo\\update\\Kestrum.exe";

std::string built(const std::string& name) {
  std::ifstream in(ktest::built_module(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ConfigRecord stored_record(Kiosk& k) {
  const std::string bytes = k.get(Kiosk::kRecord).value_or("");
  EXPECT_EQ(bytes.size(), ConfigRecord::kSize);
  ConfigRecord::Bytes raw{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
  return ConfigRecord::Decode(raw);
}

// An update as a synchronisation drops it: a new shell, a new bar and a
// program for \Program Files, listed in update.ini and signed with the key
// the installation holds.
struct SignedUpdate {
  static constexpr const char16_t* kInstalledApp = u"\\Program Files\\App\\app.exe";
  std::string publicKeyHex;
  std::vector<std::pair<std::u16string, std::string>> files;  // in the order they arrive

  static const SignedUpdate& get() {
    static const SignedUpdate update = make();
    return update;
  }

  static bool installed(Kiosk& k) {
    return k.get(Kiosk::kShell) == get().bytes_of(u"Kestrum.exe") && k.get(kInstalledApp) == get().bytes_of(u"app.exe");
  }
  static bool pending(Kiosk& k) {
    return std::any_of(std::begin(kLeftUntilTheEnd), std::end(kLeftUntilTheEnd),
                       [&](const char16_t* left) { return k.get(left).has_value(); });
  }
  // Installed, and its list and markers gone.
  static bool ended(Kiosk& k) { return installed(k) && !pending(k); }
  static constexpr const char16_t* kLeftUntilTheEnd[] = {u"\\Storage Card\\kvo\\update.run",
                                                         u"\\Storage Card\\kvo\\update.bot",
                                                         u"\\Storage Card\\kvo\\update\\update.ini"};

  std::string bytes_of(std::u16string_view name) const {
    for (const auto& [n, b] : files)
      if (n == name) return b;
    return {};
  }

 private:
  static SignedUpdate make() {
    SignedUpdate u;
    UpdatePublicKey publicKey{};
    UpdateSecretKey secretKey{};
    EXPECT_TRUE(MakeUpdateKeyPair(publicKey, secretKey));
    u.publicKeyHex = HexOf(publicKey.data(), publicKey.size());
    const std::string list = "app.exe,\\Program Files\\App\\\r\n";
    u.files = {{u"app.exe", "app 2"},
               {u"Taskrail.exe", built("Taskrail.exe") + std::string("\0update 2", 9)},
               {u"Kestrum.exe", built("kestrum_hooked_shell.exe")},
               {u"update.ini", list}};
    std::vector<UpdateFileDigest> digests;
    for (const auto& [name, bytes] : u.files) {
      CUpdateFileHasher hasher;
      hasher.Add(bytes.data(), bytes.size());
      digests.push_back(hasher.Finish(LowerName(kp::text::to_utf8(name))));
    }
    // The signature comes first, the list last: the list is what starts
    // the installation.
    u.files.insert(u.files.begin(), {u"update.sig", SignUpdateManifest(digests, secretKey)});
    return u;
  }
};

std::vector<Operation> operations() {
  const std::u16string record = Kiosk::kRecord;
  return {
      {"configuration save", {}, [](Kiosk& k) {
         EXPECT_TRUE(k.save_configuration(Kiosk::kInitialPassword) || k.device().power_lost()) << k.trouble;
       }, {record}},
      {"password change", {}, [](Kiosk& k) {
         EXPECT_TRUE(k.change_password(Kiosk::kInitialPassword, u"2468135790") || k.device().power_lost()) << k.trouble;
       }, {record}},
      {"slot assignment's Save", {}, [](Kiosk& k) {
         EXPECT_TRUE(k.assign_slot(Kiosk::kInitialPassword, 6, u"\\Windows\\", u"calc.exe") || k.device().power_lost())
             << k.trouble;
       }, {record}, false, true, false, [](Kiosk& k) {
         EXPECT_EQ(TextOf(stored_record(k).slots[5].path), u"\\Windows\\calc.exe");
       }},
      {"event log append", {}, [](Kiosk& k) {
         k.tap(k.control(k.launcher(), IDC_SLOT_BUTTONS[0]));
         k.advance(2s);
       }, {record}},
      {"reset-block stamp at a soft reset", {}, [](Kiosk& k) {
         k.device().reset_soft();
         k.advance(5s);
       }, {record}},
      {"reset-block stamp of the report tick",
       [](Kiosk& k) {
         ConfigRecord reporting = stored_record(k);
         reporting.wirelessReporting = 1;
         k.put_bytes(Kiosk::kRecord, reporting.Encode());
       },
       [](Kiosk& k) { k.advance(6s); }, {record}},
      {"the bar's autorun copy and the shell's restart",
       [](Kiosk& k) { k.remove(Kiosk::kAutorunCopy); },
       [](Kiosk& k) { k.advance(3s); }, {record, Kiosk::kAutorunCopy, Kiosk::kShell}, true},
      {"the bar's swap of an updated shell", {}, [](Kiosk& k) {
         k.put(kUpdatedShell, built("kestrum_hooked_shell.exe"));
         k.put(u"\\Storage Card\\kvo\\update\\update.ini", "[Files]\r\n");
         k.advance(4s);
       }, {record, Kiosk::kShell}},
      {.name = "the update installation",
       .before_boot = [](Kiosk& k) {
         const std::u16string key = kp::text::from_utf8(SignedUpdate::get().publicKeyHex);
         ASSERT_EQ(k.with([&] { return k.reg().set_string(u"HKLM\\Software\\Kestrum", u"UpdateKey", key); }),
                   ERROR_SUCCESS);
       },
       .act = [](Kiosk& k) {
         for (const auto& [name, bytes] : SignedUpdate::get().files) {
           // A cut refuses the synchronisation's writes too.
           k.outside([&] { k.device().storage().write_file(u"\\My Documents\\update\\" + name, bytes); });
           k.idle();
         }
         // The countdown, the reset, the installation after it, and the one
         // more reset that ends the update; once the power is gone nothing
         // more reaches the image.
         for (auto t = 0s; t < 420s && !k.device().power_lost() && !SignedUpdate::ended(k); t += 10s) k.advance(10s);
       },
       .records = {record, Kiosk::kShell, Kiosk::kBar, SignedUpdate::kInstalledApp},
       .effect = [](Kiosk& k) {
         const SignedUpdate& u = SignedUpdate::get();
         EXPECT_EQ(k.get(SignedUpdate::kInstalledApp), u.bytes_of(u"app.exe"));
         EXPECT_TRUE(k.get(Kiosk::kBar) == u.bytes_of(u"Taskrail.exe")) << "the new bar";
         EXPECT_TRUE(k.get(Kiosk::kShell) == u.bytes_of(u"Kestrum.exe")) << "the new shell";
         for (const char16_t* left : SignedUpdate::kLeftUntilTheEnd)
           EXPECT_FALSE(k.get(left)) << kp::text::to_utf8(left) << ": the update has not ended";
       },
       .settle = [](Kiosk& k) {
         // Long enough for a countdown, its reset and the installation, unless
         // nothing is left to install.
         for (auto t = 0s; t < 220s && !SignedUpdate::installed(k) && (t < 40s || SignedUpdate::pending(k)); t += 10s)
           k.advance(10s);
       },
       .all_or_nothing = true},
      {"the uninstaller",
       [](Kiosk& k) {
         k.put(kStartUpList, "RUN \"\\Storage Card\\kvo\\Kestrum.exe\"\r\nRUN \"\\Storage Card\\tools\\scanner.exe\"\r\n");
       },
       [](Kiosk& k) { k.run_uninstaller(); }, {record, kStartUpList, kBlock, u"\\windows\\startup\\Kestrum.lnk"},
       false, false, true},
  };
}

// What a record path holds: its bytes, or nothing.
using Snapshot = std::map<std::u16string, std::optional<std::string>>;

Snapshot snapshot(Kiosk& k, const Operation& op) {
  Snapshot s;
  for (const auto& path : op.records) s[path] = k.get(path);
  return s;
}

struct Figures {
  int operations = 0;
  int cuts = 0;
  int failures = 0;
  std::vector<std::string> lines;
  ~Figures() {
    if (operations == 0) return;
    std::printf("\npower loss: %d operations, %d cut points tried, %d failures\n", operations, cuts, failures);
    for (const auto& l : lines) std::printf("  %s\n", l.c_str());
  }
};
Figures figures;

// Two states of a file alike. Records compare with their password hashes set
// aside: each installation salts its hash afresh, so the new record of one
// run differs from another's there even when nothing else does.
bool same(const std::u16string& path, const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a == b) return true;
  if (!a || !b || path != Kiosk::kRecord || a->size() != ConfigRecord::kSize || b->size() != ConfigRecord::kSize)
    return false;
  const auto decode = [](const std::string& bytes) {
    ConfigRecord::Bytes raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    return ConfigRecord::Decode(raw);
  };
  ConfigRecord ra = decode(*a), rb = decode(*b);
  // Only a whole hash may be set aside.
  const auto hashed = [](const ConfigRecord& r) { return std::u16string_view(r.password.data()).starts_with(u"$argon2id$"); };
  if (!hashed(ra) || !hashed(rb)) return false;
  rb.password = ra.password;
  return ra.Encode() == rb.Encode();
}

class PowerLossTest : public Kiosk, public ::testing::WithParamInterface<Operation> {
 protected:
  void SetUp() override { KestrumDeviceFixture::SetUp(); }

  // Installs and boots the kiosk up to the operation; the count of the
  // device's writes where the operation begins.
  std::uint64_t prepare(const Operation& op, Snapshot& before) {
    wipe_image();
    install_kiosk();
    if (op.before_boot) op.before_boot(*this);
    if (op.from_boot) {
      before = snapshot(*this, op);
      const auto at = device().durable_writes();
      device().boot();
      return at;
    }
    boot_kiosk();
    before = snapshot(*this, op);
    return device().durable_writes();
  }

  // What is wrong after the cut and a new boot.
  std::vector<std::string> faults_after_reboot(const Operation& op, const Snapshot& before, const Snapshot& after) {
    replace_device();
    device().boot();
    op.settle(*this);
    std::vector<std::string> faults;
    if (op.again_after_reboot) op.act(*this);
    std::vector<std::u16string> changed, made_new;
    for (const auto& path : op.records) {
      const auto now = get(path);
      const bool is_new = same(path, now, after.at(path)), is_old = same(path, before.at(path), now);
      if (!is_new && (op.again_after_reboot || !is_old))
        faults.push_back(kp::text::to_utf8(path) + (op.again_after_reboot ? " is not the new one" : " is neither the old nor the new one") +
                         (now ? " (" + std::to_string(now->size()) + " bytes)" : " (gone)"));
      if (!same(path, before.at(path), after.at(path))) {
        changed.push_back(path);
        if (is_new) made_new.push_back(path);
      }
    }
    if (op.all_or_nothing && !made_new.empty() && made_new.size() != changed.size()) {
      std::string which;
      for (const auto& path : made_new) which += " " + kp::text::to_utf8(path);
      faults.push_back("only some records are the new ones:" + which);
    }
    for (const auto& f : log_faults()) faults.push_back(f);
    if (const auto block = get(kBlock); block && block->size() != ResetBlock::kSize)
      faults.push_back("the reset block has " + std::to_string(block->size()) + " bytes");
    if (const auto rec = get(Kiosk::kRecord); rec && rec->size() != ConfigRecord::kSize)
      faults.push_back("the record has " + std::to_string(rec->size()) + " bytes");
    if (op.kiosk_after)
      for (const auto& b : breaches()) faults.push_back("the kiosk after the reboot: " + b);
    return faults;
  }
};

TEST_P(PowerLossTest, EveryCutLeavesTheOldOrTheNewState) {
  const Operation& op = GetParam();
  Snapshot before, after;
  const auto start = prepare(op, before);
  op.act(*this);
  const auto writes = device().durable_writes() - start;
  after = snapshot(*this, op);
  ASSERT_GT(writes, 0u) << "the operation writes nothing";
  if (op.effect) op.effect(*this);

  int failures = 0;
  for (std::uint64_t n = 1; n <= writes; ++n) {
    Snapshot cutBefore;
    prepare(op, cutBefore);
    device().lose_power_after(n - 1);
    op.act(*this);
    const auto faults = faults_after_reboot(op, cutBefore, after);
    if (!faults.empty()) ++failures;
    for (const auto& f : faults) ADD_FAILURE() << op.name << ", power lost at write " << n << " of " << writes << ": " << f;
  }
  ++figures.operations;
  figures.cuts += static_cast<int>(writes);
  figures.failures += failures;
  figures.lines.push_back(op.name + ": " + std::to_string(writes) + " writes, " + std::to_string(failures) +
                          " cut points failed");
}

std::string row_name(const ::testing::TestParamInfo<Operation>& info) {
  std::string s;
  for (char c : info.param.name) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Operations, PowerLossTest, ::testing::ValuesIn(operations()), row_name);

}  // namespace
