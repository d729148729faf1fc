/*
 * Checks the JSON file that carries hosts and services between databases: its exact layout, what
 * an import accepts or refuses, and that a refused, failed or cancelled import leaves the database
 * as it was. The HostsFile fixture fills a database with known rows; most tests export it or write
 * a text of their own, import that, and compare the table contents before and after through a
 * second connection. The later tests cover progress and cancelling, failed writes, and paths that
 * hold devices, pipes, folders or links.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "exchange/hosts_file.h"
#include "storage/storage_test_support.h"
#include "storage/target_registry.h"

namespace {

using nlohmann::json;
using storagetest::RawDatabase;
using testsupport::readFile;

// The first two are beginnings of messages that go on with a detail, the other three are whole
// messages. They live as long as the program, which the case tables below need, as they keep
// pointers and references to them.
const std::string kNotValidJson = "the file is not valid JSON: ";
const std::string kDamaged = "the file is damaged: ";
const std::string kNotOurs = "the file was not written by Skerrywatch";
const std::string kNewer = "the file was written by a newer version of Skerrywatch";
const std::string kEmpty = "the file holds no hosts and no services";

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the bytes as given, which matters for the invalid UTF-8 case. The stream
    // closes on return, so a reader sees the whole text.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A database with a small catalogue, two targets (one with every field and two
// overrides) and some history.
class HostsFile : public storagetest::StorageTest {
protected:
    void SetUp() override {
        // The base class goes first, as db is used straight after it.
        StorageTest::SetUp();
        ASSERT_TRUE(db->insertService(Service("Ping", Protocol::ICMP, 0, true)));
        ASSERT_TRUE(db->insertService(Service("Web", Protocol::HTTP, 8080, false, 204)));
        ASSERT_TRUE(db->insertService(Service("Mail", Protocol::TCP, 25)));
        // The status of Web differs in each place: 204 in the catalogue, 301 in alpha's own copy,
        // 302 in alpha's override. A mix-up of the three shows in the export and after an import.
        Target alpha = storagetest::target("alpha", {Service("Ping", Protocol::ICMP, 0),
                                                     Service("Web", Protocol::HTTP, 8080, false, 301)});
        alpha.ipAddress = "127.0.0.2";
        alpha.description = "Rechner S\u00fcd";
        alpha.group = "lab";
        alpha.enabled = false;
        alpha.scanPeriod = 120;
        alpha.alarmModeOverride = 2;
        // "Old" matches none of alpha's services, yet its override has to be carried along like
        // the one for "Web".
        alpha.httpProbeOverrides = {{"Web", 302}, {"Old", -1}};
        ASSERT_TRUE(db->saveTarget(alpha));
        // beta is saved second but listed first in the export, so "/targets/0" in the tests below
        // means beta and "/targets/1" means alpha.
        ASSERT_TRUE(db->saveTarget(storagetest::target("beta", {Service("Ping", Protocol::ICMP, 0)})));
        // The history belongs to alpha, a host that imports remove or replace, so its survival can
        // be checked.
        ASSERT_TRUE(db->saveScanResult(storagetest::result("alpha", "Ping", ProbeStatus::Available, 3, 1'700'000'000,
                                                           Protocol::ICMP, 0)));
    }

    std::filesystem::path file(const std::string& name = "hosts.json") const { return folder.path() / name; }

    // Every row of the tables an import may touch, and the size of the history.
    std::string contents() {
        // A second connection sees what has been committed, not what db might still hold in an
        // open transaction. The fixed order of the rows makes equal tables give equal text, and
        // "--" ends each table, so a row cannot seem to move from one to the next.
        RawDatabase raw(path());
        std::string all;
        for (const char* query :
             {"SELECT * FROM targets ORDER BY hostname", "SELECT * FROM target_services ORDER BY id",
              "SELECT * FROM services ORDER BY id", "SELECT * FROM target_http_overrides ORDER BY hostname, svc_name",
              "SELECT COUNT(*) FROM scan_results"}) {
            for (const auto& row : raw.rows(query)) {
                for (const auto& column : row) all += column + "|";
                all += "\n";
            }
            all += "--\n";
        }
        return all;
    }

    bool importText(const std::string& text, std::string& error) {
        // The text goes to import.json and not to the default hosts.json, so an export made
        // earlier in the same test stays intact.
        writeFile(file("import.json"), text);
        return readHostsFile(file("import.json").string(), db, error);
    }

    json exported() {
        std::string error;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(writeHostsFile(file().string(), db, error)) << error;
        return json::parse(readFile(file()));
    }

    // Imports `text`, expects a refusal whose reason starts with `reason`, and that
    // the database is as it was.
    void expectRefused(const std::string& text, const std::string& reason) {
        const std::string before = contents();
        std::string error;
        EXPECT_FALSE(importText(text, error)) << text;
        // substr stops at the end of a shorter message, so one that breaks off early fails the
        // comparison too.
        EXPECT_EQ(error.substr(0, reason.size()), reason) << error << "\n" << text;
        EXPECT_EQ(contents(), before) << text;
    }
};

TEST_F(HostsFile, ExportWritesTheLayoutByteForByte) {
    std::string error;
    // Taken before the export, so that the time in the file can be held between two readings of
    // the clock.
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(writeHostsFile(file().string(), db, error)) << error;
    std::string text = readFile(file());

    const std::regex stamp("\"exportedAt\": \"(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)Z\"");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, stamp)) << text;
    std::tm utc{};
    // std::tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
    utc.tm_year = std::stoi(match[1]) - 1900;
    utc.tm_mon = std::stoi(match[2]) - 1;
    utc.tm_mday = std::stoi(match[3]);
    utc.tm_hour = std::stoi(match[4]);
    utc.tm_min = std::stoi(match[5]);
    utc.tm_sec = std::stoi(match[6]);
    // timegm reads the fields as UTC, which the "Z" in the file promises; mktime would shift them
    // by the local time zone.
    const std::time_t written = ::timegm(&utc);
    EXPECT_GE(written, before);
    EXPECT_LE(written, std::time(nullptr));
    // The time is the one part that differs from run to run, so it is replaced by a fixed word
    // before the comparison. The matched fields have to be read before this line, since they point
    // into the text that changes here.
    text.replace(static_cast<std::size_t>(match.position(0)), static_cast<std::size_t>(match.length(0)),
                 "\"exportedAt\": \"TIME\"");

    // Object keys are in alphabetical order, as nlohmann::json sorts them, while the catalogue
    // keeps the order in which SetUp inserted it. The indent is two spaces, the "ü" is written as
    // UTF-8 and not as an escape, and a line break ends the file. Ping is a default service in the
    // catalogue but not in the hosts' own copies.
    const std::string expected = R"({
  "application": "Skerrywatch",
  "exportedAt": "TIME",
  "formatVersion": 1,
  "services": [
    {
      "httpExpectedStatus": 200,
      "isDefault": true,
      "name": "Ping",
      "port": 0,
      "protocol": "ICMP"
    },
    {
      "httpExpectedStatus": 204,
      "isDefault": false,
      "name": "Web",
      "port": 8080,
      "protocol": "HTTP"
    },
    {
      "httpExpectedStatus": 200,
      "isDefault": false,
      "name": "Mail",
      "port": 25,
      "protocol": "TCP"
    }
  ],
  "targets": [
    {
      "alarmModeOverride": -1,
      "description": "",
      "enabled": true,
      "group": "",
      "hostname": "beta",
      "httpProbeOverrides": {},
      "ipAddress": "",
      "scanPeriod": 0,
      "services": [
        {
          "httpExpectedStatus": 200,
          "isDefault": false,
          "name": "Ping",
          "port": 0,
          "protocol": "ICMP"
        }
      ]
    },
    {
      "alarmModeOverride": 2,
      "description": "Rechner Süd",
      "enabled": false,
      "group": "lab",
      "hostname": "alpha",
      "httpProbeOverrides": {
        "Old": {
          "expectedStatus": -1
        },
        "Web": {
          "expectedStatus": 302
        }
      },
      "ipAddress": "127.0.0.2",
      "scanPeriod": 120,
      "services": [
        {
          "httpExpectedStatus": 200,
          "isDefault": false,
          "name": "Ping",
          "port": 0,
          "protocol": "ICMP"
        },
        {
          "httpExpectedStatus": 301,
          "isDefault": false,
          "name": "Web",
          "port": 8080,
          "protocol": "HTTP"
        }
      ]
    }
  ]
}
)";
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(logs().contains("[INFO] exported 3 services and 2 hosts to " + file().string()));
}

TEST_F(HostsFile, ExportThenImportCarriesEveryFieldAcrossARestart) {
    const std::vector<Service> catalogue = db->loadCatalogue();
    const std::vector<Target> targets = db->loadTargets();
    // Makes sure that the last target is alpha with both its overrides; the check at the end of
    // the test relies on that order.
    ASSERT_EQ(targets.back().httpProbeOverrides.size(), 2u);
    std::string error;
    ASSERT_TRUE(writeHostsFile(file().string(), db, error)) << error;

    // Another machine: a fresh database with the seeded catalogue and demonstration hosts.
    testsupport::TempDir other;
    const auto otherPath = other.path() / "skerrywatch.db";
    {
        auto fresh = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(fresh->open(otherPath.string()));
        ASSERT_TRUE(fresh->migrate());
        // The seeded services and hosts are there to be replaced: one of them left over would make
        // the lists below differ.
        fresh->seedDefaultServices();
        ASSERT_TRUE(fresh->seedDemoTargets());
        ASSERT_TRUE(readHostsFile(file().string(), fresh, error)) << error;
        EXPECT_TRUE(logs().contains("[INFO] imported 3 services and 2 hosts from " + file().string()));
    }
    // The manager that did the import has gone out of scope, so what is compared here comes from
    // the database file and not from its memory.
    auto reopened = std::make_shared<DatabaseManager>();
    ASSERT_TRUE(reopened->open(otherPath.string()));
    ASSERT_TRUE(reopened->migrate());
    TargetRegistry registry;
    registry.load(reopened);

    // Records are compared through toJson, so a difference in any field it writes fails the test.
    // One lambda serves both services and targets.
    const auto asJson = [](const auto& records) {
        json all = json::array();
        for (const auto& record : records) all.push_back(record.toJson());
        return all;
    };
    EXPECT_EQ(asJson(registry.catalogue()), asJson(catalogue));
    EXPECT_EQ(asJson(registry.targets()), asJson(targets));
    // alpha's last service is Web, with 301 of its own and an override of 302; the override has to
    // win after the journey too.
    EXPECT_EQ(expectedStatusFor(registry.targets().back(), registry.targets().back().services.back()), 302);
}

TEST_F(HostsFile, FormatVersions) {
    struct Case {
        const char* member;  // the "formatVersion" part of the file, empty for none
        const char* refusal;  // empty when accepted
    };
    // A missing version, 0 and 1 are accepted. A number above 1 counts as newer, even 2.5, which
    // would pass as 2 if it were cut to a whole number and as damage if fractions were refused. A
    // string or a boolean is damage.
    const Case cases[] = {
        {"", ""},
        {R"("formatVersion": 0,)", ""},
        {R"("formatVersion": 1,)", ""},
        {R"("formatVersion": 2,)", kNewer.c_str()},
        {R"("formatVersion": 17,)", kNewer.c_str()},
        {R"("formatVersion": 2.5,)", kNewer.c_str()},
        {R"("formatVersion": "1",)", kDamaged.c_str()},
        {R"("formatVersion": true,)", kDamaged.c_str()},
    };
    for (const Case& c : cases) {
        // Each member brings its own trailing comma, so the text is valid JSON with the empty one
        // as well.
        const std::string text = std::string(R"({"application": "Skerrywatch", )") + c.member +
                                 R"( "services": [{"name": "Echo", "protocol": "TCP", "port": 7}]})";
        // True when the refusal has a first character, that is, when it is not empty.
        if (*c.refusal) {
            expectRefused(text, c.refusal);
            continue;
        }
        std::string error;
        EXPECT_TRUE(importText(text, error)) << c.member << ": " << error;
        // An accepted file replaces the catalogue, so exactly one service remains whichever cases
        // ran before.
        ASSERT_EQ(db->loadCatalogue().size(), 1u) << c.member;
        EXPECT_EQ(db->loadCatalogue().front().name, "Echo");
    }
}

TEST_F(HostsFile, FilesNotWrittenByTheProgramOrWithNothingInThemAreRefused) {
    // The refusal is a reference, so it has to name one of the constants above and not a temporary
    // string.
    const struct {
        const char* text;
        const std::string& refusal;
    } cases[] = {
        {R"([{"application": "Skerrywatch"}])", kNotOurs},
        {R"({"application": "skerrywatch", "targets": [{"hostname": "x"}]})", kNotOurs},
        {R"({"targets": [{"hostname": "x"}]})", kNotOurs},
        {R"({"application": 1, "targets": [{"hostname": "x"}]})", kNotOurs},
        {R"("Skerrywatch")", kNotOurs},
        {R"({"application": "Skerrywatch", "services": [], "targets": []})", kEmpty},
        {R"({"application": "Skerrywatch", "formatVersion": 1})", kEmpty},
        {"", kNotValidJson},
        {"{\"application\": \"Skerrywatch\", \"targets\": [{\"hostname\": \"\xff\"}]}", kNotValidJson},
    };
    // The rows show that the application name is compared with its case, that an array or a bare
    // string is not taken for an export, and that empty lists count like missing ones. The byte
    // 0xff cannot occur in UTF-8, so that text already fails as JSON.
    for (const auto& c : cases) expectRefused(c.text, c.refusal);
    std::string error;
    EXPECT_FALSE(readHostsFile((folder.path() / "missing.json").string(), db, error));
    EXPECT_EQ(error, "the file could not be opened");
}

TEST_F(HostsFile, AcceptedShapesReplaceHostsAndCatalogueButKeepTheHistory) {
    std::string error;
    // Services only: every target goes, the catalogue is the file's.
    ASSERT_TRUE(importText(R"({"application": "Skerrywatch", "formatVersion": 1,
        "services": [{"name": "Echo", "protocol": "TCP", "port": 7}, {"name": "Again", "protocol": "TCP", "port": 7}]}
        and text after the closing brace, which is not read {)",
                           error))
        << error;
    // The words after the closing brace did not spoil the import: reading ends with the first
    // complete JSON value.
    EXPECT_TRUE(db->loadTargets().empty());
    // Echo and Again are both TCP on port 7, and the one that comes first in the file stays.
    ASSERT_EQ(db->loadCatalogue().size(), 1u) << "one service per protocol and port";
    EXPECT_EQ(db->loadCatalogue().front().name, "Echo");
    RawDatabase raw(path());
    // The scan result outlives its host, while the host's overrides go with it.
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM scan_results WHERE hostname = 'alpha'"), 1);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM target_http_overrides"), 0);

    // Two targets with one hostname: the later one stays, with its own services and overrides.
    ASSERT_TRUE(importText(R"({"application": "Skerrywatch", "targets": [
        {"hostname": "alpha", "description": "first", "services": [{"name": "A", "protocol": "TCP", "port": 1}],
         "httpProbeOverrides": {"A": {"expectedStatus": 500}}},
        {"hostname": "alpha", "description": "second", "services": [{"name": "B", "protocol": "TCP", "port": 2}],
         "httpProbeOverrides": {"B": {"expectedStatus": 201}}}]})",
                           error))
        << error;
    const std::vector<Target> targets = db->loadTargets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].description, "second");
    ASSERT_EQ(targets[0].services.size(), 1u);
    EXPECT_EQ(targets[0].services[0].name, "B");
    // Only B is left: the overrides of the two entries are not merged, or A with 500 would still
    // be here.
    EXPECT_EQ(targets[0].httpProbeOverrides, (std::map<std::string, std::int32_t>{{"B", 201}}));
    // The second file has no "services", which empties the catalogue instead of leaving Echo in
    // it.
    EXPECT_TRUE(db->loadCatalogue().empty());
}

TEST_F(HostsFile, ATruncatedExportIsRefusedAtEveryLength) {
    std::string error;
    ASSERT_TRUE(writeHostsFile(file().string(), db, error)) << error;
    const std::string whole = readFile(file());
    const std::string before = contents();
    // The length up to and including the last closing brace. Without the line break after it the
    // text is still complete, so the loop stops short of that: if the brace is character 900, the
    // longest piece tried has 899.
    const std::size_t complete = whole.find_last_not_of(" \n") + 1;
    for (std::size_t length = 0; length < complete; ++length) {
        EXPECT_FALSE(importText(whole.substr(0, length), error)) << length;
        // Either reason will do, as it depends on where the cut falls.
        const bool expected = error.rfind(kNotValidJson, 0) == 0 || error.rfind(kDamaged, 0) == 0;
        EXPECT_TRUE(expected) << length << ": " << error;
    }
    // One comparison after the loop is enough: had any of the pieces been imported, the tables
    // would have changed.
    EXPECT_EQ(contents(), before);
}

TEST_F(HostsFile, AWrongTypeOrAnInvalidValueAnywhereIsDamage) {
    const json valid = exported();
    // Each row puts one wrong value at one place of a valid export. Port 65536 is reported as 0,
    // which is what its lower 16 bits hold, while -1 is reported as given. The name with the zero
    // byte is built with its length, 5, because the string would otherwise end after "Pi".
    const struct {
        const char* pointer;
        json value;
        const char* reason;  // part of the message after "the file is damaged: "
    } cases[] = {
        {"/services", json::object(), "type must be array, but is object"},
        {"/targets", "hosts", "type must be array, but is string"},
        {"/services/0", 5, "type must be object, but is number"},
        {"/targets/0", json::array(), "type must be object, but is array"},
        {"/services/0/name", 5, "type must be string, but is number"},
        {"/services/0/name", "", "Service has an empty name"},
        {"/services/0/protocol", 0, "type must be string, but is number"},
        {"/services/0/protocol", "icmp", "Invalid protocol string: icmp"},
        {"/services/0/port", "0", "type must be number, but is string"},
        {"/services/0/port", 7, "ICMP service 'Ping' must have port 0"},
        {"/services/1/port", 0, "Service 'Web' has invalid port 0"},
        {"/services/1/isDefault", "no", "type must be boolean, but is string"},
        {"/services/1/httpExpectedStatus", true, "type must be number, but is boolean"},
        {"/targets/0/hostname", nullptr, "type must be string, but is null"},
        {"/targets/0/hostname", "", "A target has an empty hostname"},
        {"/targets/1/ipAddress", 127, "type must be string, but is number"},
        {"/targets/1/description", json::array(), "type must be string, but is array"},
        {"/targets/1/group", json::object(), "type must be string, but is object"},
        {"/targets/1/enabled", "false", "type must be boolean, but is string"},
        {"/targets/1/scanPeriod", "120", "type must be number, but is string"},
        {"/targets/1/scanPeriod", -5, "Target 'alpha' has negative scanPeriod"},
        {"/targets/1/alarmModeOverride", "2", "type must be number, but is string"},
        {"/targets/1/services/1", "Web", "type must be object, but is string"},
        {"/targets/1/services/1/port", 65536, "Service 'Web' has invalid port 0"},
        {"/targets/1/services/1/port", -1, "Service 'Web' has a port out of range: -1"},
        {"/targets/1/hostname", std::string(16384, 'h'), "A hostname is longer than 253 bytes"},
        {"/targets/1/description", "forged\n[ERROR] line", "A hostname, description, group or service name holds a control character"},
        {"/services/0/name", std::string("Pi\0ng", 5), "A hostname, description, group or service name holds a control character"},
        {"/targets/1/httpProbeOverrides/Web/expectedStatus", "302", "type must be number, but is string"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, so that the errors do not add up and the reason belongs to
        // this one value.
        json damaged = valid;
        damaged[json::json_pointer(c.pointer)] = c.value;
        // dump escapes line breaks and zero bytes, so the file stays valid JSON and the refusal
        // comes from the value itself.
        expectRefused(damaged.dump(2), kDamaged + c.reason);
        // The whole reason, without a period of its own: the caller ends the sentence.
        std::string error;
        importText(damaged.dump(2), error);
        EXPECT_EQ(error, kDamaged + c.reason) << c.pointer;
    }
    for (const char* required : {"/services/0/name", "/services/0/protocol", "/services/0/port", "/targets/1/hostname"}) {
        json damaged = valid;
        const json::json_pointer pointer(required);
        // Removes the key from the object that holds it: "/services/0/name" erases "name" in
        // "/services/0", and the message then has to name that key.
        damaged[pointer.parent_pointer()].erase(pointer.back());
        expectRefused(damaged.dump(2), kDamaged + "key '" + pointer.back() + "' not found");
    }
}

// A trigger of a second connection makes one step of the replacement fail.
TEST_F(HostsFile, AFailureDuringTheReplacementLeavesTheOldHostsAndCatalogue) {
    // This text hides the fixture's file() within the test. It has two services and two hosts so
    // that a trigger on the second one fails after the first has been stored.
    const std::string file = R"({"application": "Skerrywatch",
        "services": [{"name": "Echo", "protocol": "TCP", "port": 7}, {"name": "Daytime", "protocol": "TCP", "port": 13}],
        "targets": [{"hostname": "first", "services": [{"name": "Echo", "protocol": "TCP", "port": 7}]},
                    {"hostname": "second", "services": [{"name": "Echo", "protocol": "TCP", "port": 7}],
                     "httpProbeOverrides": {"Echo": {"expectedStatus": 204}}}]})";
    // The rows follow the order of the work: clearing hosts and services, then storing services,
    // hosts, their services and their overrides. The later the failure, the more has to be undone.
    const struct {
        const char* trigger;
        const char* reason;
    } cases[] = {
        {"BEFORE DELETE ON targets", "the existing hosts could not be cleared: forced"},
        {"BEFORE DELETE ON services", "the existing hosts could not be cleared: forced"},
        {"BEFORE INSERT ON services WHEN NEW.port = 13", "the hosts of the file could not be stored: forced"},
        {"BEFORE INSERT ON targets WHEN NEW.hostname = 'second'", "the hosts of the file could not be stored: forced"},
        {"BEFORE INSERT ON target_services WHEN NEW.hostname = 'second'",
         "the hosts of the file could not be stored: forced"},
        {"BEFORE INSERT ON target_http_overrides", "the hosts of the file could not be stored: forced"},
    };
    for (const auto& c : cases) {
        RawDatabase raw(path());
        // The trigger is part of the database, so it also acts on the import's connection. ABORT
        // undoes just the failing statement and leaves the transaction open; taking back the
        // earlier steps is up to the import. The word "forced" comes back at the end of the
        // reason.
        raw.exec(std::string("CREATE TRIGGER forced ") + c.trigger + " BEGIN SELECT RAISE(ABORT, 'forced'); END;");
        const std::string before = contents();
        std::string error;
        EXPECT_FALSE(importText(file, error)) << c.trigger;
        EXPECT_EQ(error, c.reason) << c.trigger;
        EXPECT_EQ(contents(), before) << c.trigger;
        // The next case creates a trigger of the same name, and the import after the loop must run
        // without one.
        raw.exec("DROP TRIGGER forced;");
    }
    // The connection is usable afterwards, outside any transaction.
    std::string error;
    EXPECT_TRUE(importText(file, error)) << error;
    EXPECT_EQ(db->loadTargets().size(), 2u);
}

// A file of many hosts, so that the import reports its progress several times.
std::string manyHostsFile(int count) {
    json targets = json::array();
    // The outer braces around the service make an array with one object in it, the form an export
    // has too.
    for (int i = 0; i < count; ++i)
        targets.push_back({{"hostname", "host-" + std::to_string(i)},
                           {"services", {{{"name", "Echo"}, {"protocol", "TCP"}, {"port", 7}}}}});
    return json{{"application", "Skerrywatch"},
                {"services", {{{"name", "Echo"}, {"protocol", "TCP"}, {"port", 7}}}},
                {"targets", targets}}
        .dump();
}

using Stage = ImportWatch::Stage;
// One call of the progress function. The defaulted comparison lets whole lists of reports be
// compared at once.
struct Report {
    Stage stage;
    std::size_t done;
    std::size_t total;
    bool operator==(const Report&) const = default;
};

TEST_F(HostsFile, ALongImportSaysHowFarItHasComeAndACancelBeforeTheCommitChangesNothing) {
    writeFile(file(), manyHostsFile(1200));
    // With 1200 hosts a report comes at 0 and after every 500. The storing stage also reports its
    // end, 1200 of 1200, while the check goes straight on to storing. The catalogue's one service
    // is not counted.
    const std::vector<Report> everyReport = {
        {Stage::Reading, 0, 0},        {Stage::Checking, 0, 1200}, {Stage::Checking, 500, 1200},
        {Stage::Checking, 1000, 1200}, {Stage::Storing, 0, 1200},  {Stage::Storing, 500, 1200},
        {Stage::Storing, 1000, 1200},  {Stage::Storing, 1200, 1200},
    };
    // Cancelled from the question that follows the report at `at`.
    const struct {
        const char* when;
        std::size_t at;
    } cases[] = {
        {"while the file is read", 0}, {"as the hosts are checked", 1}, {"halfway through the check", 2},
        {"as storing begins", 4},      {"halfway through storing", 6},  {"after the last host, before the commit", 7},
    };
    const std::string before = contents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        std::vector<Report> reports;
        ImportWatch watch;
        watch.progress = [&](Stage stage, std::size_t done, std::size_t total) {
            reports.push_back({stage, done, total});
        };
        // Turns true once the report with index `at` has arrived: for 2 that is the third one, 500
        // of 1200 checked. Counting reports instead of time makes the moment of the cancel the
        // same in each run.
        watch.cancelled = [&] { return reports.size() > c.at; };
        // Starts with a text to show that a cancel clears the error and does not just leave it
        // alone.
        std::string error = "left over";
        EXPECT_EQ(importHostsFile(file().string(), db, error, watch), ImportOutcome::Cancelled);
        EXPECT_EQ(error, "");
        // The list ends with the report that set off the cancel, so the import did no further
        // reporting after it.
        EXPECT_EQ(reports, std::vector<Report>(everyReport.begin(), everyReport.begin() + c.at + 1));
        EXPECT_TRUE(contents() == before) << "the old hosts and catalogue stay";
    }
    std::vector<Report> reports;
    ImportWatch watch;
    watch.progress = [&](Stage stage, std::size_t done, std::size_t total) { reports.push_back({stage, done, total}); };
    watch.cancelled = [] { return false; };
    std::string error;
    // The same file and database go through after six cancelled attempts, so none of them left a
    // transaction open.
    EXPECT_EQ(importHostsFile(file().string(), db, error, watch), ImportOutcome::Imported) << error;
    EXPECT_EQ(reports, everyReport);
    EXPECT_EQ(db->loadTargets().size(), 1200u);
}

TEST_F(HostsFile, AFailedExportLeavesThePreviousFileAsItWas) {
    std::string error;
    ASSERT_TRUE(writeHostsFile(file().string(), db, error)) << error;
    const std::string previous = readFile(file());
    // Adds a third host, so a new export would differ from the previous file and could not pass
    // for it.
    ASSERT_TRUE(db->saveTarget(storagetest::target("gamma")));

    // The disk takes no more than a few bytes of the new file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit on file size holds for a whole process, so it is set in a child and does not
    // disturb the tests that follow. The child opens its own database, as an SQLite connection
    // must not be carried across a fork.
    if (child == 0) {
        auto own = std::make_shared<DatabaseManager>();
        // Exit code 3 tells a failed preparation from a wrong result, which gives 1. The three
        // hosts are alpha, beta and gamma.
        if (!own->open(path().string()) || own->loadTargets().size() != 3) ::_exit(3);
        // By default this signal would end the process at the limit; ignored, it lets the write
        // fail with EFBIG, which is the error the export has to report. The limit follows after
        // the database has been opened and read.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string childError;
        // The child leaves through _exit right after this, so it does not go on with the test or
        // run the exit handlers copied from its parent.
        const bool written = writeHostsFile(file().string(), own, childError);
        ::_exit(!written && childError == std::strerror(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this has to hold before the code is looked
    // at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(file()), previous);

    // The name is taken by a folder, and a folder that does not exist.
    std::filesystem::create_directory(folder.path() / "taken");
    EXPECT_FALSE(writeHostsFile((folder.path() / "taken").string(), db, error));
    EXPECT_EQ(error, std::strerror(EISDIR));
    EXPECT_FALSE(writeHostsFile((folder.path() / "missing" / "hosts.json").string(), db, error));
    EXPECT_EQ(error, std::strerror(ENOENT));

    // The names show that no half-written file stays behind after the three failures. The -shm and
    // -wal files belong to the database that is still open.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no particular order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"hosts.json", "skerrywatch.db", "skerrywatch.db-shm",
                                              "skerrywatch.db-wal", "taken"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "taken"));

    // A successful export replaces the file and keeps its permissions.
    std::filesystem::permissions(file(), std::filesystem::perms(0644));
    ASSERT_TRUE(writeHostsFile(file().string(), db, error)) << error;
    EXPECT_NE(readFile(file()).find("\"gamma\""), std::string::npos);
    EXPECT_EQ(std::filesystem::status(file()).permissions(), std::filesystem::perms(0644));
}

TEST_F(HostsFile, AClosedDatabaseIsRefusedBothWays) {
    std::string error;
    // A good file is made first, so that the refused import at the end can only be due to the
    // database.
    ASSERT_TRUE(writeHostsFile(file().string(), db, error));
    db->close();
    EXPECT_FALSE(writeHostsFile(file("other.json").string(), db, error));
    EXPECT_EQ(error, "the database is not open");
    EXPECT_FALSE(std::filesystem::exists(file("other.json")));
    // A null pointer has to give the same answer as a closed database.
    EXPECT_FALSE(readHostsFile(file().string(), nullptr, error));
    EXPECT_EQ(error, "the database is not open");
}

// Something other than a regular file at a path, made in the test's folder.
enum class Special { Device, Fifo, Socket, Folder, DanglingLink, LinkLoop };

struct SpecialCase {
    Special kind;
    const char* name;
    // A string and not a pointer, because a later call of strerror may overwrite the text it
    // returned earlier.
    std::string reason;
};

std::vector<SpecialCase> specialCases() {
    return {
        {Special::Device, "device", "it is not a regular file"},
        {Special::Fifo, "fifo", "it is not a regular file"},
        {Special::Socket, "socket", "it is not a regular file"},
        {Special::Folder, "folder", std::strerror(EISDIR)},
        {Special::DanglingLink, "dangling", "the link points to a file that does not exist"},
        {Special::LinkLoop, "loop", std::strerror(ELOOP)},
    };
}

// Makes the special file; false when this machine does not allow it (a device node
// needs root).
bool makeSpecial(Special kind, const std::filesystem::path& at) {
    switch (kind) {
        case Special::Device:
            return ::mknod(at.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;  // as /dev/null
        case Special::Fifo:
            return ::mkfifo(at.c_str(), 0600) == 0;
        case Special::Socket: {
            // Binding creates the entry in the folder, and it stays there after the socket is
            // closed.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
            const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            return bound;
        }
        case Special::Folder:
            return std::filesystem::create_directory(at);
        case Special::DanglingLink:
            // A link can be made to a name that does not exist; nothing in the folder may be
            // called "nothing-here", or the link would not dangle.
            std::filesystem::create_symlink(at.parent_path() / "nothing-here", at);
            return true;
        case Special::LinkLoop:
            // Two links that name each other: "loop" leads to "loop.other" and that back to
            // "loop". The names are relative, so they are looked up in the folder of the links.
            std::filesystem::create_symlink(at.filename().string() + ".other", at);
            std::filesystem::create_symlink(at.filename(), at.string() + ".other");
            return true;
    }
    return false;
}

// The kind and identity of what is at a path, without following links.
std::string identity(const std::filesystem::path& at) {
    // lstat looks at the link itself, where stat would follow it and fail for a dangling one. A
    // file put in the place of the old entry shows through another type or inode number; the
    // device number tells one device node from another.
    struct stat entry {};
    if (::lstat(at.c_str(), &entry) != 0) return "missing";
    return std::to_string(entry.st_mode) + ":" + std::to_string(entry.st_ino) + ":" + std::to_string(entry.st_rdev);
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(HostsFile, SpecialFilesAreNeitherReplacedByAnExportNorReadByAnImport) {
    const std::string before = contents();
    for (const SpecialCase& c : specialCases()) {
        const std::filesystem::path at = file(c.name);
        if (!makeSpecial(c.kind, at)) {
            // A special file may be skipped for lack of rights, but not when the test runs as
            // root, where making it has to work.
            ASSERT_NE(::geteuid(), 0u) << c.name << ": " << std::strerror(errno);
            continue;
        }
        const std::string kind = identity(at);
        // Taken after makeSpecial, since the link loop adds a second entry of its own that is not
        // a leftover of the export.
        const std::vector<std::string> entries = folderEntries(folder.path());
        std::string error;
        EXPECT_FALSE(writeHostsFile(at.string(), db, error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_EQ(identity(at), kind) << c.name << " was replaced";
        EXPECT_EQ(folderEntries(folder.path()), entries) << c.name << ": a file was left behind";

        error.clear();
        EXPECT_FALSE(readHostsFile(at.string(), db, error)) << c.name;
        // The dangling link and the loop already fail when the path is opened. The other kinds get
        // as far as the reading step, and the message then carries the same reason as the failed
        // export.
        const bool opened = c.kind != Special::DanglingLink && c.kind != Special::LinkLoop;
        const std::string unread = opened ? "the file could not be read: " + c.reason : "the file could not be opened";
        EXPECT_EQ(error, unread) << c.name;
        EXPECT_EQ(contents(), before) << c.name;
    }

    // A read that fails half way, and a file too large to be a list of hosts.
    std::string error;
    // On Linux this file opens normally, but a read at its start asks for memory at address 0,
    // which is not mapped, and fails with EIO.
    EXPECT_FALSE(readHostsFile("/proc/self/mem", db, error));
    EXPECT_EQ(error, std::string("the file could not be read: ") + std::strerror(EIO));
    {
        std::ofstream huge(file("huge.json"), std::ios::binary);
        huge << R"({"application": "Skerrywatch", "targets": [{"hostname": "x"}]})";
        // Jumping ahead leaves a gap that takes up hardly any disk space. The last byte brings the
        // size to 64 MiB plus 2 bytes, just over the limit, and since the text at the start is a
        // valid file, the size is the one reason to refuse it.
        huge.seekp((64 << 20) + 1);
        huge << ' ';
    }
    EXPECT_FALSE(readHostsFile(file("huge.json").string(), db, error));
    EXPECT_EQ(error, "the file could not be read: it is larger than 64 MiB");
    EXPECT_EQ(contents(), before);
}

TEST_F(HostsFile, AChainOfLinksIsFollowedToTheFileAtItsEnd) {
    std::string error;
    ASSERT_TRUE(writeHostsFile(file().string(), db, error)) << error;
    std::filesystem::create_directory(folder.path() / "elsewhere");
    std::filesystem::rename(file(), folder.path() / "elsewhere" / "real.json");
    // This link is relative and the next one is not, so the chain hosts.json, middle.json,
    // elsewhere/real.json covers both kinds. The relative one counts from the folder in which the
    // link lies.
    std::filesystem::create_symlink("elsewhere/real.json", file("middle.json"));
    std::filesystem::create_symlink(file("middle.json"), file());
    // The new host marks the second export, so the file at the end of the chain can be told from
    // the one moved there.
    ASSERT_TRUE(db->saveTarget(storagetest::target("gamma")));

    ASSERT_TRUE(writeHostsFile(file().string(), db, error)) << error;
    // An export that replaced the path it was given would leave a regular file here and the old
    // text in real.json.
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_TRUE(std::filesystem::is_symlink(file("middle.json")));
    EXPECT_NE(readFile(folder.path() / "elsewhere" / "real.json").find("\"gamma\""), std::string::npos);
    EXPECT_TRUE(readHostsFile(file().string(), db, error)) << error;
}

}  // namespace
