#include "supervision/report_message.h"

#include "ce/afx/c_file.h"
#include "ce/storage.h"
#include "common/code_page.h"

namespace {

constexpr std::u16string_view kUpdateFolder = u"\\kvo\\update\\";
constexpr std::u16string_view kUpdateList = u"update.ini";

// The name of the first entry matching `pattern` (a full path), or empty.
std::u16string FirstMatch(const std::u16string& pattern) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  FindClose(search);
  return found.cFileName;
}

std::u16string Lower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

// An entry of the staging folder other than the list itself.
bool HoldsMoreThanTheList(const std::u16string& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + u"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool more = false;
  do {
    const std::u16string name = Lower(found.cFileName);
    if (name != kUpdateList && name != u"." && name != u"..") more = true;
  } while (!more && FindNextFileW(search, &found));
  FindClose(search);
  return more;
}

}  // namespace

std::string NarrowToCodePage(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += kestrum::CodePageByte(c);
  return out;
}

ReportFiles FindReportFiles(std::u16string_view installRoot) {
  const std::u16string folder = std::u16string(installRoot) + u"\\kvo\\";
  const std::u16string car = FirstMatch(folder + u"*.car");
  const bool newWork = !FirstMatch(folder + u"*.new").empty();
  const std::u16string tra = FirstMatch(folder + u"*.tra");
  ReportFiles files;
  files.route = FirstMatch(folder + u"*.rou");
  // A trip file is reported over a car file; a new file waiting keeps the
  // car file out of the report.
  files.work = !tra.empty() ? tra : newWork ? std::u16string() : car;
  files.update = FirstMatch(std::u16string(installRoot) + std::u16string(kUpdateFolder) + std::u16string(kUpdateList));
  return files;
}

std::string ReportMessage(std::string_view ipText, const ReportFiles& files) {
  std::string message = "IP:";
  message += ipText;
  for (const std::u16string* field : {&files.route, &files.work, &files.update}) {
    message += ',';
    message += NarrowToCodePage(*field);
  }
  message += ',';
  if (message.size() > kReportMaxBytes) message.resize(kReportMaxBytes);
  return message;
}

void FinishInstalledUpdate(std::u16string_view installRoot) {
  const std::u16string folder = std::u16string(installRoot) + std::u16string(kUpdateFolder);
  if (HoldsMoreThanTheList(folder)) return;
  try {
    CFile::Remove((folder + std::u16string(kUpdateList)).c_str());
    CFile::Remove((std::u16string(installRoot) + u"\\kvo\\update.bot").c_str());
  } catch (const CFileException&) {
    // What cannot be removed now is found again after the next report.
  }
}
