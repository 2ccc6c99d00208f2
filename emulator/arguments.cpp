/*
 * Turns a command's words into options and positional words, and back into words that can be sent
 * on. parse keeps a list of values under each option name, with an empty string standing for a
 * flag, and valued_ records which options take a value. words needs that record to tell a flag
 * from an option given an empty value.
 */
#include "arguments.h"

#include <algorithm>

namespace kp::emulator {

namespace {
const OptionSyntax kImage{"--image", true, false};

const std::string kRecursive = "--recursive";

// --image is matched before the command's own options, so no syntax has to list it. The pointer
// may lead into syntax and lasts only as long as that does.
const OptionSyntax* find_option(const Syntax& syntax, std::string_view name) {
  if (name == kImage.name) return &kImage;
  for (const auto& o : syntax.options)
    if (o.name == name) return &o;
  return nullptr;
}
}  // namespace

std::variant<Arguments, std::string> Arguments::parse(const Syntax& syntax, std::span<const std::string> words) {
  Arguments a;
  bool options_done = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // -r is the short form of --recursive, as in cp and adb.
    const std::string& w = words[i] == "-r" && find_option(syntax, "--recursive") ? kRecursive : words[i];
    // A lone - and words such as -5 are positional, so negative numbers need no -- before them.
    if (options_done || w.size() < 2 || w[0] != '-' || (w[1] != '-' && w != "-h")) {
      a.positional_.push_back(w);
      continue;
    }
    if (w == "--") {
      options_done = true;
      continue;
    }
    if (w == "--help" || w == "-h") {
      a.help_ = true;
      continue;
    }
    const auto eq = w.find('=');
    const std::string name = w.substr(0, eq);
    const OptionSyntax* o = find_option(syntax, name);
    if (!o) return "unknown option " + name;
    auto& slot = a.values_[name];
    // A flag leaves an empty string in its slot, so giving it twice is noticed here too.
    if (!slot.empty() && !o->repeatable) return "option " + name + " given twice";
    if (o->takes_value) a.valued_.insert(name);
    if (!o->takes_value) {
      if (eq != std::string::npos) return "option " + name + " takes no value";
      slot.push_back({});
      continue;
    }
    if (eq != std::string::npos) {
      // Only the first = splits the word: --name=a=b gives the value a=b.
      slot.push_back(w.substr(eq + 1));
    } else if (i + 1 < words.size() && !find_option(syntax, words[i + 1].substr(0, words[i + 1].find('=')))) {
      // `log --path --image DIR` leaves --path without a value rather than
      // taking the next option as one.
      slot.push_back(words[++i]);
    } else {
      return "option " + name + " needs a value";
    }
  }
  // Help skips the count checks, so callers must look at help() before they use at().
  if (a.help_) return a;
  if (a.positional_.size() < syntax.min_positional) return "missing arguments";
  if (a.positional_.size() > syntax.max_positional) return "too many arguments";
  return a;
}

std::vector<std::string> Arguments::words() const {
  std::vector<std::string> out;
  // Options come out sorted by name. Values are joined with =, so one that looks like an option
  // still parses back as a value.
  for (const auto& [name, given] : values_)
    for (const auto& v : given) out.push_back(v.empty() && !valued_.count(name) ? name : name + "=" + v);
  if (help_) out.push_back("--help");
  out.push_back("--");
  out.insert(out.end(), positional_.begin(), positional_.end());
  return out;
}

std::optional<std::string> Arguments::value(std::string_view name) const {
  auto it = values_.find(std::string(name));
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  // For a repeatable option the last value given wins.
  return it->second.back();
}

std::vector<std::string> Arguments::values(std::string_view name) const {
  auto it = values_.find(std::string(name));
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace kp::emulator
