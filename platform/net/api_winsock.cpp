// The Winsock calls as the programs make them, over the device's network.
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <memory>

#include "ce/winsock.h"
#include "kernel/kernel.h"
#include "net/network.h"
#include "net/socket.h"

using kp::net::Network;
using kp::net::Socket;

namespace {

// What a process keeps of Winsock: its start-up count and, per thread, the
// buffers that gethostbyname and inet_ntoa hand out.
struct WinsockProcess {
  // The entry points into its own struct, so each one is allocated separately and stays put while
  // the map changes. A result lasts until the same thread makes the same call again, or until the
  // buffers are pruned after the thread has ended.
  struct ThreadBuffers {
    std::string name;
    std::array<char, 4> address{};
    char* addresses[2] = {nullptr, nullptr};
    char* aliases[1] = {nullptr};
    hostent entry{};
    char dotted[16] = {};
  };
  int startups = 0;
  // A process may start a thread for every report it sends; the buffers of
  // threads that have ended go when a new thread asks for its own.
  std::map<kp::kernel::Thread*, std::unique_ptr<ThreadBuffers>> threads;

  // Must run on a device thread, as the current thread is both the key and the way to its process.
  // Pruning happens only when a thread asks for the first time, so repeated calls cost just a
  // lookup.
  ThreadBuffers& buffers() {
    kp::kernel::Thread* self = kp::kernel::current_thread();
    auto& b = threads[self];
    if (!b) {
      b = std::make_unique<ThreadBuffers>();
      prune(*self->process());
    }
    return *threads[self];
  }

  void prune(const kp::kernel::Process& p) {
    std::erase_if(threads, [&](const auto& kv) {
      for (const auto& t : p.threads())
        if (t.get() == kv.first) return t->finished();
      // A thread the process no longer lists is gone, so its buffers go too.
      return true;
    });
  }
};

constexpr WORD kHighestVersion = MAKEWORD(2, 2);

// Returns SOCKET_ERROR so that a caller can record the code and leave in one statement.
int fail(int code) {
  kp::kernel::set_last_error(static_cast<DWORD>(code));
  return SOCKET_ERROR;
}

// Negative results of the socket operations are negated error codes.
int result(int r) { return r < 0 ? fail(-r) : r; }

Network* network() {
  auto* k = kp::kernel::current_kernel_or_null();
  return k ? k->find_service<Network>() : nullptr;
}

WinsockProcess* process_state() {
  auto* p = kp::kernel::current_process();
  return p ? &p->local<WinsockProcess>() : nullptr;
}

// The network of a process that has started Winsock, or null with the error set.
Network* started(int* error) {
  Network* net = network();
  WinsockProcess* ws = process_state();
  // Calls that go through here report WSANOTINITIALISED before they look at their arguments, also
  // after WSACleanup has brought the count back to 0.
  if (!net || !ws || ws->startups == 0) {
    *error = WSANOTINITIALISED;
    return nullptr;
  }
  return net;
}

// Writes the error only when it returns null. The shared pointer keeps the socket object alive for
// the whole call, even if another thread closes the handle while this one is blocked.
std::shared_ptr<Socket> lookup(SOCKET s, int* error) {
  Network* net = started(error);
  if (!net) return nullptr;
  auto sock = net->find_socket(s, kp::kernel::current_process()->id());
  if (!sock) *error = WSAENOTSOCK;
  return sock;
}

// The endpoint is in host order and the result in network order. The caller must have checked that
// `out` has room for a sockaddr_in.
void fill(sockaddr* out, kp::net::Endpoint e) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(e.port);
  in.sin_addr.s_addr = static_cast<std::uint32_t>(htonl(e.address.value()));
  std::memcpy(out, &in, sizeof in);
}

// `optlen` is read as the room available and then set to the size written, so a larger buffer is
// accepted and its rest left untouched.
int copy_option(char* optval, int* optlen, DWORD value) {
  if (!optval || !optlen || *optlen < static_cast<int>(sizeof value)) return fail(WSAEFAULT);
  std::memcpy(optval, &value, sizeof value);
  *optlen = sizeof value;
  return 0;
}

