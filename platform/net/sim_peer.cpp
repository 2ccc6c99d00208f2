/*
 * Hands a test's answers to the attached socket; once detach() has cleared socket_, they do
 * nothing.
 */
#include "net/sim_peer.h"

#include "net/socket.h"

namespace kp::net {

void SimPeer::reply(std::string_view bytes) {
  if (socket_) socket_->peer_reply(bytes);
}

void SimPeer::close() {
  if (socket_) socket_->peer_close();
}

void SimPeer::reset() {
  if (socket_) socket_->peer_reset();
}

}  // namespace kp::net
