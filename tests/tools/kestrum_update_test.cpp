// kestrum-update: keys, the signature of an update folder, and what the
// signature does and does not accept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "common/update_signature.h"
#include "support/folder_store.h"
#include "update_tool.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with a fresh update folder of three files and a new key pair, then signs,
// alters and verifies that folder through the kupdate functions. The signature lives in the folder
// itself as update.sig, which some tests read back, edit or parse directly. The members depend on
// their order: `dir` comes first because the paths after it are built from it.
class UpdateToolTest : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  fs::path secret = dir.path() / "update.key";
  fs::path folder = dir.path() / "update";
  std::string publicKey;

  void SetUp() override {
    fs::create_directories(folder);
    write("update.ini", "app.exe,\\Program Files\\App\\\r\n");
    write("app.exe", "app 2");
    // The mixed case matters: the manifest test expects this name back as reader.cab.
    write("Reader.CAB", "MSCF...");
    std::string error;
    ASSERT_TRUE(kupdate::make_key_pair(secret, publicKey, error)) << error;
  }
  void write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so a verification that follows
    // reads the new bytes.
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string verified() {
    std::string error;
    // Success and failure both become text, so a failed comparison shows the reason.
    return kupdate::verify_folder(publicKey, folder, error) ? "verified" : error;
  }
  int run(const std::vector<std::string>& args, std::string& out) {
    std::ostringstream o, e;
    const int code = kupdate::run(args, o, e);
    // `out` is replaced on each call, so checks never see text from an earlier run.
    out = o.str() + e.str();
    return code;
  }
};

TEST_F(UpdateToolTest, ASignedFolderVerifiesUntilAnythingInItChanges) {
  std::string error;
  ASSERT_TRUE(kupdate::sign_folder(secret, folder, error)) << error;
  EXPECT_EQ(verified(), "verified");

  struct Case {
    const char* what;
    std::string name, bytes, expected;
  };
  // "app 3" is as long as "app 2", so a comparison of sizes alone would miss the first case.
  const Case cases[] = {
      {"one byte of a file", "app.exe", "app 3", "app.exe: does not match its signature"},
      {"the list", "update.ini", "app.exe,\\Windows\\\r\n", "update.ini: does not match its signature"},
      {"a file added", "extra.dll", "x", "extra.dll: not signed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = folder / c.name;
    std::ifstream in(path, std::ios::binary);
    // Remembered before the write creates the file: extra.dll did not exist and is removed
    // afterwards, while the others get their old bytes back.
    const bool existed = static_cast<bool>(in);
    std::ostringstream before;
    if (existed) before << in.rdbuf();
    in.close();
    write(c.name, c.bytes);
    EXPECT_EQ(verified(), c.expected);
    if (existed) {
      write(c.name, before.str());
    } else {
      fs::remove(path);
    }
    // Proves the restoration worked, so the next case starts from a folder that verifies.
    EXPECT_EQ(verified(), "verified");
  }
  // Another installation's key, and a signature edited by hand.
  std::string otherKey;
  ASSERT_TRUE(kupdate::make_key_pair(dir.path() / "other.key", otherKey, error));
  EXPECT_FALSE(kupdate::verify_folder(otherKey, folder, error));
  std::ifstream in(folder / "update.sig", std::ios::binary);
  std::ostringstream sig;
  sig << in.rdbuf();
  std::string edited = sig.str();
  // The manifest holds the size before the name, and "app 2" is 5 bytes. Were this text missing,
  // find would return npos and replace would throw, so the test could not pass without making its
  // edit.
  edited.replace(edited.find(" 5 app.exe"), 10, " 5 app.dll");
  write("update.sig", edited);
  EXPECT_EQ(verified(), "update.sig does not verify with this key");
}

TEST_F(UpdateToolTest, TheManifestNamesFilesInLowerCaseAndRejectsMalformedText) {
  std::string error;
  ASSERT_TRUE(kupdate::sign_folder(secret, folder, error)) << error;
  std::ifstream in(folder / "update.sig", std::ios::binary);
  std::ostringstream sig;
  sig << in.rdbuf();
  const auto key = UpdatePublicKeyOfHex(publicKey);
  ASSERT_TRUE(key);
  const auto files = VerifyUpdateManifest(sig.str(), *key);
  ASSERT_TRUE(files);
  std::vector<std::string> names;
  for (const auto& f : *files) names.push_back(f.name);
  // The names come back sorted, and update.sig does not list itself.
  EXPECT_EQ(names, (std::vector<std::string>{"app.exe", "reader.cab", "update.ini"}));
  // Nothing at all, a first line alone, a manifest cut off after 40 characters, and a whole one
  // whose first 16 characters name another number.
  for (const std::string& bad : {std::string(), std::string("Kestrum update 1\n"), sig.str().substr(0, 40),
                                 "Kestrum update 2" + sig.str().substr(16)})
    EXPECT_FALSE(VerifyUpdateManifest(bad, *key)) << bad;
  EXPECT_FALSE(UpdatePublicKeyOfHex(publicKey.substr(1)));
  // The right length again, but with a last character that is no hex digit.
  EXPECT_FALSE(UpdatePublicKeyOfHex(publicKey.substr(1) + "g"));
}

TEST_F(UpdateToolTest, TheCommandLine) {
  std::string out;
  // SetUp has already written a key to this path.
  EXPECT_EQ(run({"keygen", secret.string()}, out), 1) << "an existing key is never replaced";
  EXPECT_NE(out.find("exists already"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(secret.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "only its owner reads the secret key";

  EXPECT_EQ(run({"sign", secret.string(), folder.string()}, out), 0) << out;
  EXPECT_EQ(run({"verify", publicKey, folder.string()}, out), 0) << out;
  // The exact match also shows that nothing went to the error stream.
  EXPECT_EQ(out, "verified\n");
  fs::remove(folder / "update.ini");
  EXPECT_EQ(run({"sign", secret.string(), folder.string()}, out), 1);
  EXPECT_NE(out.find("no update.ini"), std::string::npos);
  EXPECT_EQ(run({"sign", (dir.path() / "missing.key").string(), folder.string()}, out), 1);
  // An unknown command and an empty command line give 2, where a command that was understood but
  // failed gives 1.
  EXPECT_EQ(run({"frobnicate"}, out), 2);
  EXPECT_EQ(run({}, out), 2);
}

}  // namespace
