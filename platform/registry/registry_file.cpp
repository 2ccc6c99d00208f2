/*
 * Turns the key tree into line-based text and back, and replaces the file on disk in one step. The
 * writer goes depth first, giving each key a section with its time and values; the parser reads
 * line by line, and a section header selects the key that the following lines fill. The two sides
 * must change together, since data forms and escapes written by one are read by the other. Data
 * that does not fit the readable string or dword form is written as hex with its type, so its
 * exact bytes survive a round trip.
 */
#include "registry/registry_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "base/text.h"

namespace kp::registry {

namespace {

constexpr DWORD kString = 1;
constexpr DWORD kBinary = 3;
constexpr DWORD kDword = 4;

// Looks at the neighbour on the side where the other half belongs: in D83D DE00 both units find
// their partner, while either one alone is reported.
bool lone_surrogate_at(std::u16string_view s, std::size_t i) {
  const char16_t c = s[i];
  if (c >= 0xD800 && c <= 0xDBFF) return !(i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF);
  if (c >= 0xDC00 && c <= 0xDFFF) return !(i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF);
  return false;
}

// Plain text is copied in runs, so both halves of a surrogate pair reach the UTF-8 conversion
// together. For a"b the run "a" is written, then the escape, and a new run starts at b.
void append_quoted(std::string& out, std::u16string_view s) {
  out += '"';
  std::size_t run = 0;  // start of the text not yet written
  auto flush = [&](std::size_t end) { out += text::to_utf8(s.substr(run, end - run)); };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    const char* simple = c == u'"' ? "\\\"" : c == u'\\' ? "\\\\" : c == u'\n' ? "\\n" : c == u'\r' ? "\\r"
                                                                              : c == u'\t' ? "\\t" : nullptr;
    // Control characters are escaped because a raw line break would split the entry when the file
    // is read; a lone surrogate has no valid UTF-8 form.
    const bool escaped = simple || c < 0x20 || c == 0x7F || lone_surrogate_at(s, i);
    if (!escaped) continue;
    flush(i);
    if (simple) {
      out += simple;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
    run = i + 1;
  }
  flush(s.size());
  out += '"';
}

// A REG_SZ that is exactly one text and its terminator reads as a string.
bool clean_string(const Value& v, std::u16string& text_out) {
  // Odd lengths, a missing terminator or an inner NUL fail the test, and append_data then writes
  // the value as hex(1) with its bytes unchanged.
  if (v.type != kString || v.data.size() < 2 || v.data.size() % 2 != 0) return false;
  const std::size_t n = v.data.size() / 2;
  std::u16string s(n, u'\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
  if (s.back() != 0) return false;
  s.pop_back();
  if (s.find(u'\0') != std::u16string::npos) return false;
  text_out = std::move(s);
  return true;
}

void append_data(std::string& out, const Value& v) {
  std::u16string s;
  char buf[24];
  if (clean_string(v, s)) {
    append_quoted(out, s);
  } else if (v.type == kDword && v.data.size() == 4) {
    const DWORD d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<DWORD>(v.data[3]) << 24);
    std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(d));
    out += buf;
  } else {
    if (v.type == kBinary) {
      out += "hex:";
    } else {
      // The type is written in hexadecimal, matching number(16) in the parser.
      std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
      out += buf;
    }
    for (std::size_t i = 0; i < v.data.size(); ++i) {
      // The comma precedes the bytes after the first, as in 01,ff. Empty data leaves nothing after
      // the colon, which hex_bytes() accepts.
      std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
      out += buf;
    }
  }
}

void serialize_key(std::string& out, const Key& key, const std::u16string& path) {
  out += '[';
  // The path needs no quoting: valid_key_name refuses control characters and lone surrogates, and
  // the parser takes the line's last ']' as the end of the header.
  out += text::to_utf8(path);
  out += "]\n!written=";
  out += std::to_string(key.written_ticks);
  out += '\n';
  for (const Value& v : key.values()) {
    if (v.name.empty()) {
      out += '@';
    } else {
      append_quoted(out, v.name);
    }
    out += '=';
    append_data(out, v);
    out += '\n';
  }
  // Children follow their parent, and the path uses their original spelling, so reading the file
  // recreates the names in the same case.
  for (const auto& [folded, child] : key.children()) serialize_key(out, *child, path + u"\\" + child->name());
}

// Reads one line of the file; errors name the file and line.
class LineParser {
 public:
  LineParser(std::string_view line, const std::string& where) : s_(line), where_(where) {}

