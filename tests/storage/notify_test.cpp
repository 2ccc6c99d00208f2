// File-change notifications: one per change made through the platform, the
// registration's filter, the memory of a notification, and changes made
// from the host side.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "storage_test_util.h"

using storage_test::u8;

namespace {

// A made-up handle, different for each n: window(1) is 0x1001. The tests register it and compare
// it; no window stands behind it.
HWND window(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + n)); }

// The part of a posted notification that the tests compare. It holds its own strings, so it stays
// usable after posted is cleared.
struct Seen {
  LONG event;
  std::u16string path;
  std::u16string new_path;
  // Compares event and both paths, so comparing two lists checks their length and order as well.
  bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print events and paths as text. It has to be in the namespace of Seen
// for the test library to find it.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << s.event << " " << u8(s.path) << " " << u8(s.new_path) << "}";
}

// The folders are made before anything is registered, so they raise no events. A test then calls
// listen, makes its changes, reads them through seen, and calls free_all where it wants to start
// from an empty list.
class NotifyTest : public storage_test::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    mkdirs(u"\\My Documents\\update");
    mkdirs(u"\\kvo\\update");
    on_device([] {});  // the helper program exists before anything listens
    posted.clear();
  }
  // Without an entry there is no filter, and the window hears of each kind of event in every
  // folder.
  void listen(HWND hwnd, SHCHANGENOTIFYENTRY* entry = nullptr) {
    outside([&] { ASSERT_TRUE(SHChangeNotifyRegister(hwnd, entry)); });
  }
  // Without a window it returns the events of all windows, in the order they were posted.
  std::vector<Seen> seen(HWND hwnd = nullptr) {
    std::vector<Seen> out;
    for (const auto& p : posted)
      if (!hwnd || p.hwnd == hwnd) out.push_back({p.event, p.path, p.new_path});
    return out;
  }
  // Frees first and clears after: posted holds the pointers, and clearing it first would leave the
  // notifications outstanding.
  void free_all() {
    outside([&] {
      for (auto& p : posted) SHChangeNotifyFree(p.notification);
    });
    posted.clear();
  }
};