template <class T>
T byte_swapped(T v) {
  if constexpr (std::endian::native == std::endian::big) {
    return v;
  } else {
    T out = 0;
    // Takes the lowest byte first and pushes it upward: 0x1234 gives 0x34, then 0x3412.
    for (std::size_t i = 0; i < sizeof(T); ++i) out = static_cast<T>((out << 8) | ((v >> (8 * i)) & 0xff));
    return out;
  }
}

}  // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  // Failures here are the return value itself and do not go through fail(), so the last error
  // stays as it was.
  if (!lpWSAData) return WSAEFAULT;
  Network* net = network();
  WinsockProcess* ws = process_state();
  if (!net || !ws) return WSASYSNOTREADY;
  std::memset(lpWSAData, 0, sizeof *lpWSAData);
  lpWSAData->wHighVersion = kHighestVersion;
  // The major version is in the low byte, so 0x0101 is 1.1 and 0x0002 is 2.0.
  const int major = LOBYTE(wVersionRequested);
  const int minor = HIBYTE(wVersionRequested);
  // Anything below 1.1 is refused without counting a start-up, but the caller still learns the
  // version on offer.
  if (major < 1 || (major == 1 && minor < 1)) {
    lpWSAData->wVersion = kHighestVersion;
    return WSAVERNOTSUPPORTED;
  }
  // A request above 2.2 is lowered to 2.2, such as 3.0, while 1.1 or 2.0 is granted as asked.
  lpWSAData->wVersion = (major > 2 || (major == 2 && minor > 2)) ? kHighestVersion : wVersionRequested;
  std::strncpy(lpWSAData->szDescription, "Kestrum virtual network", WSADESCRIPTION_LEN);
  std::strncpy(lpWSAData->szSystemStatus, "Running", WSASYS_STATUS_LEN);
  lpWSAData->iMaxSockets = static_cast<unsigned short>(Network::kMaxSocketsPerProcess);
  lpWSAData->iMaxUdpDg = 0;
  // Each success needs its own WSACleanup.
  ++ws->startups;
  return 0;
}

int WSACleanup() {
  int error = 0;
  Network* net = started(&error);
  if (!net) return fail(error);
  WinsockProcess* ws = process_state();
  // Only the cleanup that matches the first start-up closes the sockets the process left open;
  // earlier ones just count down.
  if (--ws->startups == 0) net->close_sockets_of(kp::kernel::current_process()->id());
  return 0;
}

// Winsock has no error slot of its own: this is the thread's general last_error, so any later call
// that sets that field replaces the code. Outside a device thread the answer is 0.
int WSAGetLastError() {
  auto* t = kp::kernel::current_thread();
  return t ? static_cast<int>(t->last_error) : 0;
}

void WSASetLastError(int iError) { kp::kernel::set_last_error(static_cast<DWORD>(iError)); }

SOCKET socket(int af, int type, int protocol) {
  int error = 0;
  Network* net = started(&error);
  // The comma drops the int that fail() returns, because this function must answer with
  // INVALID_SOCKET.
  if (!net) return fail(error), INVALID_SOCKET;
  if (af != AF_INET) return fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
  if (type != SOCK_STREAM) return fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
  if (protocol != 0 && protocol != IPPROTO_TCP) return fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
  auto s = net->open_socket(kp::kernel::current_process()->id());
  if (!s) return fail(WSAEMFILE), INVALID_SOCKET;
  return s->id();
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  if (!name || namelen < static_cast<int>(sizeof(sockaddr_in))) return fail(WSAEFAULT);
  // Copied out because the caller's buffer need not be aligned for a sockaddr_in.
  sockaddr_in to;
  std::memcpy(&to, name, sizeof to);
  if (to.sin_family != AF_INET) return fail(WSAEAFNOSUPPORT);
  // The socket layer takes address and port in host order.
  return result(sock->connect(
      {kp::net::Ipv4(static_cast<std::uint32_t>(ntohl(to.sin_addr.s_addr))), ntohs(to.sin_port)}));
}

int send(SOCKET s, const char* buf, int len, int flags) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  if (len < 0) return fail(WSAEINVAL);
  if (!buf && len > 0) return fail(WSAEFAULT);
  if (flags & MSG_OOB) return fail(WSAEOPNOTSUPP);
  // A null buffer gets this far only with length 0 and is replaced by an empty string. Flags other
  // than MSG_OOB have no effect.
  return result(sock->send(std::string_view(buf ? buf : "", static_cast<std::size_t>(len))));
}