  [[noreturn]] void fail(const std::string& what) const { throw RegistryFile::Error(where_ + ": " + what); }
  bool at_end() const { return pos_ >= s_.size(); }
  bool take(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // The position moves only on a full match, so data() can try one prefix after another.
  bool take(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  std::string_view rest() const { return s_.substr(pos_); }

  std::u16string quoted() {
    if (!take('"')) fail("expected a quoted text");
    std::u16string out;
    // Start of the bytes not yet converted. Scanning byte by byte works on UTF-8 because the bytes
    // of a multi-byte character cannot equal a quote or a backslash.
    std::size_t run = pos_;
    auto flush = [&] { out += text::from_utf8(s_.substr(run, pos_ - run)); };
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '"') {
        flush();
        ++pos_;
        return out;
      }
      if (c != '\\') {
        ++pos_;
        continue;
      }
      flush();
      if (pos_ + 1 >= s_.size()) fail("unfinished escape");
      const char e = s_[pos_ + 1];
      // Moves past the backslash and its letter first, because hex_number() reads from the current
      // position.
      pos_ += 2;
      switch (e) {
        case '"': out += u'"'; break;
        case '\\': out += u'\\'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        // Gives a single UTF-16 unit, which is how a lone surrogate comes back.
        case 'u': out += static_cast<char16_t>(hex_number(4)); break;
        default: fail(std::string("unknown escape \\") + e);
      }
      run = pos_;
    }
    fail("missing closing quote");
  }

  unsigned long hex_number(std::size_t digits) {
    if (pos_ + digits > s_.size()) fail("expected " + std::to_string(digits) + " hex digits");
    unsigned long v = 0;
    auto r = std::from_chars(s_.data() + pos_, s_.data() + pos_ + digits, v, 16);
    // from_chars stops at the first character that is not a digit, so "1g" is caught by comparing
    // the end pointer.
    if (r.ec != std::errc() || r.ptr != s_.data() + pos_ + digits) fail("bad hex digits");
    pos_ += digits;
    return v;
  }

  // Takes as many digits as it finds and leaves what follows to the caller, which checks it.
  unsigned long long number(int base) {
    unsigned long long v = 0;
    auto r = std::from_chars(s_.data() + pos_, s_.data() + s_.size(), v, base);
    if (r.ec != std::errc()) fail("expected a number");
    pos_ = static_cast<std::size_t>(r.ptr - s_.data());
    return v;
  }

  // After a comma another byte is required, so "01," fails in hex_number(2) while "01,ff" gives
  // two bytes.
  std::vector<BYTE> hex_bytes() {
    std::vector<BYTE> out;
    if (at_end()) return out;
    for (;;) {
      out.push_back(static_cast<BYTE>(hex_number(2)));
      if (at_end()) return out;
      if (!take(',')) fail("expected ',' between bytes");
    }
  }

