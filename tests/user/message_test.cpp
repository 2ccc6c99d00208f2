// Posting and sending between threads and programs.
#include <gtest/gtest.h>

#include "user_fixture.h"

using namespace std::chrono_literals;
using utest::Event;
using utest::Handler;
using utest::make_window;
using utest::message_loop;

namespace {

class MessageTest : public utest::UserFixture {};

// The receiver handles WM_COPYDATA while the sender is blocked, and sends WM_APP + 5 back into
// that blocked sender, so the two calls nest. Expected order at the sender: the nested message,
// then the reply 42, then the message it had posted to itself before any of this.
TEST_F(MessageTest, CopyDataAcrossProgramsIsACopyAndSentMessagesGoBeforePosted) {
  // Three WCHARs with the terminator, so sizeof gives 6 bytes.
  WCHAR sent_text[] = u"11";
  std::u16string received;
  const void* received_at = nullptr;
  LRESULT reply = 0;
  const Handler* rx = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_COPYDATA) {
      // The parameter is the sender's window handle, a value the expectations cannot name, so the
      // log keeps just whether it was set.
      log.push_back({"rx", m, wp != 0});
      auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
      // cbData counts the terminator too: 6 / 2 - 1 = 2 characters. The payload must therefore
      // hold at least one WCHAR, or the subtraction would wrap.
      received.assign(static_cast<const WCHAR*>(cds->lpData), cds->cbData / sizeof(WCHAR) - 1);
      received_at = cds->lpData;
      static_cast<WCHAR*>(cds->lpData)[0] = u'X';  // the receiver's copy only
      // The sender, waiting for this reply, still answers what it is sent.
      const LRESULT back = SendMessageW(FindWindowW(nullptr, u"Sender"), WM_APP + 5, 0, 0);
      // WM_USER is not a received message here. It marks in the log the moment a reply came back,
      // with the reply as its parameter: 7 here, 42 in the sender.
      log.push_back({"rx", WM_USER, static_cast<WPARAM>(back)});
      return 42;
    }
    if (m >= WM_APP && m < WM_APP + 10) log.push_back({"rx", m, wp});
    return DefWindowProcW(h, m, wp, lp);
  });
  const Handler* tx = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m >= WM_APP && m < WM_APP + 10) {
      log.push_back({"tx", m, wp});
      return 7;
    }
    return DefWindowProcW(h, m, wp, lp);
  });
  add_program(u"rx", [&](const std::u16string&) {
    make_window({rx, u"Receiver"});
    return message_loop();
  });
  add_program(u"tx", [&](const std::u16string&) {
    HWND self = make_window({tx, u"Sender"});
    HWND target = FindWindowW(nullptr, u"Receiver");
    // Posted first but logged last: it stays in the queue until message_loop() runs, after the
    // send has returned.
    PostMessageW(self, WM_APP, 1, 0);
    // Also posted ahead of the WM_COPYDATA below, yet the receiver handles the sent message first.
    PostMessageW(target, WM_APP + 1, 2, 0);
    COPYDATASTRUCT cds{0, sizeof(sent_text), sent_text};
    reply = SendMessageW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&cds));
    log.push_back({"tx", WM_USER, static_cast<WPARAM>(reply)});
    return message_loop();
  });
  // The receiver must have created its window before the sender starts, or FindWindowW would find
  // no target.
  start(u"rx");
  idle();
  start(u"tx");
  idle();

  EXPECT_EQ(reply, 42);
  EXPECT_EQ(received, u"11");
  EXPECT_EQ(sent_text[0], u'1') << "the sender's buffer must not change";
  EXPECT_NE(received_at, static_cast<const void*>(sent_text));
  EXPECT_EQ(events_of("rx"), (std::vector<Event>{{"rx", WM_COPYDATA, 1}, {"rx", WM_USER, 7}, {"rx", WM_APP + 1, 2}}));
  EXPECT_EQ(events_of("tx"), (std::vector<Event>{{"tx", WM_APP + 5, 0}, {"tx", WM_USER, 42}, {"tx", WM_APP, 1}}));
}

