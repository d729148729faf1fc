/*
 * These tests drive a database manager after it has been closed: each operation must return its
 * failure value without logging anything, and opening the same path again must bring the stored
 * data back. The fixture first seeds, saves and reads through the open manager, so that there is
 * both earlier use and stored data behind the closed state.
 */
#include <functional>

#include "storage_test_support.h"

namespace {

using namespace storagetest;

// A manager that was opened and closed again, so any statement it kept is gone too.
class ClosedDatabaseTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        ASSERT_TRUE(db->seedDefaultServices());
        ASSERT_TRUE(db->saveScanResult(result("host", "Web", ProbeStatus::Available, 5, 1000)));
        // Reads through the manager before closing it, and proves that exactly one result is
        // stored, the count the reopening test expects again.
        ASSERT_EQ(db->serviceStats("host", "Web", 0).total, 1);
        db->close();
        // Drops what was logged during setup and closing, so that later log checks see only what
        // the test itself causes.
        logs().clear();
    }
};

TEST_F(ClosedDatabaseTest, EveryOperationReturnsItsFailureValueQuietly) {
    const Target host = target("host", {service("Web", Protocol::TCP, 80)});
    const Service web = service("Web", Protocol::TCP, 80);
    // The lambdas capture by reference and run only in the loop below, while host and web are
    // still alive. The name tells which operation failed the check.
    const std::pair<const char*, std::function<bool()>> failing[] = {
        {"exec", [&] { return db->exec("SELECT 1;"); }},
        {"createSchema", [&] { return db->createSchema(); }},
        {"migrate", [&] { return db->migrate(); }},
        {"seedDefaultServices", [&] { return db->seedDefaultServices(); }},
        {"seedDemoTargets", [&] { return db->seedDemoTargets(); }},
        {"tableIsEmpty", [&] { return db->tableIsEmpty("targets"); }},
        {"saveTarget", [&] { return db->saveTarget(host); }},
        {"removeTarget", [&] { return db->removeTarget("host"); }},
        {"replaceTarget", [&] { return db->replaceTarget("old", host); }},
        {"insertService", [&] { return db->insertService(web); }},
        {"removeService", [&] { return db->removeService(web); }},
        {"updateService", [&] { return db->updateService("Web", web); }},
        {"clearCatalogue", [&] { return db->clearCatalogue(); }},
        {"clearTargets", [&] { return db->clearTargets(); }},
        {"saveScanResult", [&] { return db->saveScanResult(result("host", "Web", ProbeStatus::Available, 1, 2)); }},
    };
    // For tableIsEmpty, false is the failure value here and says nothing about rows in the table.
    for (const auto& [name, operation] : failing) EXPECT_FALSE(operation()) << name;

    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(db->lastError(), "");
    EXPECT_TRUE(db->loadTargets().empty());
    EXPECT_TRUE(db->loadCatalogue().empty());
    // -1 sets "no answer" apart from a real uptime of 0; it is expected with both values of the
    // second argument.
    EXPECT_EQ(db->hostUptime("host", 0), -1);
    EXPECT_EQ(db->hostUptime("host", 500), -1);
    EXPECT_TRUE(db->recentResults("host", "Web", 145).empty());
    const ServiceStats stats = db->serviceStats("host", "Web", 0);
    EXPECT_FALSE(stats.hasData);
    // The service name is filled in even without data, so a caller can still label the empty
    // statistics.
    EXPECT_EQ(stats.serviceName, "Web");
    EXPECT_EQ(stats.total, 0);

    // The first line is read only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(logs().lines().empty()) << logs().lines().front();
    db->close();
    EXPECT_FALSE(logs().contains("Database closed")) << "closing a closed manager says nothing";
}

TEST_F(ClosedDatabaseTest, ReopeningServesTheStoredData) {
    ASSERT_TRUE(db->open(path().string()));
    // The single result saved in SetUp is counted again, so it outlived the close.
    EXPECT_EQ(db->serviceStats("host", "Web", 0).total, 1);
    EXPECT_EQ(db->loadCatalogue().size(), 16u);
}

}  // namespace
