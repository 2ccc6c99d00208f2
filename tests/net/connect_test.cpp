// Where the device's connections go: nowhere without a route, to a real
// loopback listener through a forward rule, to a test's simulated endpoint.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ce/kernel.h"
#include "ce/winsock.h"
#include "loopback_listener.h"
#include "net/socket.h"
#include "net_fixture.h"

using namespace std::chrono_literals;
using kp::net::Ipv4;
using kp::net::Outcome;
using kp::net::RouteKind;

namespace {

sockaddr_in at(const char* dotted, u_short port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = static_cast<std::uint32_t>(inet_addr(dotted));
  return a;
}

int dial(SOCKET s, const char* dotted, u_short port) {
  const sockaddr_in a = at(dotted, port);
  return connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

bool startup() {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

class ConnectTest : public ktest::NetFixture {};

// The record's default server address: with no forward rule it must never be
// dialled. Ten attempts in a row, as the shell makes them, each take the
// connect timeout of device time and fail; no host socket is ever created.
TEST_F(ConnectTest, UnroutedAddressTimesOutWithoutAnyHostSocket) {
  ASSERT_TRUE(net().forwards().empty());
  std::optional<int> failures;
  std::vector<int> errors;
  int send_result = 0, send_error = 0;
  DWORD finished_at = 0;
  add_program(u"reporter", [&](const std::u16string&) {
    startup();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    int failed = 0;
    for (int i = 0; i < 10; ++i) {
      if (dial(s, "10.0.0.0", 5000) == 0) break;
      ++failed;
      errors.push_back(WSAGetLastError());
    }
    finished_at = GetTickCount();
    send_result = send(s, "IP:,,,,", 7, 0);
    send_error = WSAGetLastError();
    closesocket(s);
    failures = failed;
    return 0;
  });
  ASSERT_TRUE(start(u"reporter").process);
  idle();
  kernel().scheduler().advance(199'999ms);
  EXPECT_FALSE(failures.has_value()) << "ten attempts must take ten connect timeouts";
  kernel().scheduler().advance(1ms);
  ASSERT_TRUE(failures.has_value());
  EXPECT_EQ(*failures, 10);
  EXPECT_EQ(errors, std::vector<int>(10, WSAETIMEDOUT));
  EXPECT_EQ(finished_at, 200'000u);
  EXPECT_EQ(send_result, SOCKET_ERROR);
  EXPECT_EQ(send_error, WSAENOTCONN);

  EXPECT_EQ(net().host_connect_calls(), 0u);
  outside([&] {
    const auto& log = net().connection_log().records();
    ASSERT_EQ(log.size(), 10u);
    for (std::size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].dialled.to_string(), "10.0.0.0:5000");
      EXPECT_EQ(log[i].route, RouteKind::None);
      EXPECT_EQ(log[i].outcome, Outcome::TimedOut);
      EXPECT_EQ(log[i].bytes_sent, 0u);
      EXPECT_EQ(log[i].time_ns, static_cast<std::int64_t>(i) * 20'000'000'000);
    }
  });
}

TEST_F(ConnectTest, ZeroConnectTimeoutRefusesUnroutedAddressesAtOnce) {
  outside([&] { ASSERT_TRUE(net().set_connect_timeout(0ms)); });
  int rc = 0, error = 0;
  DWORD when = 1;
  EXPECT_EQ(run(u"quick", [&] {
              startup();
              SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
              rc = dial(s, "10.0.0.0", 5000);
              error = WSAGetLastError();
              when = GetTickCount();
              return 0;
            }),
            0);
  EXPECT_EQ(rc, SOCKET_ERROR);
  EXPECT_EQ(error, WSAECONNREFUSED);
  EXPECT_EQ(when, 0u);
  EXPECT_EQ(net().host_connect_calls(), 0u);
}

// A forward rule carries the connection to a real listener on 127.0.0.1,
// which reads the single line the device sent.
TEST_F(ConnectTest, ForwardReachesRealLoopbackListener) {
  ktest::LoopbackListener listener;
  outside([&] { ASSERT_TRUE(net().add_forward(Ipv4(192, 0, 2, 1), 5000, listener.port())); });
  const std::string line = "IP:192.0.2.15,day1.rou,truck4.car,,\n";
  int connected = -1, sent = -1, shut = -1, closed = -1;
  add_program(u"reporter", [&](const std::u16string&) {
    startup();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    connected = dial(s, "192.0.2.1", 5000);
    sent = send(s, line.data(), static_cast<int>(line.size()), 0);
    shut = shutdown(s, SD_SEND) | shutdown(s, SD_RECEIVE);
    closed = closesocket(s);
    return 0;
  });
  auto p = start(u"reporter").process;
  ASSERT_TRUE(p);
  ASSERT_TRUE(listener.accept());
  EXPECT_EQ(listener.read_all(), line);
  ASSERT_TRUE(wait_for_exit(p));
  EXPECT_EQ(connected, 0);
  EXPECT_EQ(sent, static_cast<int>(line.size()));
  EXPECT_EQ(shut, 0);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(net().host_connect_calls(), 1u);
  outside([&] {
    const auto& log = net().connection_log().records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].dialled.to_string(), "192.0.2.1:5000");
    EXPECT_EQ(log[0].route, RouteKind::Forward);
    EXPECT_EQ(log[0].outcome, Outcome::Connected);
    EXPECT_EQ(log[0].bytes_sent, line.size());
  });
}

// The device reads what the host side answers, then the end of the stream;
// a thread blocked in recv gives the baton to the others meanwhile.
TEST_F(ConnectTest, ForwardCarriesTheReplyBackAndRecvYields) {
  ktest::LoopbackListener listener;
  outside([&] { net().add_forward(Ipv4(192, 0, 2, 1), 7000, listener.port()); });
  std::string received;
  int last = -1;
  struct Ticker {
    int ticks = 0;
    bool stop = false;
  } ticker_state;
  bool done = false;
  add_program(u"client", [&](const std::u16string&) {
    startup();
    HANDLE ticker = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          auto* t = static_cast<Ticker*>(p);
          while (!t->stop) {
            ++t->ticks;
            Sleep(10);
          }
          return 0;
        },
        &ticker_state, 0, nullptr);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (dial(s, "192.0.2.1", 7000) != 0) return 1;
    send(s, "HELLO\n", 6, 0);
    char buf[4];
    int n;
    while ((n = recv(s, buf, sizeof buf, 0)) > 0) received.append(buf, static_cast<std::size_t>(n));
    last = n;
    closesocket(s);
    ticker_state.stop = true;
    WaitForSingleObject(ticker, INFINITE);
    CloseHandle(ticker);
    done = true;
    return 0;
  });
  auto p = start(u"client").process;
  ASSERT_TRUE(listener.accept());
  EXPECT_EQ(listener.read_line(), "HELLO\n");
  // The device is blocked in recv now; device time can pass for the others.
  net().settle();
  kernel().scheduler().advance(100ms);
  EXPECT_GE(ticker_state.ticks, 10);
  EXPECT_FALSE(done);
  ASSERT_TRUE(listener.write("OK 42\r\n"));
  listener.close_connection();
  // The reply arrives while device time stands still; the ticker's next
  // Sleep then needs time to pass before the program can end.
  for (int i = 0; i < 1000 && !done; ++i) {
    net().settle();
    kernel().scheduler().advance(10ms);
  }
  ASSERT_TRUE(wait_for_exit(p));
  EXPECT_EQ(received, "OK 42\r\n");
  EXPECT_EQ(last, 0);
  outside([&] { EXPECT_EQ(net().connection_log().records().at(0).bytes_received, 7u); });
}