// Each thread sends while the other is waiting, which would deadlock if a waiting sender did not
// handle incoming sent messages. The main thread answers 2 with 20 while it waits for its own
// send, then gets 10 for its 1. That is why "a" is logged before "b".
TEST_F(MessageTest, TwoThreadsSendingToEachOtherAtOnceBothGetTheirReplies) {
  HWND a = nullptr;
  HWND b = nullptr;
  LRESULT a_got = 0, b_got = 0;
  auto answer = [&](const std::string& who) {
    // The name is captured by copy: the parameter refers to a temporary that is gone by the time a
    // message arrives.
    return handler([&, who](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != WM_APP) return DefWindowProcW(h, m, wp, lp);
      log.push_back({who, m, wp});
      return static_cast<LRESULT>(wp * 10);
    });
  };
  const Handler* ha = answer("a");
  const Handler* hb = answer("b");
  add_program(u"pair", [&](const std::u16string&) {
    a = make_window({ha, u"A"});
    // The thread function is a lambda without captures, so all it needs travels through this
    // struct. It lives in the program's function, which stays in message_loop() while the thread
    // uses it.
    struct Ctx {
      HWND* a;
      HWND* b;
      LRESULT* got;
      const Handler* h;
    } ctx{&a, &b, &b_got, hb};
    CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          auto* c = static_cast<Ctx*>(p);
          *c->b = make_window({c->h, u"B"});
          // Blocks: the main thread is asleep and not reading its queue.
          *c->got = SendMessageW(*c->a, WM_APP, 2, 0);
          return static_cast<DWORD>(message_loop());
        },
        &ctx, 0, nullptr);
    // Gives the new thread time to create its window and block in its send. Without it b could
    // still be null below.
    Sleep(10);
    a_got = SendMessageW(b, WM_APP, 1, 0);
    return message_loop();
  });
  start(u"pair");
  idle();
  // Must pass the 10 ms sleep above, or the main thread would not get to its own send.
  kernel().scheduler().advance(20ms);

  EXPECT_EQ(a_got, 10);
  EXPECT_EQ(b_got, 20);
  EXPECT_EQ(events_of(), (std::vector<Event>{{"a", WM_APP, 2}, {"b", WM_APP, 1}}));
}

// The send starts at 0 ms and gives up at 100 ms, while the receiver sleeps until 1000 ms. Time
// then runs on to 2 s, so the receiver does reach its loop, and an empty log shows that the
// abandoned message was withdrawn.
TEST_F(MessageTest, SendTimeoutGivesUpAndTheMessageIsNeverHandledLater) {
  BOOL ok = TRUE;
  DWORD error = 0;
  const Handler* rx = logging("rx", {WM_APP});
  add_program(u"slow", [&](const std::u16string&) {
    make_window({rx, u"Slow"});
    Sleep(1000);
    return message_loop();
  });
  add_program(u"impatient", [&](const std::u16string&) {
    DWORD_PTR result = 99;
    ok = static_cast<BOOL>(
        SendMessageTimeoutW(FindWindowW(nullptr, u"Slow"), WM_APP, 0, 0, SMTO_NORMAL, 100, &result));
    // Read directly after the send, before another call can replace the thread's last error.
    error = GetLastError();
    return 0;
  });
  start(u"slow");
  idle();
  start(u"impatient");
  kernel().scheduler().advance(2s);

  EXPECT_FALSE(ok);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_TRUE(events_of("rx").empty());
}