int recv(SOCKET s, char* buf, int len, int flags) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  if (len < 0) return fail(WSAEINVAL);
  if (!buf && len > 0) return fail(WSAEFAULT);
  // Stricter than send(): any flag besides MSG_PEEK is refused.
  if (flags & ~MSG_PEEK) return fail(WSAEOPNOTSUPP);
  return result(sock->recv(buf, static_cast<std::size_t>(len), (flags & MSG_PEEK) != 0));
}

int shutdown(SOCKET s, int how) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  if (how != SD_RECEIVE && how != SD_SEND && how != SD_BOTH) return fail(WSAEINVAL);
  // The first argument ends sending and the second ends receiving: SD_SEND gives (true, false),
  // SD_RECEIVE (false, true) and SD_BOTH (true, true).
  return result(sock->shutdown(how != SD_RECEIVE, how != SD_SEND));
}

int closesocket(SOCKET s) {
  int error = 0;
  Network* net = started(&error);
  if (!net) return fail(error);
  if (!net->close_socket(s, kp::kernel::current_process()->id())) return fail(WSAENOTSOCK);
  return 0;
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  if (level != SOL_SOCKET && level != IPPROTO_TCP) return fail(WSAEINVAL);
  // Handled ahead of the null check because the value is not read, so a null `optval` is accepted.
  if (level == SOL_SOCKET && optname == SO_DONTLINGER) {
    sock->abortive_close = false;
    return 0;
  }
  if (!optval) return fail(WSAEFAULT);
  if (level == SOL_SOCKET && optname == SO_LINGER) {
    if (optlen < static_cast<int>(sizeof(linger))) return fail(WSAEFAULT);
    linger l;
    std::memcpy(&l, optval, sizeof l);
    // Lingering for zero seconds means an abortive close: {1, 0} sets the flag, {1, 5} clears it
    // and stores 5, and {0, 5} clears it and stores 0.
    sock->abortive_close = l.l_onoff != 0 && l.l_linger == 0;
    sock->linger_seconds = l.l_onoff ? l.l_linger : 0;
    return 0;
  }
  // The remaining options are all read as a DWORD, the boolean ones included, so a shorter value
  // is refused.
  if (optlen < static_cast<int>(sizeof(DWORD))) return fail(WSAEFAULT);
  DWORD value;
  std::memcpy(&value, optval, sizeof value);
  if (level == IPPROTO_TCP) {
    if (optname != TCP_NODELAY) return fail(WSAENOPROTOOPT);
    sock->nodelay = value != 0;
    return 0;
  }
  switch (optname) {
    case SO_RCVTIMEO: sock->recv_timeout_ms = value; return 0;
    case SO_SNDTIMEO: sock->send_timeout_ms = value; return 0;
    case SO_KEEPALIVE: sock->keepalive = value != 0; return 0;
    // SO_TYPE and SO_ERROR end here, as they can only be read.
    default: return fail(WSAENOPROTOOPT);
  }
}

int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  if (level == IPPROTO_TCP) {
    if (optname != TCP_NODELAY) return fail(WSAENOPROTOOPT);
    return copy_option(optval, optlen, sock->nodelay ? 1 : 0);
  }
  if (level != SOL_SOCKET) return fail(WSAEINVAL);
  switch (optname) {
    case SO_RCVTIMEO: return copy_option(optval, optlen, sock->recv_timeout_ms);
    case SO_SNDTIMEO: return copy_option(optval, optlen, sock->send_timeout_ms);
    case SO_KEEPALIVE: return copy_option(optval, optlen, sock->keepalive ? 1 : 0);
    case SO_TYPE: return copy_option(optval, optlen, SOCK_STREAM);
    case SO_ERROR: return copy_option(optval, optlen, static_cast<DWORD>(sock->take_error()));
    case SO_LINGER: {
      if (!optval || !optlen || *optlen < static_cast<int>(sizeof(linger))) return fail(WSAEFAULT);
      // Rebuilds the structure from the two stored fields: an abortive close reads back as {1, 0},
      // five seconds as {1, 5} and neither as {0, 0}.
      linger l{static_cast<u_short>(sock->abortive_close || sock->linger_seconds ? 1 : 0), sock->linger_seconds};
      std::memcpy(optval, &l, sizeof l);
      *optlen = sizeof l;
      return 0;
    }
    default: return fail(WSAENOPROTOOPT);
  }
}

