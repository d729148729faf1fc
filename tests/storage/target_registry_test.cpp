/*
 * Checks a TargetRegistry against the database behind it. The fixture stores two catalogue entries
 * and one target and loads them; the cases then change the registry and compare its lists in
 * memory with what db->loadTargets() and db->loadCatalogue() return. A change must reach both
 * sides or neither, also when an index is out of range or the database refuses. Further cases
 * cover snapshots, which readers share until the next change, and a registry that was never loaded
 * and works in memory alone.
 */
#include "storage/target_registry.h"

#include <atomic>
#include <functional>
#include <thread>

#include "storage_test_support.h"

namespace {

using namespace storagetest;

// Each case starts with the catalogue Ping, Web and the single target host. Literal indices below
// rest on that order: 0 is the built-in entry, although it was stored second, and 1 is Web.
class RegistryTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        ASSERT_TRUE(db->insertService(service("Web", Protocol::TCP, 80)));
        ASSERT_TRUE(db->insertService(Service("Ping", Protocol::ICMP, 0, true)));
        ASSERT_TRUE(db->saveTarget(target("host", {service("Web", Protocol::TCP, 80)})));
        registry.load(db);
    }
    TargetRegistry registry;
};

TEST_F(RegistryTest, LoadMirrorsTheTables) {
    ASSERT_EQ(registry.catalogue().size(), 2u);
    EXPECT_EQ(registry.catalogue()[0].name, "Ping") << "built-in entries first";
    ASSERT_EQ(registry.targets().size(), 1u);
    EXPECT_EQ(registry.indexOfHostname("host"), 0);
    EXPECT_EQ(registry.indexOfHostname("HOST"), -1) << "hostnames compare byte for byte";
    EXPECT_EQ(registry.database(), db);
}

TEST_F(RegistryTest, TargetChangesAreWrittenThrough) {
    registry.addTarget(target("added", {service("Web", Protocol::TCP, 80)}));
    // This target carries no services, so the update must also delete the stored Web row of host.
    Target changed = target("host");
    changed.description = "changed";
    registry.updateTarget(changed);
    registry.removeTargetAt(registry.indexOfHostname("added"));
    // One target is left by now, so 5 is past the end and must be ignored.
    registry.removeTargetAt(5);

    ASSERT_EQ(registry.targets().size(), 1u);
    EXPECT_EQ(registry.targets()[0].description, "changed");
    const auto stored = db->loadTargets();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, "changed");
    EXPECT_TRUE(stored[0].services.empty());
}

// One past the end and -1 are no places in a list: nothing changes, in memory or stored.
TEST_F(RegistryTest, IndicesJustOutsideTheListsChangeNothing) {
    // Mail takes index 2 and, unlike Ping, may be removed, so an index wrongly clamped to the last
    // entry would hit it and be noticed. The indices tried are 1 and -1 for targets, 3 and -1 for
    // the catalogue.
    registry.addCatalogueService(service("Mail", Protocol::TCP, 25));
    const int targetCount = static_cast<int>(registry.targets().size());
    const int catalogueCount = static_cast<int>(registry.catalogue().size());
    for (const int index : {targetCount, -1}) {
        registry.removeTargetAt(index);
        EXPECT_EQ(registry.targets().size(), 1u) << index;
    }
    for (const int index : {catalogueCount, -1}) {
        EXPECT_FALSE(registry.updateCatalogueService(index, service("Other", Protocol::TCP, 26))) << index;
        registry.removeCatalogueServiceAt(index);
    }
    ASSERT_EQ(registry.catalogue().size(), 3u);
    EXPECT_EQ(registry.catalogue()[2].name, "Mail");
    EXPECT_EQ(db->loadTargets().size(), 1u);
    ASSERT_EQ(db->loadCatalogue().size(), 3u);
    for (const Service& entry : db->loadCatalogue()) EXPECT_NE(entry.name, "Other");
}

TEST_F(RegistryTest, UpdatingAnUnknownTargetChangesNothingAnywhere) {
    // Saving this hostname would create a row, so the registry has to miss it in its own list
    // before anything is written.
    registry.updateTarget(target("stranger"));
    EXPECT_EQ(registry.targets().size(), 1u);
    EXPECT_EQ(db->loadTargets().size(), 1u);
}

TEST_F(RegistryTest, SnapshotIsACopy) {
    auto snapshot = registry.snapshotTargets();
    registry.addTarget(target("later"));
    EXPECT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(registry.snapshotTargets().size(), 2u);
}

