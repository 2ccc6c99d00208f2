/*
 * Carries one command line from its words to an exit status. run finds the command, parses and
 * checks its words, then calls its local function or passes it to remote, which sends one request
 * to the device and prints the reply. Status 2 means the words or the image choice were rejected,
 * 1 that a path or the connection failed; otherwise the local function or the reply decides.
 */
#include "cli.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "device_client.h"
#include "image_folder.h"

namespace kp::emulator {

namespace {
int fail(int status, const std::string& message) {
  std::fprintf(stderr, "kdevice: %s\n", message.c_str());
  return status;
}
}  // namespace

int Cli::run(const std::vector<std::string>& given) {
  // `kdevice --image DIR COMMAND ...` means `kdevice COMMAND --image DIR ...`.
  std::vector<std::string> words = given;
  // Leading image options are collected here and put back right after the command name: --image D
  // ls X becomes ls --image D X.
  std::vector<std::string> leading;
  while (!words.empty() && words[0].rfind("--image", 0) == 0) {
    // The bare option is 7 characters long, so --image=D has its = at index 7. A longer word such
    // as --images is neither form and ends the loop.
    const bool joined = words[0].size() > 7 && words[0][7] == '=';
    if (!joined && words[0].size() != 7) break;
    // A final --image without a folder is taken alone, which leaves no command and leads to the
    // overview with status 2.
    const std::size_t n = joined || words.size() < 2 ? 1 : 2;
    leading.insert(leading.end(), words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n));
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (!words.empty()) words.insert(words.begin() + 1, leading.begin(), leading.end());
  if (words.empty()) {
    std::fputs(commands_.overview().c_str(), stderr);
    return 2;
  }
  const std::string& name = words[0];
  if (name == "--help" || name == "-h" || name == "help") {
    if (name == "help" && words.size() > 1) {
      const Command* c = commands_.find(words[1]);
      if (!c) return fail(2, "unknown command '" + words[1] + "' (see kdevice --help)");
      std::fputs(CommandTable::help_of(*c).c_str(), stdout);
      return 0;
    }
    std::fputs(commands_.overview().c_str(), stdout);
    return 0;
  }
  const Command* c = commands_.find(name);
  if (!c) return fail(2, "unknown command '" + name + "' (see kdevice --help)");

  const std::vector<std::string> rest(words.begin() + 1, words.end());
  auto parsed = Arguments::parse(c->syntax, rest);
  if (auto* error = std::get_if<std::string>(&parsed))
    return fail(2, name + ": " + *error + " (" + CommandTable::usage_of(*c) + ")");
  const Arguments& a = std::get<Arguments>(parsed);
  // Help comes before check because parse lets missing positional words through when help is asked
  // for, and a check may read them.
  if (a.help()) {
    std::fputs(CommandTable::help_of(*c).c_str(), stdout);
    return 0;
  }
  if (c->check)
    if (auto error = c->check(a)) return fail(2, *error);
  if (c->local) return c->local(a);
  return remote(*c, a);
}

int Cli::remote(const Command& c, const Arguments& a) {
  std::string error;
  auto image = ImageFolder::from_option(a.value("--image"), error);
  if (!image) return fail(2, error);

  Arguments sent = a;
  std::string bad;
  // The file need not exist. Dots are folded as text, without following links: in /home/u, a/../b
  // becomes /home/u/b. A failure is kept in bad and reported after both loops, before anything is
  // sent.
  auto absolute = [&](const std::string& path) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    if (ec) bad = "cannot use " + path + ": " + ec.message();
    return ec ? path : abs.lexically_normal().string();
  };
  // The index may lie past the words given when a positional word is optional.
  for (std::size_t i : c.host_files)
    if (i < sent.count()) sent.replace(i, absolute(sent.at(i)));
  for (const auto& name : c.host_file_options) {
    auto values = sent.values(name);
    if (values.empty()) continue;
    for (auto& v : values) v = absolute(v);
    sent.replace_values(name, values);
  }
  if (!bad.empty()) return fail(1, bad);
  Request request{c.name, sent.words(), {}};

  auto client = DeviceClient::connect(*image, error);
  if (!client) return fail(1, error);
  auto reply = client->ask(request, error);
  if (!reply) return fail(1, error);
  // Output is printed before the status is looked at, so what a failing command produced is still
  // shown. fwrite with a length also passes zero bytes through.
  std::fwrite(reply->out.data(), 1, reply->out.size(), stdout);
  // Bytes from the device (a file's content) go out unchanged.
  std::fwrite(reply->payload.data(), 1, reply->payload.size(), stdout);
  if (reply->failed()) return fail(reply->status, reply->error.empty() ? "failed" : reply->error);
  // A command that succeeded may still have something to say.
  if (!reply->error.empty()) std::fprintf(stderr, "kdevice: %s\n", reply->error.c_str());
  return 0;
}

}  // namespace kp::emulator
