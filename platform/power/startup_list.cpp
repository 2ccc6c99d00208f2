/*
 * Turns the list's text into launch targets in line order, dropping the lines that do not fit the
 * form.
 */
#include "power/startup_list.h"

#include "base/text.h"
#include "pocketpc/text_file.h"

namespace kp::power {

std::vector<pocketpc::Shortcut> parse_startup_list(std::u16string_view text) {
  std::vector<pocketpc::Shortcut> out;
  for (const auto& raw : pocketpc::split_lines(text)) {
    const auto line = pocketpc::trim(raw);
    if (line.size() < 4 || !text::equal_nocase(line.substr(0, 3), u"RUN")) continue;
    // The character after the word must be a separator or the opening quote: RUN"a.exe" passes,
    // RUNNER a.exe does not.
    if (line[3] != u' ' && line[3] != u'\t' && line[3] != u'"') continue;
    const auto rest = pocketpc::trim(line.substr(3));
    if (rest.empty()) continue;
    if (rest.front() == u'"') {
      // A quoted rest that cannot be split is dropped without a message.
      if (auto s = pocketpc::split_target(rest)) out.push_back(std::move(*s));
    } else {
      out.push_back({std::u16string(rest), {}});
    }
  }
  return out;
}

}  // namespace kp::power
