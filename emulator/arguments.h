// The words of one command after its name: options (--name, --name VALUE,
// --name=VALUE) and positional words, checked against what the command takes.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kp::emulator {

struct OptionSyntax {
  std::string_view name;  // with the dashes: "--json"
  bool takes_value = false;
  bool repeatable = false;
};

inline constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

struct Syntax {
  std::vector<OptionSyntax> options;
  std::size_t min_positional = 0;
  std::size_t max_positional = 0;
};

class Arguments {
 public:
  // Every command also takes --image DIR and --help.
  static std::variant<Arguments, std::string> parse(const Syntax& syntax, std::span<const std::string> words);

  bool help() const { return help_; }
  bool flag(std::string_view name) const { return values_.count(std::string(name)) != 0; }
  std::optional<std::string> value(std::string_view name) const;
  std::vector<std::string> values(std::string_view name) const;
  const std::vector<std::string>& positional() const { return positional_; }
  const std::string& at(std::size_t i) const { return positional_.at(i); }
  std::size_t count() const { return positional_.size(); }

  void replace(std::size_t i, std::string word) { positional_.at(i) = std::move(word); }
  void replace_values(const std::string& name, std::vector<std::string> values) { values_[name] = std::move(values); }
  // The same arguments as words that parse back to them: options first as
  // --name or --name=value, then -- and the positional words.
  std::vector<std::string> words() const;

 private:
  bool help_ = false;
  std::map<std::string, std::vector<std::string>> values_;
  std::set<std::string> valued_;  // options that take a value
  std::vector<std::string> positional_;
};

}  // namespace kp::emulator
