/*
 * Checks how the text a user gives as a host is sorted into name, IPv4 literal or IPv6 literal,
 * and how it is then shown and put into an HTTP Host header. `readHostText` returns either a
 * `HostText` or a message with the reason, so each test first asserts which of the two it holds.
 */
#include <gtest/gtest.h>

#include <net/if.h>

#include "model/host_address.h"

namespace {

// The name of the loopback interface, which every machine has.
std::string loopbackInterface()
{
    // Falls back to "lo" when no interface has index 1.
    char name[IF_NAMESIZE] = {};
    return ::if_indextoname(1, name) ? name : "lo";
}

TEST(HostText, ReadsNamesAndLiteralsOfBothFamilies)
{
    const std::string lo = loopbackInterface();
    // `resolverText` loses only the brackets and keeps the spelling and zone, while `shortAddress`
    // is the compressed form without the zone.
    const struct {
        std::string text;
        HostText::Kind kind;
        std::string resolverText;
        std::string shortAddress;
        std::string zone;
    } cases[] = {
        {"example.test", HostText::Kind::Name, "example.test", "", ""},
        {"192.0.2.1", HostText::Kind::Ipv4Literal, "192.0.2.1", "", ""},
        {"::1", HostText::Kind::Ipv6Literal, "::1", "::1", ""},
        {"[::1]", HostText::Kind::Ipv6Literal, "::1", "::1", ""},
        {"2001:0DB8:0000:0000:0000:0000:0000:0001", HostText::Kind::Ipv6Literal,
         "2001:0DB8:0000:0000:0000:0000:0000:0001", "2001:db8::1", ""},
        {"fe80::1%" + lo, HostText::Kind::Ipv6Literal, "fe80::1%" + lo, "fe80::1", lo},
        {"[fe80::1%1]", HostText::Kind::Ipv6Literal, "fe80::1%1", "fe80::1", "1"},
    };
    for (const auto& entry : cases) {
        const auto read = readHostText(entry.text);
        // The message reads the error alternative, which is fine because it is evaluated only when
        // the assertion fails.
        ASSERT_TRUE(std::holds_alternative<HostText>(read)) << entry.text << ": " << std::get<std::string>(read);
        const HostText& host = std::get<HostText>(read);
        EXPECT_EQ(host.kind, entry.kind) << entry.text;
        EXPECT_EQ(host.resolverText, entry.resolverText) << entry.text;
        EXPECT_EQ(host.shortAddress, entry.shortAddress) << entry.text;
        EXPECT_EQ(host.zone, entry.zone) << entry.text;
    }
}

TEST(HostText, MalformedLiteralsGiveTheReason)
{
    // A colon is enough to have the text judged as IPv6, so a name with a port fails too. Brackets
    // are accepted around IPv6 only.
    for (const char* text : {":::1", "[::1", "::1]", "[]", "[example.test]", "1:2:3:4:5:6:7:8:9", "example.test:80",
                             "[192.0.2.1]"}) {
        const auto read = readHostText(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << text;
        EXPECT_EQ(std::get<std::string>(read), "\"" + std::string(text) + "\" is not a valid IPv6 address.");
    }
    // The address part is valid here; an unknown zone and an empty one both get the interface
    // message.
    for (const char* text : {"fe80::1%nosuchif", "fe80::1%"}) {
        const auto read = readHostText(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << text;
        EXPECT_NE(std::get<std::string>(read).find("no network interface"), std::string::npos) << text;
    }
}

TEST(HostText, Ipv6LiteralsShowShortestAndGoBracketedIntoTheHostHeader)
{
    // The zone is shown to the user but left out of the Host header, where IPv6 gains brackets.
    // Malformed text such as ":::1" passes through both functions unchanged.
    const struct {
        const char* text;
        const char* shown;
        const char* hostHeader;
    } cases[] = {
        {"2001:0db8:0000:0000:0000:ff00:0042:8329", "2001:db8::ff00:42:8329", "[2001:db8::ff00:42:8329]"},
        {"[::1]", "::1", "[::1]"},
        {"fe80::0001%1", "fe80::1%1", "[fe80::1]"},
        {"192.0.2.1", "192.0.2.1", "192.0.2.1"},
        {"www.example.test", "www.example.test", "www.example.test"},
        {":::1", ":::1", ":::1"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(displayHostText(entry.text), entry.shown) << entry.text;
        EXPECT_EQ(httpHostHeaderText(entry.text), entry.hostHeader) << entry.text;
    }
}

}  // namespace
