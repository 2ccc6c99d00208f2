/*
 * Talks to a control server over a real socket in a temporary folder, as a separate client would.
 * The fixture opens the listening socket, builds a device host, and starts the server on both;
 * each test then connects channels and exchanges requests and replies. Stopping takes two sides,
 * since the client waits for its reply while another thread goes through the shutdown steps in
 * order.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "control_server.h"
#include "handler_table.h"
#include "control_socket.h"
#include "support/folder_store.h"

namespace kp::emulator {
namespace {

class ServerFixture : public ::testing::Test {
 protected:
  // The socket listens before the host is built, so a failure to listen ends the setup early. The
  // server takes a reference to the host, which therefore has to exist first.
  void SetUp() override {
    StartOptions o;
    o.image = ImageFolder(dir_.path() / "image");
    o.device.image = o.image.path();
    socket_ = dir_.path() / "kdevice.sock";
    std::string error;
    const int fd = ControlSocket::listen_at(socket_, error);
    ASSERT_GE(fd, 0) << error;
    host_ = std::make_unique<DeviceHost>(o, CommandTable::standard(), HandlerTable::standard());
    server_ = std::make_unique<ControlServer>(fd, *host_);
  }

  // This returns a value, so it can only use EXPECT; a failed connection is reported but still
  // yields a channel, on descriptor -1.
  std::unique_ptr<MessageChannel> connect() {
    int fd = -1;
    std::string error;
    EXPECT_EQ(ControlSocket::connect_to(socket_, fd, error), ControlSocket::ConnectResult::Connected) << error;
    return std::make_unique<MessageChannel>(fd);
  }

  // What the device process does once a stop was asked for.
  void stop_as_the_runner_does() {
    host_->wait_for_stop();
    server_->stop();
    host_->shut_down();
    server_->answer_stopped();
  }

  // Members are destroyed in reverse order: the server before the host it refers to, and the
  // folder last.
  ktest::TempDir dir_;
  std::filesystem::path socket_;
  std::unique_ptr<DeviceHost> host_;
  std::unique_ptr<ControlServer> server_;
};

TEST_F(ServerFixture, AnswersSeveralRequestsOnOneConnection) {
  auto ch = connect();
  std::string error;
  for (const char* cmd : {"ps", "time", "ps"}) {
    ASSERT_TRUE(ch->send_request({cmd, {}, {}}));
    auto r = ch->receive_reply(error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->status, 0) << cmd << ": " << r->error;
  }
  // A bad duration is a usage error, status 2, and it still gets a reply on the connection used
  // before.
  ASSERT_TRUE(ch->send_request({"advance", {"soon"}, {}}));
  auto bad = ch->receive_reply(error);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 2);
}

TEST_F(ServerFixture, StopIsAnsweredOnlyAfterTheDeviceStopped) {
  auto idle = connect();  // another client that has not asked anything
  auto ch = connect();
  ASSERT_TRUE(ch->send_request({"stop", {}, {}}));
  // The reply comes only from answer_stopped, the last shutdown step, so those steps need a thread
  // of their own while this one blocks in receive_reply.
  std::thread runner([&] { stop_as_the_runner_does(); });
  std::string error;
  auto r = ch->receive_reply(error);
  // Joined before the assertion, because ASSERT returns from the test and destroying a joinable
  // thread ends the process.
  runner.join();
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->status, 0);
  // The idle client's connection was closed, not left hanging.
  EXPECT_FALSE(idle->receive_reply(error));
}

TEST_F(ServerFixture, GarbageGetsAUsageAnswerAndTheServerCarriesOn) {
  {
    auto ch = connect();
    const std::string junk = "this is not a message\n";
    ASSERT_EQ(::send(ch->fd(), junk.data(), junk.size(), 0), static_cast<ssize_t>(junk.size()));
    std::string error;
    auto r = ch->receive_reply(error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->status, 2);
    EXPECT_NE(r->error.find("bad request"), std::string::npos);
  }
  auto ch = connect();
  ASSERT_TRUE(ch->send_request({"ps", {"--json"}, {}}));
  std::string error;
  auto r = ch->receive_reply(error);
  ASSERT_TRUE(r) << error;
  EXPECT_TRUE(nlohmann::json::parse(r->out).is_array()) << r->out;
}

}  // namespace
}  // namespace kp::emulator
