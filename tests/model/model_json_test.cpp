/*
 * Checks how services and targets are read from JSON and written back: which input is refused,
 * with which message, and which defaults fill missing members. The helpers turn a thrown exception
 * into its text, so most tests compare a JSON value with the expected message. Number handling
 * gets the closest look, because ports and 32-bit fields treat values that are too large
 * differently. The text comparisons depend on the language in force, which is shared by the whole
 * process.
 */
#include <gtest/gtest.h>
#include <wx/init.h>

#include <stdexcept>

#include "i18n/languages.h"
#include "model/json_numbers.h"
#include "model/service.h"
#include "model/target.h"

namespace {

using nlohmann::json;

// Gives the text of the exception, or an empty string when nothing is thrown, so a missing refusal
// shows up as a mismatch with the expected message. Exceptions not derived from `std::exception`
// pass through.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Reads into a fresh object on each call, so no case sees values left by another.
std::string serviceError(const json& value) {
    return errorOf([&] { Service().fromJson(value); });
}

std::string targetError(const json& value) {
    return errorOf([&] { Target().fromJson(value); });
}

TEST(Protocol, NamesAndParsing) {
    const std::pair<Protocol, const char*> table[] = {{Protocol::ICMP, "ICMP"}, {Protocol::TCP, "TCP"},
                                                      {Protocol::UDP, "UDP"},   {Protocol::HTTP, "HTTP"},
                                                      {Protocol::HTTPS, "HTTPS"}};
    for (const auto& [protocol, name] : table) {
        EXPECT_STREQ(protocolName(protocol), name);
        EXPECT_EQ(parseProtocol(name), protocol);
    }
    // 9 is none of the enumerators in the table, so this reaches the fallback name.
    EXPECT_STREQ(protocolName(static_cast<Protocol>(9)), "Unknown");
    // Parsing is exact: neither case nor blanks are forgiven. The refused text is repeated as
    // given, hence the two spaces in the next message.
    EXPECT_EQ(errorOf([] { parseProtocol("icmp"); }), "Invalid protocol string: icmp");
    EXPECT_EQ(errorOf([] { parseProtocol(" TCP"); }), "Invalid protocol string:  TCP");
    // The fallback name can be shown but not read back.
    EXPECT_THROW(parseProtocol("Unknown"), std::invalid_argument);
}

TEST(ServiceJson, ValidationErrorsInOrder) {
    // The checks run name, protocol, port, and the first failure decides the message: "icmp" with
    // port 0 complains about the protocol. 65536 is reported as port 0 because only its low 16
    // bits are kept, and those are zero.
    const struct {
        json value;
        std::string message;
    } cases[] = {
        {{{"name", ""}, {"protocol", "TCP"}, {"port", 80}}, "Service has an empty name."},
        {{{"name", "Web"}, {"protocol", "icmp"}, {"port", 0}}, "Invalid protocol string: icmp"},
        {{{"name", "Echo"}, {"protocol", "ICMP"}, {"port", 7}}, "ICMP service 'Echo' must have port 0."},
        {{{"name", "Web"}, {"protocol", "TCP"}, {"port", 0}}, "Service 'Web' has invalid port 0."},
        {{{"name", "Web"}, {"protocol", "TCP"}, {"port", 65536}}, "Service 'Web' has invalid port 0."},
    };
    for (const auto& c : cases) EXPECT_EQ(serviceError(c.value), c.message) << c.value.dump();
}

TEST(ServiceJson, LibraryErrorsForMissingAndMistypedMembers) {
    // Only a fragment is searched for, since the library surrounds it with text of its own.
    EXPECT_NE(serviceError({{"protocol", "TCP"}, {"port", 1}}).find("'name' not found"), std::string::npos);
    EXPECT_NE(serviceError({{"name", "a"}, {"port", 1}}).find("'protocol' not found"), std::string::npos);
    EXPECT_NE(serviceError({{"name", 5}, {"protocol", "TCP"}, {"port", 1}}).find("type must be string"),
              std::string::npos);
    EXPECT_NE(serviceError({{"name", "a"}, {"protocol", "TCP"}, {"port", "80"}}).find("type must be number"),
              std::string::npos);
    EXPECT_NE(serviceError({{"name", "a"}, {"protocol", "TCP"}, {"port", 80}, {"isDefault", 1}})
                  .find("type must be boolean"),
              std::string::npos);
    // A boolean is refused as a status, though it is accepted as a port, where true reads as 1.
    EXPECT_NE(serviceError({{"name", "a"}, {"protocol", "TCP"}, {"port", 80}, {"httpExpectedStatus", true}})
                  .find("type must be number"),
              std::string::npos);
}

TEST(ServiceJson, PortNarrowing) {
    // 65616 is 65536 + 80 and so becomes 80. A fraction is dropped, not rounded: 443.9 gives 443.
    const std::pair<json, std::uint16_t> cases[] = {{65616, 80}, {443.9, 443}, {true, 1}, {22, 22}};
    for (const auto& [port, expected] : cases) {
        Service s;
        s.fromJson({{"name", "x"}, {"protocol", "TCP"}, {"port", port}});
        EXPECT_EQ(s.port, expected) << port.dump();
        // Neither member is in the JSON, so these are the defaults.
        EXPECT_FALSE(s.isDefault);
        EXPECT_EQ(s.httpExpectedStatus, 200);
    }
}

// The range check has to see the original number, because narrowing would hide the fault: -65456
// is 80 - 65536, and its low 16 bits alone would read as port 80. The accepted ports are built the
// same way: 4503599627370576 is 2^52 + 80, and 9223372036854777856 is 2^63 + 2048, which is beyond
// a signed 64-bit integer but within an unsigned one.
TEST(ServiceJson, NumbersOutOfRangeAreRefusedBeforeTheyAreNarrowed) {
    // Integral values from 0 that fit 64 bits keep their low 16 bits.
    const std::pair<json, std::uint16_t> ports[] = {{18446744073709551615ull, 65535},
                                                    {4503599627370576.0, 80},
                                                    {9223372036854777856.0, 2048},
                                                    {80.0, 80}};
    for (const auto& [port, expected] : ports) {
        Service s;
        // The status is the largest 32-bit value, which must still be accepted.
        s.fromJson({{"name", "x"}, {"protocol", "UDP"}, {"port", port}, {"httpExpectedStatus", 2147483647}});
        EXPECT_EQ(s.port, expected) << port.dump();
        EXPECT_EQ(s.httpExpectedStatus, 2147483647);
    }
    EXPECT_EQ(serviceError({{"name", "Web"}, {"protocol", "TCP"}, {"port", 1e300}}),
              "Service 'Web' has a port out of range: 1e+300.");
    // A negative port never wraps round to a high one.
    for (const json& negative : {json(-1), json(-65456), json(-4503599627370416.0), json(-1.5)})
        EXPECT_EQ(serviceError({{"name", "Web"}, {"protocol", "TCP"}, {"port", negative}}),
                  "Service 'Web' has a port out of range: " + negative.dump() + ".")
            << negative.dump();
    // 2e19 lies just above 2^64, about 1.845e19, so it is refused although far smaller than 1e300.
    EXPECT_EQ(serviceError({{"name", "Web"}, {"protocol", "TCP"}, {"port", 2e19}}),
              "Service 'Web' has a port out of range: 2e+19.");
    EXPECT_EQ(serviceError({{"name", "Web"}, {"protocol", "HTTP"}, {"port", 80}, {"httpExpectedStatus", 1e300}}),
              "Service 'Web' has an expected HTTP status out of range: 1e+300.");
    // One above the largest 32-bit value. Unlike a port, a status is never cut down to its low
    // bits.
    EXPECT_EQ(serviceError({{"name", "Web"}, {"protocol", "HTTP"}, {"port", 80}, {"httpExpectedStatus", 2147483648}}),
              "Service 'Web' has an expected HTTP status out of range: 2147483648.");
}

// Numbers as a file holds them: the JSON reader gives a non-negative whole number as
// unsigned and one with a point as a double, each a path of its own.
TEST(JsonNumbers, NumbersReadFromTextKeepTheirBoundsAndDropTheirFraction) {
    // Fractions are cut toward zero, so -200.7 gives -200. The smallest value is written as
    // -2147483647 - 1 because 2147483648 does not fit an `int` literal.
    const std::pair<const char*, std::optional<std::int32_t>> int32Cases[] = {
        {"2147483647", 2147483647},     {"2147483648", std::nullopt},  {"2147483647.0", 2147483647},
        {"2147483648.0", std::nullopt}, {"200.7", 200},                {"-200.7", -200},
        {"-2147483648.0", -2147483647 - 1}, {"-2147483649.0", std::nullopt}};
    for (const auto& [text, expected] : int32Cases) EXPECT_EQ(int32FromJson(json::parse(text)), expected) << text;

    // 2^64 itself no longer fits 64 bits; the largest double below it does.
    const std::pair<const char*, std::optional<std::uint16_t>> portCases[] = {
        {"18446744073709551616.0", std::nullopt}, {"18446744073709549568.0", 63488}, {"65535", 65535},
        {"443.9", 443}};
    // 18446744073709549568 is 2^64 - 2048, so its low 16 bits are 65536 - 2048 = 63488.
    for (const auto& [text, expected] : portCases) EXPECT_EQ(portFromJson(json::parse(text)), expected) << text;
}

TEST(TargetJson, NumbersOutOfRangeAreRefusedBeforeTheyAreNarrowed) {
    // 4294967297 is 2^32 + 1; cut to 32 bits it would pass as a period of 1.
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"scanPeriod", 4294967297}}),
              "Target 'h1' has scanPeriod out of range: 4294967297.");
    // The value is a double, so the message shows it with its ".0".
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"scanPeriod", 1e12}}),
              "Target 'h1' has scanPeriod out of range: 1000000000000.0.");
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"alarmModeOverride", -2147483649}}),
              "Target 'h1' has alarmModeOverride out of range: -2147483649.");
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"httpProbeOverrides", {{"Web", {{"expectedStatus", 1e300}}}}}}),
              "Target 'h1' has expectedStatus out of range: 1e+300.");
    // A wrong type is left to the library's own error, which does not use the range message.
    EXPECT_NE(targetError({{"hostname", "h1"}, {"scanPeriod", "60"}}).find("type must be number, but is string"),
              std::string::npos);

    Target t;
    // Both ends of the 32-bit range are themselves valid.
    t.fromJson({{"hostname", "h"}, {"scanPeriod", 2147483647}, {"alarmModeOverride", -2147483648}});
    EXPECT_EQ(t.scanPeriod, 2147483647);
    EXPECT_EQ(t.alarmModeOverride, -2147483647 - 1);
}

