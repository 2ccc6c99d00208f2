/*
 * Joins two MessageChannel ends by a Unix socket pair and checks the framing between them: a JSON
 * object on one line, then as many raw bytes as its payload field gives. Well-formed messages go
 * through the send and receive calls, while packed or broken ones are written straight to one
 * end's descriptor. The other end must then return the message or leave the reason in the error
 * text.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "message_channel.h"

namespace kp::emulator {
namespace {

class Pair : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    a = std::make_unique<MessageChannel>(fds[0]);
    b = std::make_unique<MessageChannel>(fds[1]);
  }
  // Raw bytes to `b`, as a misbehaving peer would send them.
  void raw(const std::string& bytes) { ASSERT_EQ(::write(a->fd(), bytes.data(), bytes.size()), (ssize_t)bytes.size()); }

  std::unique_ptr<MessageChannel> a, b;
};

TEST_F(Pair, RequestAndReplyKeepWordsAndBinaryPayloads) {
  std::string bytes(200000, '\0');
  // Steps of 7 run through all 256 byte values, zero and newline included, and the next line puts
  // a newline near the start as well; the payload has to be cut by its length, not by its content.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  bytes[5] = '\n';
  Request r{"push", {"host file\n.bin", "\\My Documents\\x"}, bytes};
  // Larger than a socket buffer: the sender must not wait for the reader.
  std::thread sender([&] { EXPECT_TRUE(a->send_request(r)); });
  std::string error;
  auto got = b->receive_request(error);
  sender.join();
  ASSERT_TRUE(got) << error;
  EXPECT_EQ(got->command, "push");
  EXPECT_EQ(got->args, r.args);
  EXPECT_EQ(got->payload, bytes);

  Reply reply = Reply::fail("no such file");
  reply.out = "partial\n";
  reply.payload = "abc";
  ASSERT_TRUE(b->send_reply(reply));
  auto back = a->receive_reply(error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->status, 1);
  EXPECT_EQ(back->error, "no such file");
  EXPECT_EQ(back->out, "partial\n");
  EXPECT_EQ(back->payload, "abc");
}

TEST_F(Pair, TwoMessagesInOneReadStayApart) {
  // The first header announces 2 bytes, so "xy" is its payload and the next brace opens the second
  // message, whose missing payload field means an empty payload.
  raw("{\"command\":\"ps\",\"args\":[],\"payload\":2}\nxy{\"command\":\"time\",\"args\":[\"set\"]}\n");
  std::string error;
  auto first = b->receive_request(error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->command, "ps");
  EXPECT_EQ(first->payload, "xy");
  auto second = b->receive_request(error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->command, "time");
  EXPECT_EQ(second->args, std::vector<std::string>{"set"});
  EXPECT_EQ(second->payload, "");
}

TEST_F(Pair, MalformedMessagesAreErrorsNotCrashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"not json\n", "not a JSON object"},
      {"[1,2]\n", "not a JSON object"},
      {"{\"args\":[]}\n", "without command"},
      {"{\"command\":\"ps\",\"args\":[1]}\n", "not a string"},
      {"{\"command\":\"ps\",\"args\":[],\"payload\":-1}\n", "bad payload size"},
      {"{\"command\":\"ps\",\"args\":[],\"payload\":99999999999}\n", "bad payload size"},
  };
  for (auto [bytes, want] : cases) {
    // A fresh pair for each case keeps the remains of one broken message from being read as part
    // of the next.
    SetUp();
    raw(bytes);
    std::string error;
    EXPECT_FALSE(b->receive_request(error)) << bytes;
    EXPECT_NE(error.find(want), std::string::npos) << bytes << " -> " << error;
  }
}

TEST_F(Pair, PeerClosingInsideAPayloadIsReported) {
  // Only three of the ten announced bytes arrive; ending the writing side makes the reader see the
  // end of the stream instead of waiting for the other seven.
  raw("{\"command\":\"push\",\"args\":[],\"payload\":10}\nabc");
  ::shutdown(a->fd(), SHUT_WR);
  std::string error;
  EXPECT_FALSE(b->receive_request(error));
  EXPECT_EQ(error, "connection closed inside a message");
}

}  // namespace
}  // namespace kp::emulator