TEST_F(ConnectTest, ForwardToClosedLoopbackPortIsRefused) {
  const auto port = ktest::unused_loopback_port();
  outside([&] { net().add_forward(Ipv4(192, 0, 2, 1), 5000, port); });
  int rc = 0, error = 0;
  EXPECT_EQ(run(u"client", [&] {
              startup();
              SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
              rc = dial(s, "192.0.2.1", 5000);
              error = WSAGetLastError();
              closesocket(s);
              return 0;
            }),
            0);
  EXPECT_EQ(rc, SOCKET_ERROR);
  EXPECT_EQ(error, WSAECONNREFUSED);
  EXPECT_EQ(net().host_connect_calls(), 1u);
  outside([&] { EXPECT_EQ(net().connection_log().records().at(0).outcome, Outcome::Refused); });
}

// Bytes queued when the socket is closed still reach the peer, however many
// there are: the close waits for nothing, the host side flushes.
TEST_F(ConnectTest, CloseRightAfterALargeSendLosesNothing) {
  ktest::LoopbackListener listener;
  outside([&] { net().add_forward(Ipv4(192, 0, 2, 1), 5000, listener.port()); });
  std::string payload(300 * 1024, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + i % 26);
  int sent = -1;
  add_program(u"uploader", [&](const std::u16string&) {
    startup();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (dial(s, "192.0.2.1", 5000) != 0) return 1;
    sent = send(s, payload.data(), static_cast<int>(payload.size()), 0);
    closesocket(s);
    return 0;
  });
  auto p = start(u"uploader").process;
  ASSERT_TRUE(listener.accept());
  auto got = listener.read_all();
  ASSERT_TRUE(wait_for_exit(p));
  EXPECT_EQ(sent, static_cast<int>(payload.size()));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->size(), payload.size());
  EXPECT_TRUE(*got == payload);
}

