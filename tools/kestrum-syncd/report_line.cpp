/*
 * Takes a report's raw bytes apart and accepts them only if every part has the expected form.
 * ParseReport() checks the length and the frame first, then splits at commas, converts each field
 * to UTF-8, and last checks the address and the file names. The first check that fails ends the
 * work with its reason. The name and extension helpers stand alone and keep no state.
 */
#include "report_line.h"

#include <arpa/inet.h>

#include <vector>

#include "common/code_page.h"

namespace syncd {

namespace {

// Lets one return statement both give the reason and refuse the report; a caller that wants no
// reason passes null.
std::optional<Report> Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return std::nullopt;
}

// Writes at most three bytes, enough up to U+FFFF: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsDottedAddress(const std::string& text) {
  in_addr a{};
  return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

}  // namespace

std::string CodePageToUtf8(std::string_view bytes) {
  std::string out;
  for (char b : bytes) AppendUtf8(out, kestrum::CodePageChar(static_cast<unsigned char>(b)));
  return out;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// The name must be longer than the extension, so ".tra" alone does not match. Only the name is
// lowered, so the extension has to be given in lower case.
bool HasExtension(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size()) return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char a = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (a != extension[i]) return false;
  }
  return true;
}

std::optional<Report> ParseReport(std::string_view bytes, std::string* why) {
  if (bytes.empty()) return Fail(why, "nothing was sent");
  if (bytes.size() > kMaxReportBytes) return Fail(why, "longer than a report (" + std::to_string(bytes.size()) + " bytes)");
  // Tested before the lone newline, which would match too and leave a '\r' where the last comma
  // must be.
  if (bytes.ends_with("\r\n")) {
    bytes.remove_suffix(2);
  } else if (bytes.ends_with('\n')) {
    bytes.remove_suffix(1);
  }
  if (!bytes.starts_with("IP:")) return Fail(why, "does not begin with IP:");
  if (!bytes.ends_with(',')) return Fail(why, "does not end with a comma");
  bytes.remove_prefix(3);
  bytes.remove_suffix(1);
  // The closing comma is already gone, so four fields have three commas between them: "IP:,,,," is
  // left as ",,," and gives four empty fields, which is a valid report.
  std::vector<std::string> fields;
  for (std::size_t from = 0;;) {
    const auto comma = bytes.find(',', from);
    fields.push_back(CodePageToUtf8(bytes.substr(from, comma == std::string_view::npos ? comma : comma - from)));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  if (fields.size() != 4) return Fail(why, "has " + std::to_string(fields.size()) + " fields instead of 4");
  Report r{fields[0], fields[1], fields[2], fields[3]};
  if (!r.address.empty() && !IsDottedAddress(r.address)) return Fail(why, "the address is not a dotted IPv4 address");
  for (const std::string* name : {&r.route, &r.work, &r.update})
    if (!name->empty() && !IsPlainFileName(*name)) return Fail(why, "'" + *name + "' is not a plain file name");
  return r;
}

}  // namespace syncd
