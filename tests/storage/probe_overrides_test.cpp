/*
 * Checks that a target's HTTP status overrides, a map from service name to expected code, stay
 * with the target in the database. The tests change targets through a TargetRegistry loaded from
 * the fixture's open database and then read the rows back with storedFor, which goes to the
 * database and not to the registry. The last test skips the registry and migrates a file that
 * lacks the overrides table.
 */
#include "storage/storage_test_support.h"
#include "storage/target_registry.h"

namespace {

using storagetest::RawDatabase;
using storagetest::service;
using storagetest::StorageTest;
using storagetest::target;
using Overrides = std::map<std::string, std::int32_t>;

class ProbeOverrides : public StorageTest {
protected:
    Overrides storedFor(const std::string& hostname) {
        for (const Target& t : db->loadTargets())
            if (t.hostname == hostname) return t.httpProbeOverrides;
        // An empty map alone would satisfy a test that expects no overrides, so a target that is
        // not there counts as a failure of its own.
        ADD_FAILURE() << hostname << " is not stored";
        return {};
    }
};

TEST_F(ProbeOverrides, AreSavedLoadedReplacedAndRemovedWithTheirTarget) {
    TargetRegistry registry;
    registry.load(db);
    Target web = target("web", {service("Site", Protocol::HTTP, 80)});
    web.httpProbeOverrides = {{"Site", 204}, {"Zero", 0}, {"Off", -1}};
    registry.addTarget(web);
    registry.addTarget(target("other"));
    EXPECT_EQ(storedFor("web"), web.httpProbeOverrides);
    EXPECT_TRUE(storedFor("other").empty());

    web.httpProbeOverrides = {{"Site", 301}};
    registry.updateTarget(web);
    EXPECT_EQ(storedFor("web"), (Overrides{{"Site", 301}}));

    TargetRegistry afterRestart;
    afterRestart.load(db);
    ASSERT_EQ(afterRestart.targets().size(), 2u);
    // Once loaded, "other" comes before "web" although "web" was added first, so "web" is at index
    // 1.
    EXPECT_EQ(expectedStatusFor(afterRestart.targets()[1], afterRestart.targets()[1].services[0]), 301);

    registry.removeTargetAt(registry.indexOfHostname("web"));
    RawDatabase raw(path());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM target_http_overrides"), 0);
    registry.addTarget(target("web"));
    EXPECT_TRUE(storedFor("web").empty()) << "a new target of the same name starts without overrides";
}

TEST_F(ProbeOverrides, FollowARenamedCatalogueService) {
    ASSERT_TRUE(db->insertService(service("Site", Protocol::HTTP, 80)));
    TargetRegistry registry;
    registry.load(db);
    Target web = target("web", {service("Site", Protocol::HTTP, 80)});
    // No service of this target is called Portal yet. The rename has to put Site's 204 in the
    // place of this leftover 500.
    web.httpProbeOverrides = {{"Site", 204}, {"Portal", 500}};
    registry.addTarget(web);

    ASSERT_TRUE(registry.updateCatalogueService(0, service("Portal", Protocol::HTTP, 80)));
    const Overrides moved{{"Portal", 204}};
    EXPECT_EQ(registry.targets()[0].httpProbeOverrides, moved);
    EXPECT_EQ(storedFor("web"), moved);
}

TEST_F(ProbeOverrides, AFileFromBeforeGainsTheTableAndKeepsItsRows) {
    ASSERT_TRUE(db->saveTarget(target("kept", {service("Site", Protocol::HTTP, 80)})));
    db->close();
    {
        RawDatabase raw(path());
        // Only this table goes; the saved target and its service stay, so that migrate has rows to
        // keep.
        raw.exec("DROP TABLE target_http_overrides;");
    }
    ASSERT_TRUE(db->open(path().string()));
    ASSERT_TRUE(db->migrate());
    const std::vector<Target> loaded = db->loadTargets();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].services.size(), 1u);
    EXPECT_TRUE(loaded[0].httpProbeOverrides.empty());
    Target changed = loaded[0];
    changed.httpProbeOverrides = {{"Site", 418}};
    ASSERT_TRUE(db->saveTarget(changed));
    EXPECT_EQ(storedFor("kept"), changed.httpProbeOverrides);
}

}  // namespace