// A simulated endpoint sees the bytes the device sent and answers inside the
// device; no host socket is involved.
TEST_F(ConnectTest, SimulatedEndpointConverses) {
  std::string seen;
  bool finished = false;
  outside([&] {
    kp::net::SimEndpoint e;
    e.on_connect = [](kp::net::SimPeer& peer) { peer.reply("220 ready\n"); };
    e.on_data = [&](kp::net::SimPeer& peer, std::string_view bytes) {
      seen.append(bytes);
      if (seen.find('\n') != std::string::npos) peer.reply("ACK " + std::to_string(seen.size()) + "\n");
    };
    e.on_finish = [&](kp::net::SimPeer& peer) {
      finished = true;
      peer.close();
    };
    net().add_sim_endpoint(Ipv4(192, 0, 2, 50), 6000, std::move(e));
  });
  std::string received;
  int last = -1;
  EXPECT_EQ(run(u"client", [&] {
              startup();
              SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
              if (dial(s, "192.0.2.50", 6000) != 0) return 1;
              send(s, "IP:", 3, 0);
              send(s, "192.0.2.15,\n", 12, 0);
              shutdown(s, SD_SEND);
              char buf[64];
              int n;
              while ((n = recv(s, buf, sizeof buf, 0)) > 0) received.append(buf, static_cast<std::size_t>(n));
              last = n;
              closesocket(s);
              return 0;
            }),
            0);
  EXPECT_EQ(seen, "IP:192.0.2.15,\n");
  EXPECT_TRUE(finished);
  EXPECT_EQ(received, "220 ready\nACK 15\n");
  EXPECT_EQ(last, 0);
  EXPECT_EQ(net().host_connect_calls(), 0u);
  outside([&] {
    const auto& r = net().connection_log().records().at(0);
    EXPECT_EQ(r.route, RouteKind::Simulated);
    EXPECT_EQ(r.outcome, Outcome::Connected);
    EXPECT_EQ(r.bytes_sent, 15u);
    EXPECT_EQ(r.bytes_received, 17u);
  });
}

// A process that ends without closing its sockets has them closed for it.
TEST_F(ConnectTest, SocketsCloseWhenTheirProcessEnds) {
  bool finished = false;
  std::string seen;
  outside([&] {
    kp::net::SimEndpoint e;
    e.on_finish = [&](kp::net::SimPeer& peer) {
      finished = true;
      seen = peer.received();
    };
    net().add_sim_endpoint(Ipv4(192, 0, 2, 50), 6000, std::move(e));
  });
  EXPECT_EQ(run(u"leaky", [&] {
              startup();
              SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
              socket(AF_INET, SOCK_STREAM, 0);
              dial(s, "192.0.2.50", 6000);
              send(s, "bye", 3, 0);
              return 0;
            }),
            0);
  EXPECT_TRUE(finished);
  EXPECT_EQ(seen, "bye");
  outside([&] { EXPECT_EQ(net().socket_count(), 0u); });
}

TEST_F(ConnectTest, ReceiveTimeoutFollowsDeviceTime) {
  outside([&] { net().add_sim_endpoint(Ipv4(192, 0, 2, 50), 6000, [](kp::net::SimPeer&, std::string_view) {}); });
  std::optional<int> rc;
  int error = 0;
  add_program(u"waiter", [&](const std::u16string&) {
    startup();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    dial(s, "192.0.2.50", 6000);
    DWORD timeout = 5000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    char c;
    rc = recv(s, &c, 1, 0);
    error = WSAGetLastError();
    return 0;
  });
  start(u"waiter");
  idle();
  kernel().scheduler().advance(4999ms);
  EXPECT_FALSE(rc.has_value());
  kernel().scheduler().advance(1ms);
  ASSERT_TRUE(rc.has_value());
  EXPECT_EQ(*rc, SOCKET_ERROR);
  EXPECT_EQ(error, WSAETIMEDOUT);
}