int ioctlsocket(SOCKET s, long cmd, u_long* argp) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  if (!argp) return fail(WSAEFAULT);
  // `argp` is input for FIONBIO, where any nonzero value turns blocking off, and output for
  // FIONREAD.
  switch (static_cast<u_long>(cmd)) {
    case FIONBIO: sock->nonblocking = *argp != 0; return 0;
    case FIONREAD: *argp = static_cast<u_long>(sock->available()); return 0;
    default: return fail(WSAEINVAL);
  }
}

int getpeername(SOCKET s, sockaddr* name, int* namelen) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  // Tested before the buffer, so an unconnected socket reports WSAENOTCONN even when the pointers
  // are bad.
  if (sock->state() != Socket::State::Connected) return fail(WSAENOTCONN);
  if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in))) return fail(WSAEFAULT);
  fill(name, sock->peer());
  *namelen = sizeof(sockaddr_in);
  return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* namelen) {
  int error = 0;
  auto sock = lookup(s, &error);
  if (!sock) return fail(error);
  // Port 0 means that the socket has no local address to report yet.
  if (sock->local_port() == 0) return fail(WSAEINVAL);
  if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in))) return fail(WSAEFAULT);
  // The address comes from the network settings, as only the port belongs to the socket.
  fill(name, {network()->settings().address, sock->local_port()});
  *namelen = sizeof(sockaddr_in);
  return 0;
}

int kp_device_gethostname(char* name, int namelen) {
  int error = 0;
  Network* net = started(&error);
  if (!net) return fail(error);
  const std::string& own = net->settings().host_name;
  // The sign is tested before the cast, since a negative length would become a huge size and pass.
  // The terminator needs room too: a name of 7 characters takes 8 bytes.
  if (!name || namelen < 0 || static_cast<std::size_t>(namelen) < own.size() + 1) return fail(WSAEFAULT);
  std::memcpy(name, own.c_str(), own.size() + 1);
  return 0;
}

hostent* gethostbyname(const char* name) {
  int error = 0;
  Network* net = started(&error);
  if (!net) return fail(error), nullptr;
  // A null name is looked up as an empty one.
  auto found = net->resolve(name ? std::string_view(name) : std::string_view());
  if (!found) return fail(WSAHOST_NOT_FOUND), nullptr;
  auto& b = process_state()->buffers();
  b.name = found->name;
  // Narrowed to 32 bits so that exactly four bytes in network order are copied, whatever the width
  // of u_long.
  const auto wire = static_cast<std::uint32_t>(htonl(found->address.value()));
  std::memcpy(b.address.data(), &wire, sizeof wire);
  b.addresses[0] = b.address.data();
  b.addresses[1] = nullptr;
  b.aliases[0] = nullptr;
  // Taken after the name was assigned above, as the assignment may move the string's storage.
  b.entry.h_name = b.name.data();
  b.entry.h_aliases = b.aliases;
  b.entry.h_addrtype = AF_INET;
  b.entry.h_length = 4;
  b.entry.h_addr_list = b.addresses;
  return &b.entry;
}

// Works without WSAStartup and sets no error; text that does not parse gives INADDR_NONE. The
// result is in network order.
u_long inet_addr(const char* cp) {
  if (!cp) return INADDR_NONE;
  auto a = kp::net::Ipv4::parse_lenient(cp);
  return a ? htonl(a->value()) : INADDR_NONE;
}

// Needs a process but no start-up. The text has its own buffer, so it does not disturb a
// gethostbyname result of the same thread.
char* inet_ntoa(in_addr in) {
  WinsockProcess* ws = process_state();
  if (!ws) return nullptr;
  auto& b = ws->buffers();
  const std::string text = kp::net::Ipv4(static_cast<std::uint32_t>(ntohl(in.s_addr))).to_string();
  std::memcpy(b.dotted, text.c_str(), text.size() + 1);
  return b.dotted;
}

u_short htons(u_short hostshort) { return byte_swapped(hostshort); }
u_short ntohs(u_short netshort) { return byte_swapped(netshort); }
// The cast keeps the swap to four bytes where u_long is wider; swapping eight would move the
// address into the upper half.
u_long htonl(u_long hostlong) { return byte_swapped(static_cast<std::uint32_t>(hostlong)); }
u_long ntohl(u_long netlong) { return byte_swapped(static_cast<std::uint32_t>(netlong)); }
