/*
 * Turns a notification's HTML into plain lines of text and a list of command buttons in one pass
 * from left to right. The main loop cuts out tags for parse_tag, decodes entities and feeds the
 * remaining characters to a TextBuilder, which settles blanks and line ends. Buttons are picked up
 * from the parsed attributes on the way, in document order. Malformed input is not an error: an
 * unclosed tag runs to the end, and an unknown entity stays as text.
 */
#include "pocketpc/notification_html.h"

#include <map>
#include <optional>

#include "base/text.h"

namespace kp::pocketpc {

namespace {

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

// Changes ASCII letters alone, which is enough for the names compared here.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string lowered(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = lower(c);
  return out;
}

struct Tag {
  std::u16string name;  // lower case, "/p" for a closing tag
  std::map<std::u16string, std::u16string> attributes;  // names in lower case
};

// `body` is the text between "<" and ">".
Tag parse_tag(std::u16string_view body) {
  // For input type=button name='cmd:7' the result is the name input, with type set to button and
  // name set to cmd:7.
  Tag tag;
  std::size_t i = 0;
  while (i < body.size() && blank(body[i])) ++i;
  const std::size_t name_start = i;
  while (i < body.size() && !blank(body[i]) && body[i] != u'/' ) ++i;
  // A leading slash belongs to the name, so </p> gives /p, while the slash in <br/> ends the name
  // and leaves br.
  if (i == name_start && i < body.size() && body[i] == u'/') {
    ++i;
    while (i < body.size() && !blank(body[i])) ++i;
  }
  tag.name = lowered(body.substr(name_start, i - name_start));
  while (i < body.size()) {
    while (i < body.size() && (blank(body[i]) || body[i] == u'/')) ++i;
    const std::size_t a = i;
    while (i < body.size() && !blank(body[i]) && body[i] != u'=' && body[i] != u'/') ++i;
    std::u16string name = lowered(body.substr(a, i - a));
    while (i < body.size() && blank(body[i])) ++i;
    std::u16string value;
    if (i < body.size() && body[i] == u'=') {
      ++i;
      while (i < body.size() && blank(body[i])) ++i;
      // A quoted value may hold blanks and slashes and ends at the same kind of quote. One left
      // open takes the rest of the tag.
      if (i < body.size() && (body[i] == u'\'' || body[i] == u'"')) {
        const char16_t q = body[i++];
        const std::size_t v = i;
        while (i < body.size() && body[i] != q) ++i;
        value = std::u16string(body.substr(v, i - v));
        if (i < body.size()) ++i;
      } else {
        // Without quotes a blank ends the value, so a slash inside it is kept.
        const std::size_t v = i;
        while (i < body.size() && !blank(body[i])) ++i;
        value = std::u16string(body.substr(v, i - v));
      }
    }
    // When an attribute is repeated, emplace keeps the first value.
    if (!name.empty()) tag.attributes.emplace(std::move(name), std::move(value));
    if (i == a) ++i;
  }
  return tag;
}

// Both &#65; and &#x41; give A. Named entities must be in lower case.
std::optional<char16_t> entity(std::u16string_view name) {
  static const std::map<std::u16string_view, char16_t> named = {
      {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '}};
  if (auto it = named.find(name); it != named.end()) return it->second;
  if (name.size() < 2 || name[0] != u'#') return std::nullopt;
  const bool hex = name[1] == u'x' || name[1] == u'X';
  unsigned long v = 0;
  const auto digits = name.substr(hex ? 2 : 1);
  // Six digits keep v at 0xFFFFFF or less, far from overflow. Values above 0xFFFF are refused
  // below because the result is a single char16_t.
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  for (char16_t c : digits) {
    int d = -1;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (hex && lower(c) >= u'a' && lower(c) <= u'f') d = lower(c) - u'a' + 10;
    if (d < 0) return std::nullopt;
    v = v * (hex ? 16 : 10) + static_cast<unsigned long>(d);
  }
  if (v == 0 || v > 0xFFFF) return std::nullopt;
  return static_cast<char16_t>(v);
}

std::optional<WORD> command_of(std::u16string_view name) {
  // Five characters are the prefix and at least one digit.
  if (name.size() < 5 || lowered(name.substr(0, 4)) != u"cmd:") return std::nullopt;
  unsigned long v = 0;
  for (char16_t c : name.substr(4)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + static_cast<unsigned long>(c - u'0');
    // Tested after each digit, so a long number is refused before v can overflow. cmd:70000 gives
    // no command.
    if (v > 0xFFFF) return std::nullopt;
  }
  return static_cast<WORD>(v);
}

bool breaks_line(const std::u16string& name) {
  static const char16_t* const names[] = {u"br", u"p", u"/p", u"div", u"/div", u"li", u"tr", u"/tr",
                                          u"h1", u"/h1", u"h2", u"/h2", u"h3", u"/h3", u"form", u"/form"};
  for (auto* n : names)
    if (name == n) return true;
  return false;
}

// Collects text: runs of white space become one blank, lines are trimmed,
// empty lines go except one between paragraphs.
class TextBuilder {
 public:
  void add(char16_t c) {
    if (blank(c)) {
      // The blank is held back until another character follows, so blanks at either end of a line
      // are not written.
      pending_blank_ = !line_.empty();
      return;
    }
    if (pending_blank_) line_.push_back(u' ');
    pending_blank_ = false;
    line_.push_back(c);
  }
  void add_literal(char16_t c) {  // an entity: a non-breaking blank still counts
    if (pending_blank_) line_.push_back(u' ');
    pending_blank_ = false;
    line_.push_back(c);
  }
  void line_break() {
    while (!line_.empty() && line_.back() == u' ') line_.pop_back();
    // Empty lines are dropped, so </p><p> breaks twice but yields one new line.
    if (!line_.empty()) lines_.push_back(std::move(line_));
    line_.clear();
    pending_blank_ = false;
  }
  std::u16string take() {
    line_break();
    std::u16string out;
    for (const auto& l : lines_) {
      if (!out.empty()) out.push_back(u'\n');
      out += l;
    }
    return out;
  }

 private:
  std::vector<std::u16string> lines_;
  std::u16string line_;
  bool pending_blank_ = false;
};

}  // namespace

NotificationContent parse_notification_html(std::u16string_view html) {
  NotificationContent out;
  TextBuilder text;
  std::size_t i = 0;
  while (i < html.size()) {
    const char16_t c = html[i];
    if (c == u'<') {
      // A tag ends at the first ">" outside quotes.
      std::size_t j = i + 1;
      char16_t quote = 0;
      // A > inside quotes does not end the tag, as in value='a>b'.
      while (j < html.size() && (quote || html[j] != u'>')) {
        if (quote && html[j] == quote) quote = 0;
        else if (!quote && (html[j] == u'"' || html[j] == u'\'')) quote = html[j];
        ++j;
      }
      const Tag tag = parse_tag(html.substr(i + 1, j - i - 1));
      i = j < html.size() ? j + 1 : j;
      // Skips the contents up to the closing tag, which the next pass reads as an ordinary tag;
      // without one the rest of the input is dropped. The position found in the folded copy is
      // applied to html, so folding must keep the length.
      if (tag.name == u"script" || tag.name == u"style") {
        const auto close = text::folded(html.substr(i)).find(u"</" + text::folded(tag.name));
        i = close == std::u16string::npos ? html.size() : i + close;
        continue;
      }
      if (breaks_line(tag.name)) text.line_break();
      if (tag.name == u"input") {
        auto type = tag.attributes.find(u"type");
        auto name = tag.attributes.find(u"name");
        if (type != tag.attributes.end() && lowered(type->second) == u"button" && name != tag.attributes.end()) {
          if (auto cmd = command_of(name->second)) {
            auto value = tag.attributes.find(u"value");
            // A button without a value attribute still counts and gets an empty label.
            out.buttons.push_back({*cmd, value == tag.attributes.end() ? std::u16string() : value->second});
          }
        }
      }
      continue;
    }
    if (c == u'&') {
      const auto semi = html.find(u';', i + 1);
      // At most 9 characters may stand between & and the semicolon, so a lone & is not paired with
      // a distant one. If nothing decodes, the & is added below as an ordinary character.
      if (semi != std::u16string_view::npos && semi - i <= 10) {
        if (auto e = entity(html.substr(i + 1, semi - i - 1))) {
          text.add_literal(*e);
          i = semi + 1;
          continue;
        }
      }
    }
    text.add(c);
    ++i;
  }
  out.text = text.take();
  return out;
}

}  // namespace kp::pocketpc
