/*
 * Turns an address into a page of plain text. open sorts addresses into the start page, device
 * files and those it cannot reach, and answers failures with a message page, so callers have no
 * error to handle. Files are read through TextDocument; HTML then goes through from_html, which
 * removes tags first and decodes entities afterwards, while other files keep their lines as they
 * are.
 */
#include "rom/apps/web_page.h"

#include <optional>

#include "base/text.h"
#include "rom/apps/text_document.h"

namespace kp::rom {

namespace {

bool starts_with_nocase(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && text::equal_nocase(s.substr(0, prefix.size()), prefix);
}

bool ends_with_nocase(std::u16string_view s, std::u16string_view suffix) {
  return s.size() >= suffix.size() && text::equal_nocase(s.substr(s.size() - suffix.size()), suffix);
}

// A blank is remembered and written just before the next visible character, so leading and
// trailing blanks vanish: "  a \t b " becomes "a b". 0xA0 is included because decode_entities
// yields it for nbsp.
std::u16string collapse_blanks(std::u16string_view s) {
  std::u16string out;
  bool blank = false;
  for (char16_t c : s) {
    const bool is_blank = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0;
    if (is_blank) {
      blank = !out.empty();
    } else {
      if (blank) out += u' ';
      blank = false;
      out += c;
    }
  }
  return out;
}

// Makes one pass without rescanning its output, so "&amp;lt;" becomes the text "&lt;" and not "<".
// Anything it does not recognize is copied unchanged.
std::u16string decode_entities(std::u16string_view s) {
  struct Entity {
    std::u16string_view name;
    char16_t c;
  };
  constexpr Entity kEntities[] = {{u"amp", u'&'}, {u"lt", u'<'},   {u"gt", u'>'},
                                  {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0xA0}};
  std::u16string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&') {
      const auto semi = s.find(u';', i);
      // The semicolon must be within 8 characters, so a lone ampersand in running text does not
      // pair with a distant one. That limits the name to 7 characters, and a number to 6 digits.
      if (semi != std::u16string_view::npos && semi - i <= 8) {
        const std::u16string_view name = s.substr(i + 1, semi - i - 1);
        std::optional<char16_t> c;
        for (const Entity& e : kEntities)
          if (text::equal_nocase(e.name, name)) c = e.c;
        if (!c && name.size() >= 2 && name[0] == u'#') {
          unsigned long v = 0;
          bool ok = true;
          for (char16_t d : name.substr(1)) {
            if (d < u'0' || d > u'9') ok = false;
            v = v * 10 + (d - u'0');
          }
          // "&#65;" gives 6 * 10 + 5 = 65, "A". Zero and values from 0xD800 up, where the
          // surrogates begin, stay as written; what passes fits one char16_t.
          if (ok && v > 0 && v < 0xD800) c = static_cast<char16_t>(v);
        }
        if (c) {
          out += *c;
          // The loop's own step then moves past the semicolon.
          i = semi;
          continue;
        }
      }
    }
    out += s[i];
  }
  return out;
}

WebPage message_page(std::u16string_view address, std::u16string title, std::u16string text) {
  return WebPage{std::u16string(address), std::move(title), std::move(text)};
}

}  // namespace

// Works in two stages: the first copies text outside tags into body and adds newlines for block
// tags, the second cleans body line by line. "<p>a&nbsp;b<br>c" gives the body "\na&nbsp;b\nc" and
// the text "a b\r\nc".
WebPage WebPage::from_html(std::u16string_view address, std::u16string_view html) {
  WebPage page;
  page.address = address;
  std::u16string body;
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != u'<') {
      body += html[i++];
      continue;
    }
    const auto close = html.find(u'>', i);
    // A tag that is never closed ends the page; the rest is dropped.
    if (close == std::u16string_view::npos) break;
    std::u16string_view tag = html.substr(i + 1, close - i - 1);
    // The name stops at a blank, tab or slash, so attributes do not matter and "<br/>" is read as
    // BR.
    std::size_t name_end = 0;
    while (name_end < tag.size() && tag[name_end] != u' ' && tag[name_end] != u'/' && tag[name_end] != u'\t')
      ++name_end;
    const std::u16string name = text::folded(tag.substr(0, name_end));
    i = close + 1;
    // Elements whose content is not text: skip to their end tag.
    for (std::u16string_view skipped : {u"TITLE", u"SCRIPT", u"STYLE"}) {
      if (name != text::folded(skipped)) continue;
      const std::u16string end_tag = u"</" + std::u16string(skipped);
      std::size_t end = i;
      while (end < html.size() && !starts_with_nocase(html.substr(end), end_tag)) ++end;
      // The first title that is not blank wins. Without an end tag, end is the end of the document
      // and the title takes everything up to there.
      if (name == text::folded(u"TITLE") && page.title.empty())
        page.title = collapse_blanks(decode_entities(html.substr(i, end - i)));
      const auto after = html.find(u'>', end);
      i = after == std::u16string_view::npos ? html.size() : after + 1;
    }
    // Block elements end a line.
    for (std::u16string_view block : {u"BR", u"P", u"/P", u"DIV", u"/DIV", u"LI", u"H1", u"/H1", u"H2", u"/H2", u"TR"})
      if (name == text::folded(block)) body += u'\n';
  }
  std::u16string text;
  std::size_t start = 0;
  const std::u16string decoded = body;
  while (start <= decoded.size()) {
    // Newlines from the source split lines here just like those added for tags.
    const auto nl = decoded.find(u'\n', start);
    // Decoding after the tags are gone lets "&lt;b&gt;" show as the text "<b>". Decoding after the
    // split makes an encoded newline a mere blank.
    const std::u16string line =
        collapse_blanks(decode_entities(std::u16string_view(decoded).substr(start, nl == std::u16string::npos ? std::u16string::npos : nl - start)));
    // Empty lines are dropped, so neighbouring block tags leave no gaps.
    if (!line.empty()) {
      if (!text.empty()) text += u"\r\n";
      text += line;
    }
    if (nl == std::u16string::npos) break;
    start = nl + 1;
  }
  page.text = std::move(text);
  // Falls back to the file name: "\pages\help.htm" is titled "help".
  if (page.title.empty()) page.title = document_name(address);
  return page;
}

WebPage WebPage::open(std::u16string_view address) {
  if (address.empty()) return message_page(u"", u"Start Page", u"Type an address, or open a page from File Explorer.");
  std::u16string path;
  if (starts_with_nocase(address, u"file://")) {
    path = address.substr(7);
  } else if (address.front() == u'\\') {
    path = address;
  } else {
    return message_page(address, u"Cannot Connect",
                        u"The page cannot be displayed: the device has no connection to " + std::u16string(address) +
                            u".");
  }
  const auto doc = TextDocument::load(path);
  if (!doc) return message_page(address, u"Page Not Found", u"The page " + path + u" cannot be found.");
  std::u16string content;
  // Joining the decoded lines gives from_html the same line ends whatever the file used.
  for (const auto& line : doc->lines) content += line + u"\n";
  if (ends_with_nocase(path, u".htm") || ends_with_nocase(path, u".html")) return from_html(address, content);
  WebPage page;
  page.address = address;
  page.title = doc->name;
  // The separator goes before each line but the first, so the text has no trailing line end.
  for (std::size_t n = 0; n < doc->lines.size(); ++n) page.text += (n ? u"\r\n" : u"") + doc->lines[n];
  return page;
}

}  // namespace kp::rom
