// The C runtime's streams on device files: modes, text translation, the code
// page, positions, short reads and the per-process bookkeeping.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "storage_test_util.h"

using storage_test::u8;

namespace {

// Checks streams from both ends: put lays down raw bytes for device code to read, or device code
// writes and host_read shows the bytes that reached the file. Calls made inside on_device run as a
// device program, and most results are carried out in captured locals and compared afterwards.
// SetUp must run the base set-up first, because the folder that the tests work in is made on the
// device it prepares. The last two tests start further programs to show which process a stream
// belongs to and what happens to it when that process ends.
class StreamTest : public storage_test::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    mkdirs(u"\\kvo");
  }
};

TEST_F(StreamTest, TextModeWritesCrLfAndReadsLf) {
  std::vector<std::string> lines;
  on_device([&] {
    FILE* f = _wfopen(u"\\kvo\\t.txt", u"w+t");
    // The last line has no newline, so reading it back must give "last" without one and then
    // report the end of the file.
    std::fputs("first\nsecond\n\nlast", f);
    std::fclose(f);
    f = _wfopen(u"\\kvo\\t.txt", u"rt");
    char buf[64];
    // Positions are the file's own offsets: CR LF counts two.
    ASSERT_TRUE(std::fgets(buf, sizeof buf, f));
    lines.emplace_back(buf);
    // The caller got six characters, "first" and a newline, but the file holds five letters plus
    // CR LF, so the position is 7.
    EXPECT_EQ(std::ftell(f), 7);
    std::fseek(f, 0, SEEK_SET);
    // The first line was stored above already; clearing the list leaves exactly one full pass over
    // the file for the comparison.
    lines.clear();
    while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf);
    EXPECT_TRUE(std::feof(f));
    std::fclose(f);
  });
  EXPECT_EQ(host_read(ram() / "kvo" / "t.txt"), "first\r\nsecond\r\n\r\nlast");
  EXPECT_EQ(lines, (std::vector<std::string>{"first\n", "second\n", "\n", "last"}));
}

TEST_F(StreamTest, TextReadingDropsTheCrOfCrLfOnly) {
  // A CR LF split over the read-ahead boundary, a lone CR, and a CR at the end.
  std::string raw(4095, 'a');
  // The 4095 letters put the CR at offset 4095 and the LF at 4096, so a reader that fetches 4096
  // bytes at a time gets them in two different blocks.
  raw += "\r\nb\rc\r";
  put(u"\\kvo\\raw.txt", raw);
  std::string got;
  on_device([&] {
    FILE* f = _wfopen(u"\\kvo\\raw.txt", u"rt");
    int c;
    while ((c = std::fgetc(f)) != EOF) got += static_cast<char>(c);
    std::fclose(f);
  });
  // Of the 4101 raw bytes 4100 remain: the CR directly before the LF goes, while the CR before 'c'
  // and the one at the end stay.
  EXPECT_EQ(got, std::string(4095, 'a') + "\nb\rc\r");
}

TEST_F(StreamTest, LongLinesArriveInPiecesOf252) {
  const std::string line(300, 'L');
  put(u"\\kvo\\script.ini", line + "\r\nRUN,a.exe,\\kvo\\\r\n");
  std::vector<std::size_t> pieces;
  on_device([&] {
    FILE* f = _wfopen(u"\\kvo\\script.ini", u"rt");
    // fgets keeps one place for the terminator, so 253 places take 252 characters. The first line
    // is 300 letters and a newline, 301 in all, and arrives as 252 and 49; the second is 15
    // characters and a newline, 16.
    char buf[253];
    while (std::fgets(buf, sizeof buf, f)) pieces.push_back(std::strlen(buf));
    std::fclose(f);
  });
  EXPECT_EQ(pieces, (std::vector<std::size_t>{252, 49, 16}));
}

TEST_F(StreamTest, WholeRecordReadFromAShorterFileTakesOnlyThePresentBytes) {
  put(u"\\kvo\\kestrum.dat", std::string(100, 'R'));
  // The filler 'x' makes it visible which bytes the short read touched.
  std::vector<char> record(10700, 'x');
  size_t items = 1;
  on_device([&] {
    FILE* f = _wfopen(u"\\kvo\\kestrum.dat", u"r+b");
    fpos_t zero{};
    std::fgetpos(f, &zero);
    std::fsetpos(f, &zero);
    items = std::fread(record.data(), 10700, 1, f);
    std::fclose(f);
  });
  // fread counts whole items, so 100 bytes of a 10700-byte item count as 0, although those 100
  // bytes are in the buffer.
  EXPECT_EQ(items, 0u);
  EXPECT_EQ(std::string(record.data(), 100), std::string(100, 'R'));
  EXPECT_EQ(std::string(record.data() + 100, 10600), std::string(10600, 'x'));
  EXPECT_EQ(host_read(ram() / "kvo" / "kestrum.dat").size(), 100u);  // not extended by the read
}

