// Address texts: what inet_addr takes, what settings and forward rules take.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "ce/winsock.h"
#include "net/forward_rule.h"
#include "net/ipv4.h"

using kp::net::Ipv4;

namespace {

TEST(AddressTest, InetAddrForms) {
  struct Case {
    const char* text;
    std::optional<std::string> dotted;  // nullopt: INADDR_NONE
  };
  const Case cases[] = {
      {"192.0.2.15", "192.0.2.15"},
      {"10.0.0.0", "10.0.0.0"},
      {"0.0.0.0", "0.0.0.0"},
      {"127.1", "127.0.0.1"},
      {"1.2.65535", "1.2.255.255"},
      {"1.16777215", "1.255.255.255"},
      {"3232235777", "192.168.1.1"},
      {"0x7f.0.0.1", "127.0.0.1"},
      {"0X7F.0.0.1", "127.0.0.1"},
      {"010.0.0.1", "8.0.0.1"},
      {"1.2.3.4 trailing text", "1.2.3.4"},
      {"", std::nullopt},
      {" 1.2.3.4", std::nullopt},
      {"256.1.1.1", std::nullopt},
      {"1.2.3.256", std::nullopt},
      {"1.2.65536", std::nullopt},
      {"1.16777216", std::nullopt},
      {"4294967296", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1..2.3", std::nullopt},
      {"1.2.3.", std::nullopt},
      {"08.1.1.1", std::nullopt},
      {"0x", std::nullopt},
      {"1.2.3.4x", std::nullopt},
      {"server", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const u_long got = inet_addr(c.text);
    if (!c.dotted) {
      EXPECT_EQ(got, INADDR_NONE);
      continue;
    }
    ASSERT_NE(got, INADDR_NONE);
    // inet_addr answers in network order while Ipv4 is built from a host-order number, hence the
    // ntohl.
    EXPECT_EQ(Ipv4(static_cast<std::uint32_t>(ntohl(got))).to_string(), *c.dotted);
  }
  EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
}

TEST(AddressTest, InetAddrGivesNetworkByteOrder) {
  // u_long may be eight bytes wide; narrowing first makes the four copied bytes the address on any
  // host.
  const auto wire = static_cast<std::uint32_t>(inet_addr("192.0.2.15"));
  unsigned char bytes[4];
  std::memcpy(bytes, &wire, 4);
  EXPECT_EQ(bytes[0], 192);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[3], 15);
  // 5000 is 0x1388; the swapped literals here and for htonl hold on a little-endian host.
  EXPECT_EQ(htons(0x1388), 0x8813);
  EXPECT_EQ(ntohs(htons(5000)), 5000);
  EXPECT_EQ(htonl(0x0a000001ul), 0x0100000aul);
  EXPECT_EQ(ntohl(htonl(0xc000020ful)), 0xc000020ful);
}

TEST(AddressTest, DottedAddressesForSettings) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Here four decimal parts are required, with nothing after them; a leading zero does not mean
  // octal.
  const Case cases[] = {{"192.0.2.15", true}, {"0.0.0.0", true},  {"255.255.255.255", true}, {"127.1", false},
                        {"010.0.0.1", true},  {"1.2.3.256", false}, {"1.2.3.4 ", false},       {"1.2.3.4.5", false},
                        {"1.2.3", false},     {"a.b.c.d", false}, {"1234.1.1.1", false},     {"", false}};
  for (const auto& c : cases) EXPECT_EQ(Ipv4::parse_dotted(c.text).has_value(), c.ok) << c.text;
  EXPECT_EQ(Ipv4::parse_dotted("010.0.0.1")->to_string(), "10.0.0.1");
}

TEST(AddressTest, ForwardRulesOnlyTargetLoopback) {
  struct Case {
    const char* text;
    std::optional<std::string> rule;  // as printed back; nullopt: refused
  };
  const Case cases[] = {
      {"10.0.0.0:5000=15000", "10.0.0.0:5000=127.0.0.1:15000"},
      {"192.0.2.1:80=127.0.0.1:8080", "192.0.2.1:80=127.0.0.1:8080"},
      {"192.0.2.1:80=10.0.0.5:8080", std::nullopt},
      {"192.0.2.1:80=127.0.0.2:8080", std::nullopt},
      {"192.0.2.1:80=0.0.0.0:8080", std::nullopt},
      {"192.0.2.1:80=example.com:8080", std::nullopt},
      {"192.0.2.1:80=0", std::nullopt},
      {"192.0.2.1:80=65536", std::nullopt},
      {"192.0.2.1:0=8080", std::nullopt},
      {"192.0.2.1=8080", std::nullopt},
      {"host:80=8080", std::nullopt},
      {"192.0.2.1:80", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto rule = kp::net::parse_forward(c.text, &error);
    // Stops on a mismatch, so that c.rule is not read below when it is empty.
    ASSERT_EQ(rule.has_value(), c.rule.has_value());
    if (rule) {
      EXPECT_EQ(rule->to_string(), *c.rule);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
