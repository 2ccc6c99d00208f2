// The device's own name and address, and the names it can look up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/winsock.h"
#include "net_fixture.h"

using kp::net::Ipv4;

namespace {

class NamesTest : public ktest::NetFixture {};

// Holds copies, because the hostent belongs to Winsock and a later lookup may overwrite it.
struct Lookup {
  std::string name;
  bool found = false;
  int error = 0;
  std::string canonical;
  std::string address;
  short type = 0;
  short length = 0;
  bool single = false;
};

std::vector<Lookup> look_up(const std::vector<std::string>& names) {
  std::vector<Lookup> out;
  for (const auto& n : names) {
    Lookup l;
    l.name = n;
    // A marker that no lookup is expected to report. If a failing call sets no error, l.error
    // stays at 0x5a5a, and a code from the name before cannot pass for this one.
    WSASetLastError(0x5a5a);
    hostent* h = gethostbyname(n.c_str());
    l.error = WSAGetLastError();
    if (h) {
      l.found = true;
      l.canonical = h->h_name;
      l.type = h->h_addrtype;
      l.length = h->h_length;
      in_addr a;
      // The list entries are raw bytes in network order with no promise of alignment, so the
      // address is copied rather than cast.
      std::memcpy(&a, h->h_addr_list[0], sizeof a);
      l.address = inet_ntoa(a);
      // The address list ends with a null pointer, so a null second entry means exactly one
      // address.
      l.single = h->h_addr_list[1] == nullptr;
    }
    out.push_back(l);
  }
  return out;
}

TEST_F(NamesTest, OwnNameResolvesToOwnAddress) {
  char name[80] = {};
  int rc = -1;
  std::vector<Lookup> found;
  outside([&] { net().add_host_name("depot", Ipv4(192, 0, 2, 1)); });
  EXPECT_EQ(run(u"whoami",
                [&] {
                  WSADATA d;
                  WSAStartup(MAKEWORD(2, 2), &d);
                  rc = gethostname(name, sizeof name);
                  // The order matches the expected table below by index. Case is ignored and the
                  // answer has the configured spelling, so "POCKET_pc" gives "Pocket_PC". An empty
                  // name means the device itself, and a dotted address comes back as its own name
                  // though nobody registered it.
                  found = look_up({"Pocket_PC", "POCKET_pc", "", "localhost", "depot", "192.0.2.77"});
                  return 0;
                }),
            0);
  EXPECT_EQ(rc, 0);
  EXPECT_STREQ(name, "Pocket_PC");
  struct Expect {
    const char* canonical;
    const char* address;
  };
  const Expect expected[] = {{"Pocket_PC", "192.0.2.15"}, {"Pocket_PC", "192.0.2.15"}, {"Pocket_PC", "192.0.2.15"},
                             {"localhost", "127.0.0.1"},  {"depot", "192.0.2.1"},      {"192.0.2.77", "192.0.2.77"}};
  // The loop indexes both lists, so a program that ended early must stop the test here.
  ASSERT_EQ(found.size(), std::size(expected));
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(found[i].name);
    EXPECT_TRUE(found[i].found);
    EXPECT_EQ(found[i].canonical, expected[i].canonical);
    EXPECT_EQ(found[i].address, expected[i].address);
    EXPECT_EQ(found[i].type, AF_INET);
    EXPECT_EQ(found[i].length, 4);
    EXPECT_TRUE(found[i].single);
  }
}

TEST_F(NamesTest, UnknownNamesAreNotLookedUpAnywhere) {
  std::vector<Lookup> found;
  EXPECT_EQ(run(u"lookup",
                [&] {
                  WSADATA d;
                  WSAStartup(MAKEWORD(2, 2), &d);
                  // An unregistered name, an address with only three parts, and the device's name
                  // with one character too many, which a prefix comparison would accept.
                  found = look_up({"server.example", "10.0.0", "Pocket_PC2"});
                  return 0;
                }),
            0);
  for (const auto& l : found) {
    SCOPED_TRACE(l.name);
    EXPECT_FALSE(l.found);
    EXPECT_EQ(l.error, WSAHOST_NOT_FOUND);
  }
  // The failed lookups must not have led to any connection attempt on the host.
  EXPECT_EQ(net().host_connect_calls(), 0u);
}

TEST_F(NamesTest, SettingsChangeNameAndAddress) {
  outside([&] {
    // The valid settings go first, so the program below also shows that the rejected ones left
    // them unchanged.
    EXPECT_TRUE(net().set_host_name("Truck7"));
    EXPECT_TRUE(net().set_address(Ipv4(192, 0, 2, 99)));
    for (const char* bad : {"", "-lead", "has space", "dot.ted"}) EXPECT_FALSE(net().set_host_name(bad)) << bad;
    // The any address, loopback, broadcast and a multicast group: none can be the device's own
    // address.
    for (Ipv4 bad : {Ipv4(0, 0, 0, 0), Ipv4(127, 0, 0, 1), Ipv4(255, 255, 255, 255), Ipv4(224, 0, 0, 1)})
      EXPECT_FALSE(net().set_address(bad)) << bad.to_string();
  });
  char name[80] = {};
  // "Truck7" has six characters and needs seven bytes with its terminator, so this buffer is
  // exactly one too small.
  char tiny[6] = {};
  int tiny_rc = 0, tiny_error = 0;
  std::vector<Lookup> found;
  EXPECT_EQ(run(u"whoami",
                [&] {
                  WSADATA d;
                  WSAStartup(MAKEWORD(2, 2), &d);
                  gethostname(name, sizeof name);
                  tiny_rc = gethostname(tiny, sizeof tiny);
                  tiny_error = WSAGetLastError();
                  // Lower case on purpose: the new name must match without regard to case, as the
                  // default one does.
                  found = look_up({"truck7"});
                  return 0;
                }),
            0);
  EXPECT_STREQ(name, "Truck7");
  EXPECT_EQ(tiny_rc, SOCKET_ERROR);
  EXPECT_EQ(tiny_error, WSAEFAULT);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].address, "192.0.2.99");
}

TEST_F(NamesTest, NamesNeedWinsockStarted) {
  // The starting values are the opposite of what is expected, so a program that never ran cannot
  // pass.
  int rc = 0, error = 0;
  bool null_entry = false;
  int lookup_error = 0;
  EXPECT_EQ(run(u"early",
                [&] {
                  char name[80];
                  // This program leaves out WSAStartup. Both calls must fail for that reason, even
                  // though the name itself would resolve.
                  rc = gethostname(name, sizeof name);
                  error = WSAGetLastError();
                  null_entry = gethostbyname("Pocket_PC") == nullptr;
                  lookup_error = WSAGetLastError();
                  return 0;
                }),
            0);
  EXPECT_EQ(rc, SOCKET_ERROR);
  EXPECT_EQ(error, WSANOTINITIALISED);
  EXPECT_TRUE(null_entry);
  EXPECT_EQ(lookup_error, WSANOTINITIALISED);
}

}  // namespace
