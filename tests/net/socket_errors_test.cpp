// Each misuse of a socket fails with its own error code, and the call sets it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/winsock.h"
#include "net_fixture.h"

using kp::net::Ipv4;

namespace {

// Stored as the last error before a call. It equals none of the expected codes, so a call that
// fails without setting an error is noticed.
constexpr int kSentinel = 0x5a5a;

int dial(SOCKET s, const char* dotted, u_short port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port is swapped to network order here, while inet_addr already returns its result in that
  // order.
  a.sin_port = htons(port);
  a.sin_addr.s_addr = static_cast<std::uint32_t>(inet_addr(dotted));
  return connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

// A socket connected to the simulated echo-less endpoint at 192.0.2.50:6000.
SOCKET connected() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  // The result is not checked, so the cases built on this rely on the endpoint that SetUp
  // registers at the same address and port.
  dial(s, "192.0.2.50", 6000);
  return s;
}

// One row of the misuse table. Calls that return an int expect SOCKET_ERROR; the socket() rows
// compare with INVALID_SOCKET themselves and expect 1, because a SOCKET is not a plain error
// number.
struct Case {
  const char* name;
  // Building the table runs nothing. The call happens later, inside the device program, where
  // Winsock has been started.
  std::function<long()> call;  // returns the call's result
  long expected_result;
  int expected_error;
};

class SocketErrorsTest : public ktest::NetFixture {
 protected:
  void SetUp() override {
    // The base creates the network that net() dereferences, so it has to run first.
    NetFixture::SetUp();
    // The handler ignores what it receives and never answers, so a connected socket in these tests
    // has nothing to read.
    outside([&] { net().add_sim_endpoint(Ipv4(192, 0, 2, 50), 6000, [](kp::net::SimPeer&, std::string_view) {}); });
  }
};

TEST_F(SocketErrorsTest, MisuseTable) {
  // A number that socket() did not hand to this program.
  const SOCKET bogus = 0x7777;
  const std::vector<Case> cases = {
      {"send on an unknown socket", [&] { return long{send(bogus, "x", 1, 0)}; }, SOCKET_ERROR, WSAENOTSOCK},
      {"recv on an unknown socket", [&] { char c; return long{recv(bogus, &c, 1, 0)}; }, SOCKET_ERROR, WSAENOTSOCK},
      {"close an unknown socket", [&] { return long{closesocket(bogus)}; }, SOCKET_ERROR, WSAENOTSOCK},
      {"shut down an unknown socket", [&] { return long{shutdown(bogus, SD_BOTH)}; }, SOCKET_ERROR, WSAENOTSOCK},
      {"connect an unknown socket", [&] { return long{dial(bogus, "192.0.2.50", 6000)}; }, SOCKET_ERROR,
       WSAENOTSOCK},
      {"close a socket twice",
       [&] {
         SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
         // The first close is valid. The second uses the same number and must find nothing behind
         // it.
         closesocket(s);
         return long{closesocket(s)};
       },
       SOCKET_ERROR, WSAENOTSOCK},
      {"send before connect",
       [&] { return long{send(socket(AF_INET, SOCK_STREAM, 0), "x", 1, 0)}; }, SOCKET_ERROR, WSAENOTCONN},
      {"recv before connect",
       [&] { char c; return long{recv(socket(AF_INET, SOCK_STREAM, 0), &c, 1, 0)}; }, SOCKET_ERROR, WSAENOTCONN},
      {"shut down before connect",
       [&] { return long{shutdown(socket(AF_INET, SOCK_STREAM, 0), SD_SEND)}; }, SOCKET_ERROR, WSAENOTCONN},
      {"connect to the device's own address",
       [&] { return long{dial(socket(AF_INET, SOCK_STREAM, 0), "192.0.2.15", 80)}; }, SOCKET_ERROR,
       WSAECONNREFUSED},
      {"connect to the device's loopback",
       [&] { return long{dial(socket(AF_INET, SOCK_STREAM, 0), "127.0.0.1", 80)}; }, SOCKET_ERROR,
       WSAECONNREFUSED},
      {"connect to the any address",
       [&] { return long{dial(socket(AF_INET, SOCK_STREAM, 0), "0.0.0.0", 80)}; }, SOCKET_ERROR,
       WSAEADDRNOTAVAIL},
      {"connect with a short address",
       [&] {
         sockaddr_in a{};
         a.sin_family = AF_INET;
         return long{connect(socket(AF_INET, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&a), 8)};
       },
       SOCKET_ERROR, WSAEFAULT},
      {"connect to another family",
       [&] {
         sockaddr_in a{};
         // The length is right and the address is again all zero, so WSAEAFNOSUPPORT shows that
         // the family is judged before the address.
         a.sin_family = 23;
         return long{connect(socket(AF_INET, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&a), sizeof a)};
       },
       SOCKET_ERROR, WSAEAFNOSUPPORT},
      {"connect a connected socket", [&] { return long{dial(connected(), "192.0.2.50", 6000)}; }, SOCKET_ERROR,
       WSAEISCONN},
      {"datagram socket", [&] { return static_cast<long>(socket(AF_INET, SOCK_DGRAM, 0) == INVALID_SOCKET); }, 1,
       WSAESOCKTNOSUPPORT},
      {"other address family", [&] { return static_cast<long>(socket(AF_UNSPEC, SOCK_STREAM, 0) == INVALID_SOCKET); },
       1, WSAEAFNOSUPPORT},
      {"other protocol", [&] { return static_cast<long>(socket(AF_INET, SOCK_STREAM, 17) == INVALID_SOCKET); }, 1,
       WSAEPROTONOSUPPORT},
      {"shut down with an unknown direction", [&] { return long{shutdown(connected(), 7)}; }, SOCKET_ERROR,
       WSAEINVAL},
      {"send after shutting down sending",
       [&] {
         SOCKET s = connected();
         // The socket must be connected by now, because shutting down an unconnected one fails
         // with WSAENOTCONN, as an earlier row expects.
         shutdown(s, SD_SEND);
         return long{send(s, "x", 1, 0)};
       },
       SOCKET_ERROR, WSAESHUTDOWN},
      {"recv after shutting down receiving",
       [&] {
         SOCKET s = connected();
         // Without this the recv below would wait for data that the silent endpoint never sends.
         shutdown(s, SD_RECEIVE);
         char c;
         return long{recv(s, &c, 1, 0)};
       },
       SOCKET_ERROR, WSAESHUTDOWN},
      {"send out of band", [&] { return long{send(connected(), "x", 1, MSG_OOB)}; }, SOCKET_ERROR, WSAEOPNOTSUPP},
      {"send a negative length", [&] { return long{send(connected(), "x", -1, 0)}; }, SOCKET_ERROR, WSAEINVAL},
      {"recv into no buffer", [&] { return long{recv(connected(), nullptr, 4, 0)}; }, SOCKET_ERROR, WSAEFAULT},
      {"non-blocking recv with nothing there",
       [&] {
         SOCKET s = connected();
         u_long on = 1;
         // A nonzero value turns non-blocking mode on. With nothing to read, recv must then return
         // at once instead of waiting.
         ioctlsocket(s, FIONBIO, &on);
         char c;
         return long{recv(s, &c, 1, 0)};
       },
       SOCKET_ERROR, WSAEWOULDBLOCK},
      {"unknown socket option",
       [&] {
         // The value and its size are well formed, so the option number is the only thing wrong
         // with the call.
         DWORD v = 1;
         return long{setsockopt(connected(), SOL_SOCKET, 0x4242, reinterpret_cast<const char*>(&v), sizeof v)};
       },
       SOCKET_ERROR, WSAENOPROTOOPT},
      {"unknown ioctl",
       [&] {
         u_long v = 0;
         // An unknown command gives WSAEINVAL, unlike the unknown option above with its
         // WSAENOPROTOOPT.
         return long{ioctlsocket(connected(), 0x1234, &v)};
       },
       SOCKET_ERROR, WSAEINVAL},
      {"peer of an unconnected socket",
       [&] {
         sockaddr_in a;
         // The full length is given, so a short buffer cannot be the reason for the failure.
         int len = sizeof a;
         return long{getpeername(socket(AF_INET, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&a), &len)};
       },
       SOCKET_ERROR, WSAENOTCONN},
  };
  // What a call returned and the error it left, matched to its case by index once the program has
  // ended.
  struct Seen {
    long result;
    int error;
  };
  std::vector<Seen> seen;
  EXPECT_EQ(run(u"misuse",
                [&] {
                  WSADATA d;
                  WSAStartup(MAKEWORD(2, 2), &d);
                  for (const auto& c : cases) {
                    // Reset for each case, because neighbours often expect the same code: the
                    // first rows all want WSAENOTSOCK, and one that set nothing would otherwise
                    // pass on its predecessor's error.
                    WSASetLastError(kSentinel);
                    const long r = c.call();
                    // Read straight after the call, before anything else can change the last
                    // error.
                    seen.push_back({r, WSAGetLastError()});
                  }
                  return 0;
                }),
            0);
  // If a call hangs or ends the program, fewer results exist than cases, and the loop below would
  // read past them.
  ASSERT_EQ(seen.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(seen[i].result, cases[i].expected_result) << cases[i].name;
    EXPECT_EQ(seen[i].error, cases[i].expected_error) << cases[i].name;
  }
}

// Winsock must be started first, per process; cleaning up the last start
// closes the process's sockets.
TEST_F(SocketErrorsTest, StartupIsPerProcessAndCleanupClosesSockets) {
  // Each default differs from the value expected below, so a step that was never reached fails its
  // check.
  struct Seen {
    bool before_fails = false;
    int before_error = 0;
    int startup = -1;
    WORD version = 0;
    int send_after_cleanup = 0;
    int error_after_cleanup = 0;
    int cleanup_again = 0;
    int error_cleanup_again = 0;
  } seen;
  bool finished = false;
  outside([&] {
    kp::net::SimEndpoint e;
    // The remote side's view of the close: it sets the flag when the device's end of the
    // connection finishes.
    e.on_finish = [&](kp::net::SimPeer&) { finished = true; };
    net().add_sim_endpoint(Ipv4(192, 0, 2, 60), 6000, std::move(e));
  });
  EXPECT_EQ(run(u"lifecycle",
                [&] {
                  WSASetLastError(kSentinel);
                  seen.before_fails = socket(AF_INET, SOCK_STREAM, 0) == INVALID_SOCKET;
                  seen.before_error = WSAGetLastError();
                  WSADATA d;
                  // Version 1.1 is asked for, and wVersion must return that same version, 0x0101,
                  // not the highest one supported.
                  seen.startup = WSAStartup(MAKEWORD(1, 1), &d);
                  seen.version = d.wVersion;
                  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
                  dial(s, "192.0.2.60", 6000);
                  // One start and one cleanup, so this is the last one. The socket is left open on
                  // purpose, with no closesocket that could account for the endpoint's finish.
                  WSACleanup();
                  // The handle is stale by now as well, but the expected code is
                  // WSANOTINITIALISED: the missing start is reported before the handle.
                  seen.send_after_cleanup = send(s, "x", 1, 0);
                  seen.error_after_cleanup = WSAGetLastError();
                  // No start is left to undo, so this second cleanup must fail.
                  seen.cleanup_again = WSACleanup();
                  seen.error_cleanup_again = WSAGetLastError();
                  return 0;
                }),
            0);
  EXPECT_TRUE(seen.before_fails);
  EXPECT_EQ(seen.before_error, WSANOTINITIALISED);
  EXPECT_EQ(seen.startup, 0);
  EXPECT_EQ(seen.version, MAKEWORD(1, 1));
  EXPECT_TRUE(finished) << "cleanup must close the process's sockets";
  EXPECT_EQ(seen.send_after_cleanup, SOCKET_ERROR);
  EXPECT_EQ(seen.error_after_cleanup, WSANOTINITIALISED);
  EXPECT_EQ(seen.cleanup_again, SOCKET_ERROR);
  EXPECT_EQ(seen.error_cleanup_again, WSANOTINITIALISED);
}

TEST_F(SocketErrorsTest, AnotherProcessesSocketIsNotASocket) {
  SOCKET theirs = INVALID_SOCKET;
  add_program(u"owner", [&](const std::u16string&) {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    theirs = socket(AF_INET, SOCK_STREAM, 0);
    // Keeps the owner alive and its socket open. Had it exited, the handle would be dead for
    // everyone and the test would prove nothing.
    Sleep(INFINITE);
    return 0;
  });
  // start() and not run(), which waits for an exit that this program never makes.
  start(u"owner");
  // The owner has to run up to its sleep before theirs holds a handle.
  idle();
  ASSERT_NE(theirs, INVALID_SOCKET);
  int rc = 0, error = 0;
  EXPECT_EQ(run(u"intruder",
                [&] {
                  WSADATA d;
                  // The second process starts Winsock for itself, so its failure can only be about
                  // the handle.
                  WSAStartup(MAKEWORD(2, 2), &d);
                  rc = closesocket(theirs);
                  error = WSAGetLastError();
                  return 0;
                }),
            0);
  EXPECT_EQ(rc, SOCKET_ERROR);
  EXPECT_EQ(error, WSAENOTSOCK);
}

TEST_F(SocketErrorsTest, VersionsBelowOneOneAreNotSupported) {
  int rc = 0;
  WORD high = 0;
  EXPECT_EQ(run(u"old",
                [&] {
                  WSADATA d;
                  // MAKEWORD takes the major number first, so this is version 1.0, just below the
                  // lowest one accepted. WSAStartup returns the error itself instead of leaving it
                  // for WSAGetLastError.
                  rc = WSAStartup(MAKEWORD(1, 0), &d);
                  // The highest supported version is filled in even though the start was refused.
                  high = d.wHighVersion;
                  return 0;
                }),
            0);
  EXPECT_EQ(rc, WSAVERNOTSUPPORTED);
  EXPECT_EQ(high, MAKEWORD(2, 2));
}

}  // namespace