TEST(TargetJson, ValidationAndOptionalMembers) {
    EXPECT_EQ(targetError({{"hostname", ""}}), "A target has an empty hostname.");
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"scanPeriod", -5}}), "Target 'h1' has negative scanPeriod.");
    // -1 has no special meaning for `scanPeriod`, unlike for `alarmModeOverride`.
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"scanPeriod", -1}}), "Target 'h1' has negative scanPeriod.");
    // The service's own message comes through as it is, without the target's name.
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"services", {{{"name", ""}, {"protocol", "TCP"}, {"port", 1}}}}}),
              "Service has an empty name.");

    // The null entry stands for a missing member, because the body then leaves "services" out. An
    // object or a string in its place is read as no services and raises no error.
    for (const json& services : {json(), json::object(), json("x")}) {
        Target t;
        // A braced list becomes a JSON object only while each element is a pair that starts with a
        // string; otherwise the library builds an array.
        json value = {{"hostname", "h"}, {"alarmModeOverride", 9}};
        if (!services.is_null()) value["services"] = services;
        t.fromJson(value);
        EXPECT_TRUE(t.services.empty());
        EXPECT_EQ(t.alarmModeOverride, 9);
        EXPECT_TRUE(t.enabled);
        EXPECT_EQ(t.scanPeriod, 0);
    }
}