TEST_F(NotifyTest, EachOperationRaisesItsEvent) {
  listen(window(1));
  // The source for the append and copy rows. Its own event is dropped so that the first row starts
  // with an empty list.
  put(u"\\Temp\\src.txt", "src");
  posted.clear();
  // The rows depend on their order: App.exe is made in the first and opened in the second, and
  // update.ini is copied in, copied over, renamed to old.ini, hidden and then deleted.
  struct Case {
    std::string what;
    std::function<void()> op;
    std::vector<Seen> want;
  } cases[] = {
      {"create and write",
       [] {
         // Two events: the create for the new name and the update for what was written, in that
         // order.
         FILE* f = _wfopen(u"\\My Documents\\update\\App.exe", u"w+b");
         std::fwrite("app", 1, 3, f);
         std::fclose(f);
       },
       {{SHCNE_CREATE, u"\\My Documents\\update\\App.exe", u""},
        {SHCNE_UPDATEITEM, u"\\My Documents\\update\\App.exe", u""}}},
      {"open and close without writing", [] { std::fclose(_wfopen(u"\\my documents\\update\\app.exe", u"rb")); }, {}},
      {"append",
       [] {
         // The file exists, so the open raises nothing and the written line gives one update.
         FILE* f = _wfopen(u"\\Temp\\src.txt", u"a+t");
         fputws(u"line\n", f);
         std::fclose(f);
       },
       {{SHCNE_UPDATEITEM, u"\\Temp\\src.txt", u""}}},
      {"copy to a new file",
       [] { CopyFileW(u"\\Temp\\src.txt", u"\\kvo\\update\\update.ini", FALSE); },
       {{SHCNE_CREATE, u"\\kvo\\update\\update.ini", u""}}},
      {"copy over a file",
       [] { CopyFileW(u"\\Temp\\src.txt", u"\\KVO\\UPDATE\\UPDATE.INI", FALSE); },
       {{SHCNE_UPDATEITEM, u"\\kvo\\update\\update.ini", u""}}},
      {"rename",
       [] { MoveFileW(u"\\kvo\\update\\update.ini", u"\\kvo\\update\\old.ini"); },
       {{SHCNE_RENAMEITEM, u"\\kvo\\update\\update.ini", u"\\kvo\\update\\old.ini"}}},
      {"attributes",
       [] { SetFileAttributesW(u"\\kvo\\update\\old.ini", FILE_ATTRIBUTE_HIDDEN); },
       {{SHCNE_ATTRIBUTES, u"\\kvo\\update\\old.ini", u""}}},
      {"delete",
       [] {
         // Setting the attributes back is a change too, so this row expects an event for it ahead
         // of the delete.
         SetFileAttributesW(u"\\kvo\\update\\old.ini", FILE_ATTRIBUTE_NORMAL);
         DeleteFileW(u"\\kvo\\update\\old.ini");
       },
       {{SHCNE_ATTRIBUTES, u"\\kvo\\update\\old.ini", u""}, {SHCNE_DELETE, u"\\kvo\\update\\old.ini", u""}}},
      {"mkdir",
       [] { CreateDirectoryW(u"\\Program Files\\App", nullptr); },
       {{SHCNE_MKDIR, u"\\Program Files\\App", u""}}},
      {"rename a folder",
       [] { MoveFileW(u"\\Program Files\\App", u"\\Program Files\\App2"); },
       {{SHCNE_RENAMEFOLDER, u"\\Program Files\\App", u"\\Program Files\\App2"}}},
      {"rmdir", [] { RemoveDirectoryW(u"\\program files\\app2"); }, {{SHCNE_RMDIR, u"\\Program Files\\App2", u""}}},
      {"failures raise nothing",
       [] {
         // Four calls that change nothing: three name a file that isn't there, and \Temp already
         // exists.
         DeleteFileW(u"\\Temp\\none.txt");
         CopyFileW(u"\\Temp\\none.txt", u"\\Temp\\x", FALSE);
         CreateDirectoryW(u"\\Temp", nullptr);
         _wfopen(u"\\Temp\\none.txt", u"rb");
       },
       {}},
  };
  for (const auto& c : cases) {
    on_device(c.op);
    EXPECT_EQ(seen(), c.want) << c.what;
    for (const auto& p : posted) {
      EXPECT_EQ(p.message, WM_FILECHANGEINFO) << c.what;
      EXPECT_EQ(p.hwnd, window(1)) << c.what;
    }
    // Frees and empties the list, so the next row sees its own events alone.
    free_all();
  }
  // Pins the number itself; the loop above would pass with whatever value the constant had.
  EXPECT_EQ(WM_FILECHANGEINFO, 0x8101u);
}