  Value data(std::u16string name) {
    Value v{std::move(name), 0, {}};
    // The quote is only looked at here, since quoted() consumes it.
    if (rest().starts_with("\"")) {
      const auto s = quoted();
      v.type = kString;
      // Low byte first with a terminator added, the reverse of clean_string().
      for (char16_t c : s) {
        v.data.push_back(static_cast<BYTE>(c & 0xFF));
        v.data.push_back(static_cast<BYTE>(c >> 8));
      }
      v.data.push_back(0);
      v.data.push_back(0);
    } else if (take("dword:")) {
      // Exactly eight digits are read; dword:0000000a is stored as 0a 00 00 00.
      const auto d = static_cast<DWORD>(hex_number(8));
      v.type = kDword;
      v.data = {static_cast<BYTE>(d), static_cast<BYTE>(d >> 8), static_cast<BYTE>(d >> 16),
                static_cast<BYTE>(d >> 24)};
    } else if (take("hex:")) {
      v.type = kBinary;
      v.data = hex_bytes();
    } else if (take("hex(")) {
      const auto type = number(16);
      if (type > 0xFFFFFFFFull) fail("value type out of range");
      v.type = static_cast<DWORD>(type);
      if (!take("):")) fail("expected '):'");
      v.data = hex_bytes();
    } else {
      fail("unknown value data");
    }
    // Catches leftovers in each data form, such as a ninth digit after dword:.
    if (!at_end()) fail("unexpected text after the value");
    return v;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
  // A reference, so the string with the file name and line must outlive the parser.
  const std::string& where_;
};

std::shared_ptr<Key> section_key(Roots& roots, std::string_view header, const LineParser& line) {
  const auto path = parse_key_path(text::from_utf8(header));
  if (!path) line.fail("not a key of the registry: [" + std::string(header) + "]");
  auto key = roots[path->root];
  const auto names = split_sub_key(path->sub);
  // Existing keys are returned and missing ones made, so a section may come before its parent's,
  // and a repeated one adds to the same key.
  for (auto name : *names) key = key->add_child(name);
  return key;
}

}  // namespace

std::string RegistryFile::serialize(const Roots& roots) {
  std::string out = "; Device registry: [key], then its values as \"name\"=data (@ is the default value).\n";
  for (std::size_t i = 0; i < roots.size(); ++i) serialize_key(out, *roots[i], std::u16string(root_name(i)));
  return out;
}

void RegistryFile::parse(std::string_view text, Roots& roots, const std::string& source_name) {
  std::shared_ptr<Key> key;
  std::size_t line_no = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline is still handled; the remaining text then becomes empty and
    // ends the loop.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = source_name + ":" + std::to_string(line_no);
    LineParser p(line, where);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // This also refuses a lone "[", so the line has at least two characters when the brackets
      // are cut off below.
      if (line.back() != ']') p.fail("a section header ends with ']'");
      key = section_key(roots, line.substr(1, line.size() - 2), p);
      continue;
    }
    if (!key) p.fail("a value before the first [key]");
    if (p.take("!written=")) {
      key->written_ticks = p.number(10);
      if (!p.at_end()) p.fail("unexpected text after the time");
      continue;
    }
    std::u16string name;
    if (!p.take('@')) {
      name = p.quoted();
      // Keeps one spelling for the default value in the file.
      if (name.empty()) p.fail("an empty value name is written @");
    }
    if (!p.take('=')) p.fail("expected '=' after the value name");
    // A name that occurs twice in a section ends with the later data, in the place of the first.
    key->set_value(p.data(std::move(name)));
  }
}

std::filesystem::path RegistryFile::temporary_of(const std::filesystem::path& file) {
  auto tmp = file;
  // Appends to the full name, so the temporary file lies in the same folder and the rename stays
  // within one directory.
  tmp += ".tmp";
  return tmp;
}

std::error_code RegistryFile::write_atomically(const std::filesystem::path& file, const std::string& content) {
  const auto tmp = temporary_of(file);
  auto fail = [](int err) { return std::error_code(err, std::generic_category()); };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno);
  std::size_t done = 0;
  while (done < content.size()) {
    // A write may accept fewer bytes than offered; the loop goes on from where it stopped, and an
    // interrupted call is repeated.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved at once, because close and unlink can overwrite errno.
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(err);
    }
    done += static_cast<std::size_t>(n);
  }
  // The content must reach the disk before the rename; otherwise a crash could leave the real name
  // on an incomplete file.
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(err);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail(err);
  }
  // Replaces the old file in one step, so a reader finds either the old content or the new. A
  // failure here leaves the old file as it was.
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail(err);
  }
  // The rename itself is durable only once the folder is.
  const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the new file is in place, so a folder that cannot be opened does not turn the result
  // into an error.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace kp::registry