TEST(TargetJson, AddressFamilyIsOptionalAndMustBeKnown) {
    // JSON without the member must still load, and then means automatic choice.
    Target old;
    old.fromJson({{"hostname", "h"}});
    EXPECT_EQ(old.addressFamily, AddressFamily::Automatic);
    for (const auto& [key, family] : {std::pair{"automatic", AddressFamily::Automatic},
                                      std::pair{"ipv4", AddressFamily::Ipv4Only},
                                      std::pair{"ipv6", AddressFamily::Ipv6Only}}) {
        Target t;
        t.fromJson({{"hostname", "h"}, {"addressFamily", key}});
        EXPECT_EQ(t.addressFamily, family) << key;
    }
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"addressFamily", "ipv5"}}),
              "Target 'h1' has an unknown addressFamily: \"ipv5\".");
    // A value that is not a string gets the same message, printed as JSON and therefore without
    // quotes.
    EXPECT_EQ(targetError({{"hostname", "h1"}, {"addressFamily", 6}}), "Target 'h1' has an unknown addressFamily: 6.");
}

TEST(TargetJson, MalformedAddressLiteralIsRefusedWithTheReason) {
    // The message quotes the hostname itself and has no "Target" prefix.
    EXPECT_EQ(targetError({{"hostname", ":::1"}}), "\":::1\" is not a valid IPv6 address.");
    EXPECT_EQ(targetError({{"hostname", "[::1"}}), "\"[::1\" is not a valid IPv6 address.");
    EXPECT_EQ(targetError({{"hostname", "fe80::1%nosuchif"}}),
              "\"fe80::1%nosuchif\" names a zone that is no network interface of this computer.");
    Target t;
    t.fromJson({{"hostname", "[2001:db8::1]"}});
    // Brackets are checked but kept, so the hostname stays as it was entered.
    EXPECT_EQ(t.hostname, "[2001:db8::1]");
}

