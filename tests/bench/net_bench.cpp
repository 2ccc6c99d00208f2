// Costs of the virtual network: a report to a simulated endpoint, a report
// through a forward rule to a real loopback listener, and bulk transfer
// through a forward rule.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "ce/kernel.h"
#include "ce/winsock.h"
#include "net/loopback_listener.h"  // the tests' listener
#include "net/network.h"
#include "support/kernel_fixture.h"

using kp::net::Ipv4;

namespace {

struct Bench : ktest::KernelFixture {
  void TestBody() override {}
};

// A device plus its network, torn down in the right order.
struct Device {
  Bench b;
  std::unique_ptr<kp::net::Network> net;
  explicit Device(kp::kernel::TimeMode mode) {
    b.make_kernel(0, mode);
    net = std::make_unique<kp::net::Network>(b.kernel());
  }
  ~Device() { net.reset(); }
  // Runs `body` as a device program and waits until it has ended.
  void run(const std::u16string& name, std::function<void()> body) {
    b.add_program(name, [body](const std::u16string&) {
      body();
      return 0;
    });
    auto p = b.start(name).process;
    for (;;) {
      net->settle();
      bool ended = false;
      b.outside([&] { ended = p->ended(); });
      if (ended) return;
      std::this_thread::yield();
    }
  }
};

int dial(SOCKET s, Ipv4 a, u_short port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = static_cast<std::uint32_t>(htonl(a.value()));
  return connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

const std::string kReport = "IP:192.0.2.15,day1.rou,truck4.car,update.ini,";

void report(Ipv4 server, u_short port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (dial(s, server, port) == 0) {
    send(s, kReport.data(), static_cast<int>(kReport.size()), 0);
    shutdown(s, SD_SEND);
    shutdown(s, SD_RECEIVE);
  }
  closesocket(s);
}

// One report (socket, connect, send, shutdown, close) to a simulated endpoint.
void BM_SimulatedReport(benchmark::State& state) {
  Device d(kp::kernel::TimeMode::Simulated);
  std::size_t received = 0;
  d.b.outside([&] {
    d.net->add_sim_endpoint(Ipv4(192, 0, 2, 1), 5000,
                            [&](kp::net::SimPeer&, std::string_view bytes) { received += bytes.size(); });
  });
  constexpr int kPerRun = 1000;
  int run = 0;
  for (auto _ : state) {
    d.run(u"r" + std::u16string(1, static_cast<char16_t>(u'a' + run++ % 26)), [] {
      WSADATA w;
      WSAStartup(MAKEWORD(2, 2), &w);
      for (int i = 0; i < kPerRun; ++i) report(Ipv4(192, 0, 2, 1), 5000);
      WSACleanup();
    });
  }
  // Each report must have arrived whole.
  state.counters["bytes_per_report"] =
      static_cast<double>(received) / static_cast<double>(state.iterations() * kPerRun);
  state.SetItemsProcessed(state.iterations() * kPerRun);
}
BENCHMARK(BM_SimulatedReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// One report through a forward rule to a listener thread on 127.0.0.1.
void BM_ForwardedReport(benchmark::State& state) {
  Device d(kp::kernel::TimeMode::Live);
  ktest::LoopbackListener listener;
  std::atomic<bool> stop{false};
  std::atomic<long> lines{0};
  std::thread server([&] {
    while (!stop) {
      if (!listener.accept(std::chrono::milliseconds(50))) continue;
      if (listener.read_all()) ++lines;
      listener.close_connection();
    }
  });
  d.b.outside([&] { d.net->add_forward(Ipv4(192, 0, 2, 1), 5000, listener.port()); });
  constexpr int kPerRun = 100;
  int run = 0;
  for (auto _ : state) {
    d.run(u"f" + std::u16string(1, static_cast<char16_t>(u'a' + run++ % 26)), [] {
      WSADATA w;
      WSAStartup(MAKEWORD(2, 2), &w);
      for (int i = 0; i < kPerRun; ++i) report(Ipv4(192, 0, 2, 1), 5000);
      WSACleanup();
    });
  }
  stop = true;
  server.join();
  state.counters["lines"] = static_cast<double>(lines.load());
  state.SetItemsProcessed(state.iterations() * kPerRun);
}
BENCHMARK(BM_ForwardedReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bulk bytes from the device through a forward rule to the listener.
void BM_ForwardedBulkSend(benchmark::State& state) {
  Device d(kp::kernel::TimeMode::Live);
  ktest::LoopbackListener listener;
  std::atomic<bool> stop{false};
  std::thread server([&] {
    while (!stop) {
      if (!listener.accept(std::chrono::milliseconds(50))) continue;
      listener.read_all(std::chrono::seconds(30));
      listener.close_connection();
    }
  });
  d.b.outside([&] { d.net->add_forward(Ipv4(192, 0, 2, 1), 5000, listener.port()); });
  const std::string block(64 * 1024, 'x');
  constexpr int kBlocks = 64;  // 4 MiB per run
  int run = 0;
  for (auto _ : state) {
    d.run(u"b" + std::u16string(1, static_cast<char16_t>(u'a' + run++ % 26)), [&] {
      WSADATA w;
      WSAStartup(MAKEWORD(2, 2), &w);
      SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
      if (dial(s, Ipv4(192, 0, 2, 1), 5000) == 0)
        for (int i = 0; i < kBlocks; ++i) send(s, block.data(), static_cast<int>(block.size()), 0);
      closesocket(s);
      WSACleanup();
    });
  }
  stop = true;
  server.join();
  state.SetBytesProcessed(state.iterations() * kBlocks * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_ForwardedBulkSend)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