// Closing a socket that another thread is blocked on ends that call.
TEST_F(ConnectTest, CloseInterruptsABlockedRecv) {
  outside([&] { net().add_sim_endpoint(Ipv4(192, 0, 2, 50), 6000, [](kp::net::SimPeer&, std::string_view) {}); });
  struct Shared {
    SOCKET s = INVALID_SOCKET;
    int rc = 0;
    int error = 0;
  } shared;
  int exit_code = -1;
  add_program(u"two", [&](const std::u16string&) {
    startup();
    shared.s = socket(AF_INET, SOCK_STREAM, 0);
    dial(shared.s, "192.0.2.50", 6000);
    HANDLE reader = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          auto* sh = static_cast<Shared*>(p);
          char c;
          sh->rc = recv(sh->s, &c, 1, 0);
          sh->error = WSAGetLastError();
          return 0;
        },
        &shared, 0, nullptr);
    Sleep(100);
    closesocket(shared.s);
    exit_code = WaitForSingleObject(reader, 1000) == WAIT_OBJECT_0 ? 0 : 2;
    return exit_code;
  });
  start(u"two");
  idle();
  EXPECT_EQ(exit_code, -1);
  kernel().scheduler().advance(1s);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(shared.rc, SOCKET_ERROR);
  EXPECT_EQ(shared.error, WSAEINTR);
}

}  // namespace

namespace {

// A non-blocking connect to nowhere reports progress, then its failure once
// the connect timeout has passed, through connect and SO_ERROR.
TEST_F(ConnectTest, NonBlockingConnectToNowhere) {
  struct Seen {
    int first = 0, first_error = 0;
    int again = 0, again_error = 0;
    int later = 0, later_error = 0;
    DWORD so_error = 0;
  } seen;
  bool done = false;
  add_program(u"poller", [&](const std::u16string&) {
    startup();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    seen.first = dial(s, "10.0.0.0", 5000);
    seen.first_error = WSAGetLastError();
    seen.again = dial(s, "10.0.0.0", 5000);
    seen.again_error = WSAGetLastError();
    Sleep(20'000);
    seen.later = dial(s, "10.0.0.0", 5000);
    seen.later_error = WSAGetLastError();
    // The failure was reported once; the next attempt starts afresh.
    dial(s, "10.0.0.0", 5000);
    Sleep(20'000);
    int len = sizeof seen.so_error;
    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&seen.so_error), &len);
    done = true;
    return 0;
  });
  start(u"poller");
  idle();
  kernel().scheduler().advance(40s);
  ASSERT_TRUE(done);
  EXPECT_EQ(seen.first, SOCKET_ERROR);
  EXPECT_EQ(seen.first_error, WSAEWOULDBLOCK);
  EXPECT_EQ(seen.again, SOCKET_ERROR);
  EXPECT_EQ(seen.again_error, WSAEALREADY);
  EXPECT_EQ(seen.later, SOCKET_ERROR);
  EXPECT_EQ(seen.later_error, WSAETIMEDOUT);
  EXPECT_EQ(seen.so_error, static_cast<DWORD>(WSAETIMEDOUT));
  EXPECT_EQ(net().host_connect_calls(), 0u);
}

}  // namespace

// In simulated time the host's loopback answers a forwarded connection in no
// device time: however far a test moves the clock in one step, the connection
// stands (or is refused) at the instant it was made, never timed out.
TEST_F(ConnectTest, AForwardedConnectTakesNoDeviceTimeEvenWhenTheClockIsMovedFar) {
  ktest::LoopbackListener listener;
  const auto closed = ktest::unused_loopback_port();
  outside([&] {
    net().add_forward(Ipv4(192, 0, 2, 1), 5000, listener.port());
    net().add_forward(Ipv4(192, 0, 2, 1), 5001, closed);
  });
  struct Result {
    int rc = -1, error = 0;
    DWORD took = 1;
  } open, refused;
  add_program(u"client", [&](const std::u16string&) {
    startup();
    Sleep(1000);  // the connects happen while a long advance runs
    for (auto [port, r] : {std::pair<u_short, Result*>{5000, &open}, {5001, &refused}}) {
      SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
      const DWORD before = GetTickCount();
      r->rc = dial(s, "192.0.2.1", port);
      r->error = WSAGetLastError();
      r->took = GetTickCount() - before;
      closesocket(s);
    }
    return 0;
  });
  auto p = start(u"client").process;
  kernel().scheduler().advance(10min);
  ASSERT_TRUE(wait_for_exit(p));
  EXPECT_EQ(open.rc, 0);
  EXPECT_EQ(open.took, 0u);
  EXPECT_EQ(refused.rc, SOCKET_ERROR);
  EXPECT_EQ(refused.error, WSAECONNREFUSED);
  EXPECT_EQ(refused.took, 0u);
}