TEST(TargetJson, RoundTripKeepsEveryField) {
    // The fields are set away from their defaults, for example `enabled` to false and `scanPeriod`
    // to 90, so that a field lost on the way cannot pass by falling back to its default.
    Target t;
    t.hostname = "db.example.test";
    t.ipAddress = "127.0.0.5";
    // The two escaped bytes are one UTF-8 letter. `dump` throws on invalid UTF-8, so the text has
    // to be well formed.
    t.description = "Datenbank \xC3\xBC";
    t.group = "db";
    t.enabled = false;
    t.scanPeriod = 90;
    t.alarmModeOverride = 2;
    t.services = {Service("Ping", Protocol::ICMP, 0, true), Service("Web", Protocol::HTTPS, 8443, false, 301),
                  Service("DNS", Protocol::UDP, 53)};
    t.httpProbeOverrides = {{"Web", 204}, {"Other", -1}};
    t.addressFamily = AddressFamily::Ipv6Only;

    const json written = t.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, _] : written.items()) keys.push_back(key);
    // Sorted keys keep the written order independent of the order in which members are set.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // One key for each field set above. A new field in the JSON must raise this number and should
    // be added to the comparisons below.
    EXPECT_EQ(keys.size(), 10u);
    EXPECT_EQ(written["addressFamily"], "ipv6");
    EXPECT_EQ(written["httpProbeOverrides"]["Web"], json({{"expectedStatus", 204}}));

    Target back;
    // Goes through text instead of handing the object over, so numbers are parsed again just as
    // they would be from a file.
    back.fromJson(json::parse(written.dump()));
    EXPECT_EQ(back.hostname, t.hostname);
    EXPECT_EQ(back.ipAddress, t.ipAddress);
    EXPECT_EQ(back.description, t.description);
    EXPECT_EQ(back.addressFamily, AddressFamily::Ipv6Only);
    EXPECT_EQ(back.group, t.group);
    EXPECT_EQ(back.enabled, t.enabled);
    EXPECT_EQ(back.scanPeriod, t.scanPeriod);
    EXPECT_EQ(back.alarmModeOverride, t.alarmModeOverride);
    // Compares the whole map, so the entry holding -1 has to survive as well.
    EXPECT_EQ(back.httpProbeOverrides, t.httpProbeOverrides);
    // Stops here on a wrong size, as the loop indexes three elements.
    ASSERT_EQ(back.services.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.services[i].name, t.services[i].name);
        EXPECT_EQ(back.services[i].protocol, t.services[i].protocol);
        EXPECT_EQ(back.services[i].port, t.services[i].port);
        EXPECT_EQ(back.services[i].isDefault, t.services[i].isDefault);
        EXPECT_EQ(back.services[i].httpExpectedStatus, t.services[i].httpExpectedStatus);
    }
}