// The caller blocks from 0 ms on a window whose program sleeps until 200 ms and then ends. The end
// itself must release the caller, with 0 as the reply. The start value 5 tells that 0 from a
// result that was not written.
TEST_F(MessageTest, SenderWaitingOnAProgramThatEndsGetsZeroWhenItEnds) {
  LRESULT result = 5;
  DWORD returned_at = 0;
  add_program(u"quitter", [&](const std::u16string&) {
    make_window({nullptr, u"Quitter"});
    Sleep(200);
    return 0;  // never reads its queue
  });
  add_program(u"caller", [&](const std::u16string&) {
    result = SendMessageW(FindWindowW(nullptr, u"Quitter"), WM_APP, 0, 0);
    returned_at = GetTickCount();
    return 0;
  });
  start(u"quitter");
  idle();
  start(u"caller");
  kernel().scheduler().advance(1s);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(returned_at, 200u);
}

// The handle outlives its window in a test variable, so a second program can try it. Both flags
// start as TRUE so that a poster that did not run would fail the test.
TEST_F(MessageTest, WindowsOfAnEndedProgramGoSilentlyAndCannotBePostedTo) {
  HWND gone = nullptr;
  BOOL posted = TRUE;
  BOOL exists = TRUE;
  // Logs the destruction messages so that an empty log proves they were not delivered when the
  // program ended.
  const Handler* h = logging("ended", {WM_DESTROY, WM_NCDESTROY});
  add_program(u"brief", [&](const std::u16string&) {
    gone = make_window({h, u"Brief"});
    return 0;
  });
  add_program(u"poster", [&](const std::u16string&) {
    posted = PostMessageW(gone, WM_APP, 0, 0);
    exists = IsWindow(gone);
    return 0;
  });
  start(u"brief");
  idle();
  start(u"poster");
  idle();

  EXPECT_FALSE(posted);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(events_of().empty()) << "an ended program's windows get no messages";
  outside([&] { EXPECT_EQ(wm().find_window({}, u"Brief"), nullptr); });
}

// A caller outside the programs cannot wait for a reply, so the send returns 0 at once and its
// message is not delivered. A post needs no waiting and is accepted.
TEST_F(MessageTest, FromOutsideAPostArrivesAndASendToADeviceWindowFailsCleanly) {
  HWND w = nullptr;
  const Handler* h = logging("w", {WM_APP, WM_APP + 1});
  add_program(u"target", [&](const std::u16string&) {
    w = make_window({h, u"Target"});
    return message_loop();
  });
  start(u"target");
  idle();
  LRESULT sent = 1;
  BOOL posted = FALSE;
  outside([&] {
    sent = SendMessageW(w, WM_APP + 1, 0, 0);
    posted = PostMessageW(w, WM_APP, 3, 0);
  });
  // The post was just queued; the target handles it when the programs run again.
  idle();

  EXPECT_EQ(sent, 0);
  EXPECT_TRUE(posted);
  EXPECT_EQ(events_of(), (std::vector<Event>{{"w", WM_APP, 3}}));
}

// The owner sleeps forever, so a WM_GETTEXT sent to it would get no answer and the reader would
// hang. The title has to come from the window manager itself.
TEST_F(MessageTest, AnotherProgramReadsATitleWithoutItsOwnerRunning) {
  WCHAR title[32] = {};
  int length = -1;
  add_program(u"busy", [&](const std::u16string&) {
    make_window({nullptr, u"Kestrum"});
    Sleep(INFINITE);
    return 0;
  });
  add_program(u"reader", [&](const std::u16string&) {
    HWND w = FindWindowW(nullptr, u"Kestrum");
    // The count of 4 includes the terminator, which leaves room for three characters: "Kes".
    length = GetWindowTextW(w, title, 4);
    return 0;
  });
  start(u"busy");
  idle();
  start(u"reader");
  idle();

  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::u16string(title), u"Kes");
}