TEST_F(RegistryTest, SnapshotIsSharedUntilTheListChanges) {
    const TargetSnapshot first = registry.snapshotTargets();
    EXPECT_EQ(registry.snapshotTargets().identity(), first.identity()) << "no copy for a second reader";

    // The order matters: the first change adds the second target that the third one removes at
    // index 1. The last two leave the targets' contents alone and must still give a new identity.
    const std::function<void()> changes[] = {
        [&] { registry.addTarget(target("later")); },
        [&] {
            Target changed = registry.targets()[0];
            changed.description = "changed";
            registry.updateTarget(changed);
        },
        [&] { registry.removeTargetAt(1); },
        [&] { registry.updateCatalogueService(0, registry.catalogue()[0]); },
        [&] { registry.load(db); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        const TargetSnapshot before = registry.snapshotTargets();
        const std::vector<Target> copy = before.all();
        changes[i]();
        const TargetSnapshot after = registry.snapshotTargets();
        EXPECT_NE(after.identity(), before.identity()) << "change " << i;
        EXPECT_EQ(after.size(), registry.targets().size()) << "change " << i;
        ASSERT_EQ(before.size(), copy.size()) << "a snapshot handed out never changes";
        for (std::size_t t = 0; t < copy.size(); ++t) EXPECT_EQ(before[t].description, copy[t].description);
    }
}

TEST_F(RegistryTest, CatalogueAddIgnoresAKnownEndpointAndRemoveSparesBuiltIns) {
    // TCP 80 is already Web's endpoint, so the different name does not count. The size goes from 2
    // to 3 through Mail alone.
    registry.addCatalogueService(service("Again", Protocol::TCP, 80));
    registry.addCatalogueService(service("Mail", Protocol::TCP, 25));
    EXPECT_EQ(registry.catalogue().size(), 3u);
    registry.removeCatalogueServiceAt(0);
    EXPECT_EQ(registry.catalogue()[0].name, "Ping") << "a built-in entry is never removed";
    registry.removeCatalogueServiceAt(2);
    EXPECT_EQ(registry.catalogue().size(), 2u);
    EXPECT_EQ(db->loadCatalogue().size(), 2u);
    EXPECT_EQ(db->loadCatalogue()[1].name, "Web");
}

TEST_F(RegistryTest, CatalogueRenameReachesTargetsTheirOverridesAndTheDatabase) {
    Target withOverride = registry.targets()[0];
    // Homepage is the name Web is about to get, so the rename runs into an existing key. The moved
    // value wins: 302 replaces 500 and a single entry is left.
    withOverride.httpProbeOverrides = {{"Web", 302}, {"Homepage", 500}};
    registry.updateTarget(withOverride);
    const int web = 1;
    ASSERT_EQ(registry.catalogue()[web].name, "Web");

    EXPECT_FALSE(registry.updateCatalogueService(web, service("Homepage", Protocol::TCP, 81)))
        << "the endpoint must match the entry";
    EXPECT_FALSE(registry.updateCatalogueService(9, service("Homepage", Protocol::TCP, 80)));
    ASSERT_TRUE(registry.updateCatalogueService(web, service("Homepage", Protocol::TCP, 80, 204)));

    EXPECT_EQ(registry.catalogue()[web].name, "Homepage");
    const Target& host = registry.targets()[0];
    EXPECT_EQ(host.services[0].name, "Homepage");
    EXPECT_EQ(host.services[0].httpExpectedStatus, 204);
    EXPECT_EQ(host.httpProbeOverrides, (std::map<std::string, std::int32_t>{{"Homepage", 302}}));
    EXPECT_EQ(db->loadTargets()[0].services[0].name, "Homepage");
}

TEST_F(RegistryTest, CatalogueRenameThatTheDatabaseRefusesChangesNothingInMemory) {
    ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 1, 100)));
    // Now host has a latest result under both names. Renaming Web to Taken would give two rows the
    // same key, which the database refuses, and the registry's lists must then still show Web.
    ASSERT_TRUE(db->saveScanResult(result("host", "Taken", ProbeStatus::Available, 1, 100, Protocol::TCP, 9)));
    EXPECT_FALSE(registry.updateCatalogueService(1, service("Taken", Protocol::TCP, 80)));
    EXPECT_EQ(registry.catalogue()[1].name, "Web");
    EXPECT_EQ(registry.targets()[0].services[0].name, "Web");
    EXPECT_EQ(db->loadCatalogue()[1].name, "Web");
}

TEST(RegistryWithoutDatabase, KeepsChangesInMemory) {
    TargetRegistry registry;
    registry.addTarget(target("a"));
    registry.addTarget(target("b"));
    registry.removeTargetAt(0);
    registry.addCatalogueService(service("Web", Protocol::TCP, 80));
    EXPECT_TRUE(registry.updateCatalogueService(0, service("Homepage", Protocol::TCP, 80)));
    ASSERT_EQ(registry.targets().size(), 1u);
    EXPECT_EQ(registry.targets()[0].hostname, "b");
    EXPECT_EQ(registry.catalogue()[0].name, "Homepage");
    EXPECT_EQ(registry.database(), nullptr);
}

TEST_F(RegistryTest, SnapshotsWhileTheListChangesAreWhole) {
    std::atomic<bool> done{false};
    std::atomic<bool> torn{false};
    std::thread reader([&] {
        while (!done) {
            // The loop keeps its temporary snapshot alive to the end, so the targets are read
            // while the other thread goes on changing the list. An empty hostname would mean a
            // half-made or emptied target.
            for (const Target& t : registry.snapshotTargets())
                if (t.hostname.empty()) torn = true;
        }
    });
    // The list grows from 1 to 201 targets and shrinks back to 1, with every change made on this
    // thread.
    for (int i = 0; i < 200; ++i) registry.addTarget(target("h" + std::to_string(i)));
    while (registry.targets().size() > 1) registry.removeTargetAt(1);
    // Must be set before the join, or the reader would never leave its loop.
    done = true;
    reader.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(db->loadTargets().size(), 1u);
}

TEST(RegistryInstance, IsOneObject) { EXPECT_EQ(&TargetRegistry::instance(), &TargetRegistry::instance()); }

}  // namespace