TEST_F(StreamTest, ReadModifyWriteOfARecord) {
  std::string initial(10700, '\0');
  initial[6388] = 'p';
  put(u"\\kvo\\kestrum.dat", initial);
  on_device([&] {
    FILE* f = _wfopen(u"\\kvo\\kestrum.dat", u"r+b");
    std::vector<char> rec(10700);
    fpos_t pos{};
    std::fgetpos(f, &pos);
    ASSERT_EQ(std::fread(rec.data(), 10700, 1, f), 1u);
    EXPECT_EQ(rec[6388], 'p');
    rec[0] = 1;
    // C demands a repositioning between reading and writing on one update stream. Going back to
    // the saved position also makes the write replace the record instead of following it.
    std::fsetpos(f, &pos);
    ASSERT_EQ(std::fwrite(rec.data(), 10700, 1, f), 1u);
    EXPECT_EQ(std::ftell(f), 10700);
    // The position after the write and the end of the file are both 10700, so the record was
    // overwritten in place and the file did not grow.
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(std::ftell(f), 10700);
    std::fclose(f);
  });
  const auto bytes = host_read(ram() / "kvo" / "kestrum.dat");
  ASSERT_EQ(bytes.size(), 10700u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[6388], 'p');
}

TEST_F(StreamTest, ModesCreateTruncateAndAppend) {
  put(u"\\kvo\\log.txt", "one\r\n");
  on_device([&] {
    FILE* f = _wfopen(u"\\kvo\\log.txt", u"a+t");
    std::fseek(f, 0, SEEK_SET);  // appending ignores the position
    fputws(u"two\n", f);
    std::fclose(f);
    f = _wfopen(u"\\kvo\\log.txt", u"at");
    fputws(u"three\n", f);
    std::fclose(f);
    // Opening and closing without a write is enough to create the file, with length 0.
    f = _wfopen(u"\\kvo\\marker", u"w+b");
    std::fclose(f);
    f = _wfopen(u"\\kvo\\trunc.bin", u"wb");
    std::fwrite("long content", 1, 12, f);
    std::fclose(f);
    // Opening with w+b must empty the file; if the old bytes stayed, writing "s" would leave "song
    // content".
    f = _wfopen(u"\\kvo\\trunc.bin", u"w+b");
    std::fwrite("s", 1, 1, f);
    std::fclose(f);
  });
  EXPECT_EQ(host_read(ram() / "kvo" / "log.txt"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(std::filesystem::exists(ram() / "kvo" / "marker"));
  EXPECT_EQ(std::filesystem::file_size(ram() / "kvo" / "marker"), 0u);
  EXPECT_EQ(host_read(ram() / "kvo" / "trunc.bin"), "s");
}

TEST_F(StreamTest, OpenFailures) {
  // Both codes are listed because errno is coarser: a missing file and a missing folder are both
  // ENOENT, and the last error tells them apart. Unknown, contradictory and empty modes are all
  // invalid parameters.
  struct Case {
    std::u16string path;
    std::u16string mode;
    DWORD error;
    int err;
  } cases[] = {
      {u"\\kvo\\missing.txt", u"rt", ERROR_FILE_NOT_FOUND, ENOENT},
      {u"\\kvo\\missing.txt", u"r+b", ERROR_FILE_NOT_FOUND, ENOENT},
      {u"\\nowhere\\x.txt", u"w+t", ERROR_PATH_NOT_FOUND, ENOENT},
      {u"\\kvo", u"rb", ERROR_ACCESS_DENIED, EACCES},
      {u"\\kvo\\x.txt", u"q", ERROR_INVALID_PARAMETER, EINVAL},
      {u"\\kvo\\x.txt", u"rbt", ERROR_INVALID_PARAMETER, EINVAL},
      {u"\\kvo\\x.txt", u"", ERROR_INVALID_PARAMETER, EINVAL},
      {u"\\kvo\\x?.txt", u"w", ERROR_INVALID_NAME, EINVAL},
  };
  for (const auto& c : cases) {
    // Starting from a non-null value proves that the null came from _wfopen; the pointer is not
    // used otherwise.
    FILE* f = reinterpret_cast<FILE*>(1);
    DWORD error = 0;
    int err = 0;
    on_device([&] {
      errno = 0;
      f = _wfopen(c.path.c_str(), c.mode.c_str());
      // Both codes are picked up straight after the open, before another call can change them.
      err = errno;
      error = GetLastError();
    });
    EXPECT_EQ(f, nullptr) << u8(c.path) << " " << u8(c.mode);
    EXPECT_EQ(error, c.error) << u8(c.path) << " " << u8(c.mode);
    EXPECT_EQ(err, c.err) << u8(c.path) << " " << u8(c.mode);
  }
}

TEST_F(StreamTest, WideTextIsTheCodePageInTextModeAndUtf16InBinary) {
  std::u16string back;
  std::u16string line2;
  on_device([&] {
    FILE* f = _wfopen(u"\\kvo\\cp.txt", u"w+t");
    // In the code page the accented e is byte E9 and the euro sign byte 80. The Chinese character
    // has no byte there and is written as '?', so it also reads back as '?'.
    fputws(u"caf\u00e9 \u20ac\n\u4e2d\n", f);
    std::fclose(f);
    f = _wfopen(u"\\kvo\\cp.txt", u"rt");
    WCHAR buf[32];
    back = fgetws(buf, 32, f);
    line2 = fgetws(buf, 32, f);
    EXPECT_EQ(fgetws(buf, 32, f), nullptr);
    std::fclose(f);
    f = _wfopen(u"\\kvo\\wide.bin", u"w+b");
    fputws(u"A\u20ac", f);
    std::fclose(f);
  });
  EXPECT_EQ(host_read(ram() / "kvo" / "cp.txt"), "caf\xe9 \x80\r\n?\r\n");
  EXPECT_EQ(back, u"caf\u00e9 \u20ac\n");
  EXPECT_EQ(line2, u"?\n");
  // The length 4 is given because the text contains a zero byte, where a plain C string would
  // stop. The euro sign, 20AC, is stored low byte first as AC 20.
  EXPECT_EQ(host_read(ram() / "kvo" / "wide.bin"), std::string("A\0\xac\x20", 4));
}

TEST_F(StreamTest, FgetwsStopsAtTheCountAndFwprintfFormats) {
  put(u"\\kvo\\w.txt", "abcdefgh\r\n");
  std::u16string first, rest;
  on_device([&] {
    FILE* f = _wfopen(u"\\kvo\\w.txt", u"r+t");
    WCHAR buf[8];
    // A count of 4 includes the terminator, so "abc" comes back; the next call goes on at 'd' and
    // stops after the newline.
    first = fgetws(buf, 4, f);
    rest = fgetws(buf, 8, f);
    std::fclose(f);
    f = _wfopen(u"\\kvo\\p.txt", u"w+t");
    // The result counts characters before translation: 5 for "dev" with its quotes, 1 comma, 3 for
    // "5" with its quotes and 1 newline make 10, while the file gets 11 bytes.
    EXPECT_EQ(fwprintf(f, u"\"%s\",\"%d\"\n", u"dev", 5), 10);
    std::fclose(f);
  });
  EXPECT_EQ(first, u"abc");
  EXPECT_EQ(rest, u"defgh\n");
  EXPECT_EQ(host_read(ram() / "kvo" / "p.txt"), "\"dev\",\"5\"\r\n");
}

TEST_F(StreamTest, FcloseallClosesOnlyTheCallersStreams) {
  FILE* other = nullptr;
  add_program(u"holder", [&](const std::u16string&) {
    other = _wfopen(u"\\kvo\\held.txt", u"w+t");
    std::fputs("held\n", other);
    // The endless sleep keeps the process alive with its stream open and the text not yet closed
    // out.
    Sleep(INFINITE);
    return 0;
  });
  auto holder = start(u"holder").process;
  // Lets the holder run up to its sleep, so that its file is open before the other program acts.
  idle();
  int closed = -1;
  bool delete_while_held = true;
  on_device([&] {
    _wfopen(u"\\kvo\\mine1.txt", u"w+t");
    _wfopen(u"\\kvo\\mine2.txt", u"w+t");
    closed = _fcloseall();
    delete_while_held = DeleteFileW(u"\\kvo\\held.txt");
  });
  // Two streams were opened by the caller; a third in the count would mean that the holder's
  // stream was closed as well.
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(delete_while_held);
  EXPECT_TRUE(run([] { return DeleteFileW(u"\\kvo\\mine1.txt"); }).ok);

  // Ending the holder closes its stream: its data reaches the file.
  outside([&] { kernel().terminate_process(*holder, 0); });
  idle();
  EXPECT_EQ(host_read(ram() / "kvo" / "held.txt"), "held\r\n");
  EXPECT_TRUE(run([] { return DeleteFileW(u"\\kvo\\held.txt"); }).ok);
}

TEST_F(StreamTest, AProcessThatEndsWithOpenStreamsLeavesThemClosed) {
  add_program(u"leaky", [](const std::u16string&) {
    FILE* f = _wfopen(u"\\kvo\\leak.bin", u"w+b");
    std::fwrite("data", 1, 4, f);
    // The program returns without fclose, so the end of the process has to write out the data and
    // release the file.
    return 0;
  });
  start(u"leaky");
  idle();
  EXPECT_EQ(host_read(ram() / "kvo" / "leak.bin"), "data");
  // An open file cannot be deleted, so a successful delete shows that the stream was closed.
  EXPECT_TRUE(run([] { return DeleteFileW(u"\\kvo\\leak.bin"); }).ok);
}

}  // namespace
