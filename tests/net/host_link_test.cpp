// The host side on its own: flow control towards the device, and the last
// bytes of a closed connection.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "loopback_listener.h"
#include "net/host_link.h"

using namespace std::chrono_literals;
using kp::net::HostLink;
using Kind = HostLink::Event::Kind;

namespace {

// Collects what the link reports.
struct Collector {
  std::mutex m;
  std::condition_variable cv;
  std::string data;
  bool connected = false;
  bool failed = false;
  bool peer_closed = false;
  HostLink::Failure failure = HostLink::Failure::None;

  // The callback keeps a pointer to this collector, so the tests declare the collector before the
  // link: locals die in reverse order and the link goes first.
  HostLink::Deliver deliver() {
    return [this](std::vector<HostLink::Event>& events) {
      std::lock_guard lock(m);
      for (auto& e : events) {
        if (e.kind == Kind::Connected) connected = true;
        if (e.kind == Kind::Failed) {
          failed = true;
          failure = e.failure;
        }
        if (e.kind == Kind::Data) data += e.data;
        if (e.kind == Kind::PeerClosed) peer_closed = true;
      }
      cv.notify_all();
    };
  }
  template <class Pred>
  bool wait(Pred pred, std::chrono::milliseconds limit = 5s) {
    // The predicate runs with m held, so it may read the fields directly but must not lock m
    // itself. A timeout returns the predicate's last value, and a limit of 0ms just checks the
    // present state.
    std::unique_lock lock(m);
    return cv.wait_for(lock, limit, [&] { return pred(); });
  }
};

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  // The values repeat every 251 bytes, which no power of two is a multiple of, so a block lost,
  // doubled or moved by such a size shows up. For example, i = 36 gives 252 % 251 = 1.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 % 251);
  return s;
}

TEST(HostLinkTest, ReadingStopsAtTheWindowUntilTheDeviceConsumes) {
  ktest::LoopbackListener listener;
  Collector got;
  HostLink link(got.deliver());
  link.open(1, listener.port());
  ASSERT_TRUE(listener.accept());
  ASSERT_TRUE(got.wait([&] { return got.connected; }));

  // Three windows and a part of one, so the link needs credit several times and must also deliver
  // a short last piece.
  const std::string payload = pattern(3 * HostLink::kReceiveWindow + 123);
  // The write blocks once the socket buffers are full, and they drain only as this test reports
  // consumption, so it needs its own thread.
  std::thread writer([&] {
    listener.write(payload);
    listener.close_connection();
  });
  ASSERT_TRUE(got.wait([&] { return got.data.size() >= HostLink::kReceiveWindow; }));
  // Give a link without flow control every chance to read past the window.
  std::this_thread::sleep_for(50ms);
  {
    std::lock_guard lock(got.m);
    EXPECT_EQ(got.data.size(), HostLink::kReceiveWindow);
  }
  std::size_t consumed = 0;
  while (!got.wait([&] { return got.peer_closed; }, 0ms)) {
    std::size_t have;
    {
      std::lock_guard lock(got.m);
      have = got.data.size();
    }
    if (have > consumed) {
      // Only the growth since the last report is passed on, never the running total. The mutex is
      // released by now, so a delivery can go on meanwhile.
      link.consumed(1, have - consumed);
      consumed = have;
    }
    got.wait([&] { return got.data.size() > consumed || got.peer_closed; }, 1s);
  }
  writer.join();
  std::lock_guard lock(got.m);
  EXPECT_TRUE(got.data == payload);
}

TEST(HostLinkTest, CloseWritesEverythingQueuedFirst) {
  ktest::LoopbackListener listener;
  Collector got;
  HostLink link(got.deliver());
  const std::string payload = pattern(2 * 1024 * 1024);
  link.open(1, listener.port());
  // Queued before the connection even stands, then closed at once.
  link.write(1, payload.substr(0, 1000));
  link.write(1, payload.substr(1000));
  link.close(1);
  ASSERT_TRUE(listener.accept());
  // This returns only at the end of the stream, so a full payload here means the close came after
  // the last byte.
  auto received = listener.read_all();
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->size(), payload.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing two megabytes.
  EXPECT_TRUE(*received == payload);
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (link.busy() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(link.busy());
  EXPECT_EQ(link.connect_calls(), 1u);
}

TEST(HostLinkTest, RefusedPortReportsRefusal) {
  Collector got;
  HostLink link(got.deliver());
  link.open(1, ktest::unused_loopback_port());
  ASSERT_TRUE(got.wait([&] { return got.failed; }));
  EXPECT_FALSE(got.connected);
  // The collector sets failure and failed under one lock, so the reason is there once the wait
  // sees the flag.
  EXPECT_EQ(got.failure, HostLink::Failure::Refused);
}

TEST(HostLinkTest, NothingHappensBeforeTheFirstRequest) {
  Collector got;
  HostLink link(got.deliver());
  EXPECT_FALSE(link.busy());
  EXPECT_EQ(link.connect_calls(), 0u);
  link.stop();
  EXPECT_FALSE(link.open(1, 80));  // after stop nothing is dialled
  EXPECT_EQ(link.connect_calls(), 0u);
  EXPECT_FALSE(link.busy());
}

}  // namespace
