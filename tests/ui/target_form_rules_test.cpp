/*
 * Checks the rules between stored targets and the form that edits them, the texts for services,
 * and the lookup of addresses. Scan period and alarm mode are converted in both directions, so the
 * tests go there and back. Services are matched with a catalogue by protocol and port, and names
 * play no part in that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probing/address_resolution.h"
#include "ui/service_texts.h"
#include "ui/target_form_rules.h"

namespace {

Target withGroup(const std::string& group) {
    Target target;
    target.hostname = "host-" + group;
    target.group = group;
    return target;
}

TEST(TargetFormRules, ScanPeriodShowsAsGlobalOrCustomAndComesBack) {
    struct Case {
        std::int32_t stored;
        bool custom;
        int spin;
    };
    // Zero and below mean the global period, and the spin then starts at 60. Positive values are
    // custom and are shown unchanged.
    for (const Case& c : {Case{0, false, 60}, Case{-5, false, 60}, Case{1, true, 1}, Case{120, true, 120},
                          Case{3600, true, 3600}}) {
        const ui::PeriodChoice choice = ui::periodChoiceFor(c.stored);
        EXPECT_EQ(choice.custom, c.custom) << c.stored;
        EXPECT_EQ(choice.seconds, c.spin) << c.stored;
    }
    EXPECT_EQ(ui::scanPeriodFrom({false, 300}), 0) << "global ignores the spin";
    EXPECT_EQ(ui::scanPeriodFrom({true, 300}), 300);
    EXPECT_EQ(ui::scanPeriodFrom(ui::periodChoiceFor(120)), 120);
    // The preset of 60 must not leak into storage: a global target opened and saved stays 0. A
    // stored -5 would come back as 0 too.
    EXPECT_EQ(ui::scanPeriodFrom(ui::periodChoiceFor(0)), 0);
}

TEST(TargetFormRules, AlarmModeIsTheSelectionLessOne) {
    for (std::int32_t mode : {-1, 0, 1, 2}) {
        // The four modes -1 to 2 map to the items 0 to 3, with "Use global" first.
        EXPECT_EQ(ui::alarmSelectionFor(mode), mode + 1);
        EXPECT_EQ(ui::alarmModeFrom(ui::alarmSelectionFor(mode)), mode);
    }
    // Modes no item stands for (an imported 9, any other negative) show as "Use global".
    for (std::int32_t mode : {-7, 3, 9}) EXPECT_EQ(ui::alarmSelectionFor(mode), 0) << mode;
    // A mode without an item is therefore saved as -1 once the form has shown it as item 0.
    EXPECT_EQ(ui::alarmModeFrom(0), -1);
    EXPECT_EQ(ui::alarmModeFrom(3), 2);
}

TEST(TargetFormRules, GroupNamesAreDistinctNonEmptyAndSortedByBytes) {
    // The last name is split into two literals because a hex escape takes as many hex digits as
    // follow, and the b of "bung" is one.
    const std::vector<Target> targets = {withGroup("web"), withGroup(""), withGroup("Web"), withGroup("db"),
                                         withGroup("web"), withGroup("\xc3\x9c" "bung")};
    // Upper case sorts before lower case, and bytes compare as unsigned, so the name starting with
    // 0xC3 comes last. "Web" and "web" are two groups.
    EXPECT_EQ(ui::groupNames(targets), (std::vector<std::string>{"Web", "db", "web", "\xc3\x9c" "bung"}));
    EXPECT_TRUE(ui::groupNames({}).empty());
}

TEST(TargetFormRules, ServicesTakeTheNameAndStatusOfTheirCatalogueEndpoint) {
    // The fourth argument is isDefault and the fifth httpExpectedStatus.
    std::vector<Service> services = {Service("Web", Protocol::TCP, 8080, false, 200),
                                     Service("Ping", Protocol::ICMP, 0),
                                     Service("Own", Protocol::UDP, 5000, false, 200)};
    // Two entries share port 8080 and differ in protocol, so matching by port alone could pick the
    // wrong one.
    const std::vector<Service> catalogue = {Service("ICMP Ping", Protocol::ICMP, 0, true),
                                            Service("Dashboard", Protocol::TCP, 8080, false, 302),
                                            Service("Other", Protocol::HTTP, 8080, false, 404)};
    // Changes services in place; the catalogue is only read.
    ui::alignWithCatalogue(services, catalogue);
    EXPECT_EQ(services[0].name, "Dashboard");
    EXPECT_EQ(services[0].httpExpectedStatus, 302) << "matched by protocol and port, not by the HTTP entry";
    EXPECT_EQ(services[1].name, "ICMP Ping");
    EXPECT_FALSE(services[1].isDefault) << "only name and status are taken";
    EXPECT_EQ(services[2].name, "Own") << "a service the catalogue no longer has stays";
    // The name "whatever" is in no entry, yet protocol and port find index 2.
    EXPECT_EQ(ui::indexOfEndpoint(catalogue, Service("whatever", Protocol::HTTP, 8080)), 2);
    EXPECT_EQ(ui::indexOfEndpoint(catalogue, Service("Web", Protocol::TCP, 80)), -1);
}

TEST(ServiceTexts, EndpointAndLabel) {
    EXPECT_EQ(ui::endpointText(Service("HTTPS", Protocol::TCP, 443)), "TCP:443");
    EXPECT_EQ(ui::endpointText(Service("DNS", Protocol::UDP, 53)), "UDP:53");
    // As in the subtitles, ICMP goes without a port.
    EXPECT_EQ(ui::endpointText(Service("ICMP Ping", Protocol::ICMP, 0)), "ICMP");
    EXPECT_EQ(ui::serviceLabel(Service("HTTPS", Protocol::TCP, 443)), "HTTPS (TCP:443)");
    EXPECT_EQ(ui::serviceLabel(Service("ICMP Ping", Protocol::ICMP, 0)), "ICMP Ping (ICMP)");
    EXPECT_EQ(ui::serviceLabel(Service("Site", Protocol::HTTPS, 8443)), "Site (HTTPS:8443)");
}

TEST(AddressResolution, NumericAndLoopbackNamesGiveTheirAddressText) {
    EXPECT_EQ(resolveAddressText("127.0.0.1"), "127.0.0.1");
    // The whole loopback block is kept as written, not folded into 127.0.0.1.
    EXPECT_EQ(resolveAddressText("127.0.0.42"), "127.0.0.42");
    EXPECT_EQ(resolveAddressText("::1"), "::1") << "IPv6 answers are taken as well";
    const std::optional<std::string> local = resolveAddressText("localhost");
    // Must stop the test here, since the next line reads the value.
    ASSERT_TRUE(local.has_value());
    // Which address comes first depends on how the machine is set up, so both are accepted.
    EXPECT_TRUE(*local == "127.0.0.1" || *local == "::1") << *local;
}

}  // namespace