TEST(TargetJson, OverridesDefaultToMinusOne) {
    Target t;
    // Set beforehand to show that reading puts the default back and does not keep the old value.
    t.alarmModeOverride = 2;
    t.fromJson({{"hostname", "h"}});
    EXPECT_EQ(t.alarmModeOverride, -1) << "a missing alarmModeOverride means the global mode";
    // An entry without a status reads as -1, while an explicit 0 is kept as a real value.
    t.fromJson({{"hostname", "h"}, {"httpProbeOverrides", {{"Web", json::object()}, {"Api", {{"expectedStatus", 0}}}}}});
    EXPECT_EQ(t.httpProbeOverrides.at("Web"), -1);
    EXPECT_EQ(t.httpProbeOverrides.at("Api"), 0);
}

TEST(ExpectedStatus, OverrideOnlyWhenZeroOrMore) {
    Target t;
    Service web("Web", Protocol::HTTP, 80, false, 200);
    EXPECT_EQ(expectedStatusFor(t, web), 200);
    // -1 means no override, so the service's own 200 applies again.
    t.httpProbeOverrides["Web"] = -1;
    EXPECT_EQ(expectedStatusFor(t, web), 200);
    t.httpProbeOverrides["Web"] = 0;
    EXPECT_EQ(expectedStatusFor(t, web), 0);
    t.httpProbeOverrides["Web"] = 404;
    EXPECT_EQ(expectedStatusFor(t, web), 404);
    // Replaces the whole map, so only the lower-case key is left and "Web" finds no override.
    t.httpProbeOverrides = {{"web", 500}};
    EXPECT_EQ(expectedStatusFor(t, web), 200) << "names compare exactly";
}

TEST(ModelMessages, AreTranslatedBeforeFilling) {
    // Has to live until the end of the test, since the translations depend on an initialised
    // wxWidgets.
    wxInitializer wx;
    ASSERT_EQ(applyLanguage("de"), "de");
    EXPECT_EQ(serviceError({{"name", "Web"}, {"protocol", "TCP"}, {"port", 0}}),
              "Der Dienst 'Web' hat den ungültigen Port 0.");
    EXPECT_EQ(targetError({{"hostname", ""}}), "Ein Ziel hat keinen Hostnamen.");
    // The protocol message stays in English under every language.
    EXPECT_EQ(serviceError({{"name", "Web"}, {"protocol", "tcp"}, {"port", 1}}), "Invalid protocol string: tcp");
    // The language outlives the test, and other tests compare English texts.
    applyLanguage("en");
}

TEST(TargetJson, NamesWithControlCharactersOrAnEndlessHostnameAreRefused) {
    const std::string control = "A hostname, description, group or service name holds a control character.";
    const std::string tooLong = "A hostname is longer than 253 bytes.";
    // 253 bytes is the last accepted hostname length and 254 the first refused. Tab counts as a
    // control character like newline and NUL, while the bytes of a UTF-8 letter do not. The string
    // with the NUL is built with its length, 11, because a plain literal would end at the NUL and
    // look valid.
    const struct {
        json value;
        std::string error;  // empty when accepted
    } cases[] = {
        {{{"hostname", std::string(253, 'h')}}, ""},
        {{{"hostname", std::string(254, 'h')}}, tooLong},
        {{{"hostname", std::string(16384, 'h')}}, tooLong},
        {{{"hostname", std::string("127.0.0.1\0x", 11)}}, control},
        {{{"hostname", "h"}, {"description", "one\ntwo"}}, control},
        {{{"hostname", "h"}, {"group", "a\rb"}}, control},
        {{{"hostname", "h"}, {"description", "a\ttab"}}, control},
        {{{"hostname", "h"}, {"description", "Rechner S\u00fcd"}, {"group", "lab"}}, ""},
        {{{"hostname", "h"}, {"services", {{{"name", "x\ny"}, {"protocol", "TCP"}, {"port", 1}}}}}, control},
    };
    // An accepted value gives the empty string from `errorOf`, which matches the empty `error`.
    for (const auto& c : cases) EXPECT_EQ(targetError(c.value), c.error) << c.value.dump();
    // The same rule holds for a service read on its own, outside a target.
    EXPECT_EQ(serviceError({{"name", std::string("a\0b", 3)}, {"protocol", "TCP"}, {"port", 1}}), control);
}

}  // namespace