// The quit request is made between two posts but is held back until the queue has no posted
// messages left. The second post therefore still arrives, and the loop then returns 3.
TEST_F(MessageTest, QuitComesAfterThePostedMessagesAndEndsTheLoopWithItsCode) {
  int code = -1;
  const Handler* h = logging("w", {WM_APP, WM_APP + 1});
  add_program(u"quits", [&](const std::u16string&) {
    HWND w = make_window({h});
    PostMessageW(w, WM_APP, 0, 0);
    PostQuitMessage(3);
    PostMessageW(w, WM_APP + 1, 0, 0);
    code = message_loop();
    return 0;
  });
  start(u"quits");
  idle();

  EXPECT_EQ(code, 3);
  EXPECT_EQ(events_of(), (std::vector<Event>{{"w", WM_APP, 0}, {"w", WM_APP + 1, 0}}));
}

// A sent message is passed straight to the window procedure during a peek, so it shows in the log
// and not in the peeked list. The posted ones come back through MSG: WM_APP + 2 by the filter,
// then WM_APP + 1 twice.
TEST_F(MessageTest, PeekMessageHandlesWaitingSentMessagesAndFiltersByRange) {
  std::vector<UINT> peeked;
  const Handler* h = logging("w", {WM_APP + 9});
  add_program(u"peeker", [&](const std::u16string&) {
    HWND w = make_window({h, u"Peeker"});
    PostMessageW(w, WM_APP + 1, 0, 0);
    PostMessageW(w, WM_APP + 2, 0, 0);
    Sleep(50);  // the other program sends meanwhile
    MSG m{};
    if (PeekMessageW(&m, nullptr, WM_APP + 2, WM_APP + 2, PM_REMOVE)) peeked.push_back(m.message);
    // PM_NOREMOVE leaves the message queued, so the next call returns the same one again.
    if (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) peeked.push_back(m.message);
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) peeked.push_back(m.message);
    // The range leaves out WM_PAINT, which the visible window could still produce with an empty
    // queue. The 0 records that nothing was found.
    if (!PeekMessageW(&m, nullptr, WM_APP, WM_APP + 10, PM_REMOVE)) peeked.push_back(0);
    return 0;
  });
  add_program(u"sender", [&](const std::u16string&) {
    SendMessageW(FindWindowW(nullptr, u"Peeker"), WM_APP + 9, 0, 0);
    return 0;
  });
  start(u"peeker");
  idle();
  start(u"sender");
  kernel().scheduler().advance(100ms);

  EXPECT_EQ(events_of(), (std::vector<Event>{{"w", WM_APP + 9, 0}}));
  EXPECT_EQ(peeked, (std::vector<UINT>{WM_APP + 2, WM_APP + 1, WM_APP + 1, 0}));
}

// The filter is set on the dialog but also sees messages for its child. The posted WM_APP comes
// out ahead of the key although the key was pressed first.
TEST_F(MessageTest, AMessageFilterTakesWhatItHandlesBeforeTheLoopSeesIt) {
  std::vector<UINT> filtered;
  HWND dialog = nullptr, child = nullptr;
  const Handler* h = logging("child", {WM_KEYDOWN, WM_APP});
  add_program(u"dialog", [&](const std::u16string&) {
    dialog = make_window({nullptr, u"Dialog"});
    child = make_window({h, u"", WS_CHILD | WS_VISIBLE, {0, 0, 50, 20}, dialog});
    // Key input goes to the focus window, so this makes the child the target of the key below.
    SetFocus(child);
    return message_loop();
  });
  start(u"dialog");
  idle();
  outside([&] {
    wm().set_message_filter(dialog, [&](const MSG& m) {
      filtered.push_back(m.message);
      // True means the filter has handled the message, so the loop does not get it: the child logs
      // WM_APP but no WM_KEYDOWN.
      return m.message == WM_KEYDOWN;
    });
    wm().key(VK_RETURN, true);
    wm().post(child, WM_APP, 0, 0);
  });
  idle();

  EXPECT_EQ(filtered, (std::vector<UINT>{WM_APP, WM_KEYDOWN}));
  EXPECT_EQ(events_of(), (std::vector<Event>{{"child", WM_APP, 0}}));
}

}  // namespace