TEST_F(NotifyTest, TheNotificationDescribesTheFile) {
  listen(window(1));
  device_write(u"\\Temp\\five.bin", "12345");
  // A new file that is written to gives a create and then an update; the second one is looked at
  // because by then the five bytes are in the file.
  ASSERT_EQ(posted.size(), 2u);
  const auto& update = posted[1];
  EXPECT_EQ(update.size, 5u);
  EXPECT_EQ(update.attributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(update.notification->dwRefCount, 1u);
  EXPECT_EQ(update.notification->fci.cbSize, sizeof(FILECHANGEINFO));
  // The flag says that the items are paths, which is why another test can read dwItem1 as text.
  EXPECT_EQ(update.notification->fci.uFlags, SHCNF_PATH);
}

TEST_F(NotifyTest, FilterEntriesSelectEventsAndFolders) {
  WCHAR staging[] = u"\\kvo\\update";
  // The fields are the events wanted, the folder (null for everywhere) and whether its subfolders
  // count.
  SHCHANGENOTIFYENTRY creates_only{SHCNE_CREATE, nullptr, FALSE};
  SHCHANGENOTIFYENTRY staging_only{SHCNE_ALLEVENTS, staging, FALSE};
  SHCHANGENOTIFYENTRY staging_tree{SHCNE_ALLEVENTS, staging, TRUE};
  listen(window(1), &creates_only);
  listen(window(2), &staging_only);
  listen(window(3), &staging_tree);
  // Five changes in all: a folder made, three files created and one of them updated. The name
  // updates.txt begins with the watched folder's name but lies beside that folder, so a filter
  // that compares text without minding the separator would let it through.
  mkdirs(u"\\kvo\\update\\deep");
  put(u"\\kvo\\update\\a.cab", "a");
  put(u"\\kvo\\update\\deep\\b.cab", "b");
  put(u"\\kvo\\updates.txt", "c");
  device_write(u"\\kvo\\update\\a.cab", "aa");
  EXPECT_EQ(seen(window(1)), (std::vector<Seen>{{SHCNE_CREATE, u"\\kvo\\update\\a.cab", u""},
                                                {SHCNE_CREATE, u"\\kvo\\update\\deep\\b.cab", u""},
                                                {SHCNE_CREATE, u"\\kvo\\updates.txt", u""}}));
  // Without subfolders the window hears of deep being made, as deep is itself an entry of the
  // folder, but not of b.cab inside it.
  EXPECT_EQ(seen(window(2)), (std::vector<Seen>{{SHCNE_MKDIR, u"\\kvo\\update\\deep", u""},
                                                {SHCNE_CREATE, u"\\kvo\\update\\a.cab", u""},
                                                {SHCNE_UPDATEITEM, u"\\kvo\\update\\a.cab", u""}}));
  // With subfolders: the mkdir, both creates below the folder and the update make 4; updates.txt
  // is not among them.
  EXPECT_EQ(seen(window(3)).size(), 4u);
}

TEST_F(NotifyTest, NotificationMemoryIsFreedWhicheverWayItGoes) {
  // outstanding() counts the notifications that were posted and not yet freed. The whole test is a
  // running tally of that number.
  auto& n = storage().notifier();
  listen(window(1));
  put(u"\\Temp\\a", "a");
  put(u"\\Temp\\b", "b");
  EXPECT_EQ(n.outstanding(), 2u);
  outside([&] { SHChangeNotifyFree(posted[0].notification); });
  EXPECT_EQ(n.outstanding(), 1u);
  outside([&] { SHChangeNotifyFree(posted[0].notification); });  // twice: ignored
  EXPECT_EQ(n.outstanding(), 1u);

  // A window that is gone: the notification goes at once.
  window_alive = false;
  put(u"\\Temp\\c", "c");
  // Still 1, which is "b": the one for "c" was made and given back within the same change.
  EXPECT_EQ(n.outstanding(), 1u);
  window_alive = true;

  // Deregistered: no more notifications; the ones posted stay readable.
  outside([&] { EXPECT_TRUE(SHChangeNotifyDeregister(window(1))); });
  put(u"\\Temp\\d", "d");
  // These are a, b and c. The one for the window that was gone is still recorded here, while "d"
  // came after the window was deregistered and adds nothing.
  EXPECT_EQ(posted.size(), 3u);
  EXPECT_EQ(kp::text::view(reinterpret_cast<const WCHAR*>(posted[1].notification->fci.dwItem1)), u"\\Temp\\b");
  // Nothing is registered for this window any more, so a second call reports failure.
  outside([&] { EXPECT_FALSE(SHChangeNotifyDeregister(window(1))); });

  // A registering process that ends takes its registration and what it never freed.
  add_program(u"listener", [](const std::u16string&) {
    // Called from inside the program, so the registration belongs to its process and can end with
    // it.
    SHChangeNotifyRegister(window(7), nullptr);
    // Keeps the process alive until the test ends it.
    Sleep(INFINITE);
    return 0;
  });
  auto listener = start(u"listener").process;
  idle();
  // Clears the record and frees nothing, so "b" stays outstanding.
  posted.clear();
  put(u"\\Temp\\e", "e");
  put(u"\\Temp\\f", "f");
  EXPECT_EQ(seen(window(7)).size(), 2u);
  EXPECT_EQ(n.registrations(), 1u);
  // Before this, b, e and f are outstanding; ending the process takes e and f with it.
  outside([&] { kernel().terminate_process(*listener, 0); });
  idle();
  EXPECT_EQ(n.registrations(), 0u);
  EXPECT_EQ(n.outstanding(), 1u);  // window(1)'s unfreed "b"
}

TEST_F(NotifyTest, HostChangesSeenByARescan) {
  listen(window(1));
  // Written straight into the host folder behind the device's back, so nothing is posted until the
  // rescan compares the two.
  host_write(ram() / "My Documents" / "update" / "dropped.exe", "dropped");
  host_write(ram() / "My Documents" / "update" / "new" / "inner.txt", "inner");
  outside([&] { storage().rescan(); });
  // A new folder is reported before what it contains, so a listener hears of new before inner.txt.
  EXPECT_EQ(seen(), (std::vector<Seen>{{SHCNE_CREATE, u"\\My Documents\\update\\dropped.exe", u""},
                                       {SHCNE_MKDIR, u"\\My Documents\\update\\new", u""},
                                       {SHCNE_CREATE, u"\\My Documents\\update\\new\\inner.txt", u""}}));
  free_all();

  // The length goes from 7 to 15 bytes, so the file differs in size as well as in time.
  host_write(ram() / "My Documents" / "update" / "dropped.exe", "changed content");
  std::filesystem::remove_all(ram() / "My Documents" / "update" / "new");
  outside([&] { storage().rescan(); });
  // A removed folder gives one event for itself and none for the file that was in it.
  EXPECT_EQ(seen(), (std::vector<Seen>{{SHCNE_UPDATEITEM, u"\\My Documents\\update\\dropped.exe", u""},
                                       {SHCNE_RMDIR, u"\\My Documents\\update\\new", u""}}));
  free_all();

  // What the platform itself wrote is not news.
  device_write(u"\\My Documents\\update\\own.txt", "own");
  free_all();
  outside([&] { storage().rescan(); });
  EXPECT_EQ(seen(), std::vector<Seen>{});
  // The new content is there for device programs too, under a name in any case.
  EXPECT_EQ(get(u"\\my documents\\UPDATE\\DROPPED.EXE"), "changed content");
}

TEST_F(NotifyTest, HostDropsOnALiveDevice) {
  make_live();
  // Without a watcher the wait below could do nothing but run out its time.
  ASSERT_TRUE(storage().watching_host());
  listen(window(1));
  host_write(ram() / "My Documents" / "update" / "live.exe", "from the desktop");
  // The watcher works in host time; wait for it without asserting on speed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Counts the create events for the dropped file. posted can grow while this thread waits, so it
  // is read through outside.
  auto creates = [&] {
    std::size_t n = 0;
    outside([&] {
      for (const auto& p : posted)
        if (p.event == SHCNE_CREATE && p.path == u"\\My Documents\\update\\live.exe") ++n;
    });
    return n;
  };
  // Ends at the first create or after 20 seconds; in the second case the check below fails with 0.
  while (creates() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // One and not more: the watcher must not report a single drop as several creates.
  EXPECT_EQ(creates(), 1u);
  EXPECT_EQ(get(u"\\My Documents\\update\\live.exe"), "from the desktop");

  // The platform's own writes on a live device raise their events once.
  outside([&] { posted.clear(); });
  device_write(u"\\My Documents\\update\\own.bin", "own");
  // Gives the watcher time to notice the same file. If it took the platform's own write for a host
  // change, the count below would be above 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::size_t own = 0;
  outside([&] {
    for (const auto& p : posted)
      if (p.path == u"\\My Documents\\update\\own.bin") ++own;
  });
  EXPECT_EQ(own, 2u);  // create, then update at close
}

}  // namespace
