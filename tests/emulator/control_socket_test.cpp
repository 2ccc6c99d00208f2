/*
 * Opens, connects to and abandons control sockets in temporary folders, checking what a client is
 * told at each stage. The same path goes from no file, to a live listener, to a file left behind,
 * and only the live listener may count as a device.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "control_socket.h"
#include "support/folder_store.h"

namespace kp::emulator {
namespace {

TEST(ControlSocket, PrivateSocketThatOnlyExistsWhileListening) {
  ktest::TempDir dir;
  const auto path = dir.path() / "kdevice.sock";
  int fd = -1;
  std::string error;
  EXPECT_EQ(ControlSocket::connect_to(path, fd, error), ControlSocket::ConnectResult::NoDevice);

  const int listener = ControlSocket::listen_at(path, error);
  ASSERT_GE(listener, 0) << error;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // The mask keeps just the permission bits: read and write for the owner, nothing for group or
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_EQ(ControlSocket::connect_to(path, fd, error), ControlSocket::ConnectResult::Connected) << error;
  // Both ends are this process, so the peer's user must be its own effective user.
  EXPECT_EQ(ControlSocket::peer_uid(fd), static_cast<long>(::geteuid()));
  ::close(fd);
  ::close(listener);
  // A socket file nobody listens on any more is no device.
  EXPECT_EQ(ControlSocket::connect_to(path, fd, error), ControlSocket::ConnectResult::NoDevice);
}

TEST(ControlSocket, StaleFileIsReplacedAndDeepFoldersWork) {
  ktest::TempDir dir;
  // Deeper than a socket address can name directly.
  auto deep = dir.path();
  while (deep.string().size() < 150) deep /= "a-rather-long-folder-name";
  std::filesystem::create_directories(deep);
  const auto path = deep / "kdevice.sock";
  std::string error;
  const int first = ControlSocket::listen_at(path, error);
  ASSERT_GE(first, 0) << error;
  ::close(first);
  // Closing the first listener leaves its socket file in place, and a plain bind to an existing
  // path fails, so this call succeeds only if the stale file is replaced.
  const int second = ControlSocket::listen_at(path, error);
  ASSERT_GE(second, 0) << error;
  int fd = -1;
  EXPECT_EQ(ControlSocket::connect_to(path, fd, error), ControlSocket::ConnectResult::Connected) << error;
  ::close(fd);
  ::close(second);
}

}  // namespace
}  // namespace kp::emulator
