/*
 * Turns the database's services and targets into one JSON text and back again. An export builds
 * that text in memory, then hands it to replaceFileContents. An import runs from cheap checks to
 * costly ones: size and read, JSON syntax, application name, format version, each record, and only
 * then the database. The records are held in two vectors, so the single database call comes after
 * the file has proved readable. Failures deep in the parsing travel as exceptions and become an
 * outcome plus an `error` text in importHostsFile.
 */
#include "exchange/hosts_file.h"

#include <ctime>
#include <sstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "exchange/file_replacement.h"
#include "exchange/whole_file_read.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "storage/database_manager.h"

namespace {

using nlohmann::json;

// Written to every export and compared on import, so changing it makes files already exported
// unreadable.
constexpr const char* kApplication = "Skerrywatch";
// readableVersion accepts anything below 2. Raising this number alone would make the program
// refuse its own exports.
constexpr int kFormatVersion = 1;
// Far beyond any real list of hosts; a larger file would take gigabytes to parse.
constexpr std::size_t kLargestFile = 64u << 20;

// gmtime_r gives UTC, which the literal Z at the end promises. With a four-digit year the text
// takes 20 characters, well within the buffer.
std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The library's description without its "[json.exception.kind.id] " tag.
std::string describe(const std::exception& failure) {
    std::string text = failure.what();
    // rfind with position 0 matches only at the very start. "[json.exception.type_error.302] type
    // must be array" becomes "type must be array"; messages of other exceptions pass through
    // unchanged.
    if (text.rfind("[json.exception.", 0) == 0) {
        if (const auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}

// Throws the library's own kind of exception, so that a wrong type found here takes the same path
// through catch and describe as one found by the library.
[[noreturn]] void typeError(const char* expected, const json& value) {
    throw json::type_error::create(302, std::string("type must be ") + expected + ", but is " + value.type_name(),
                                   &value);
}

// A list member: missing means empty; anything but an array is damage.
const json& listMember(const json& file, const char* key) {
    // Static because a reference to it is returned. The other return refers into `file`, which
    // therefore has to outlive the result.
    static const json empty = json::array();
    if (!file.contains(key)) return empty;
    const json& member = file.at(key);
    if (!member.is_array()) typeError("array", member);
    return member;
}

// Thrown out of the reading of the records when the watch asks to stop.
struct ImportCancelled {};

// Also the longest run of records read before a cancel request is noticed.
constexpr std::size_t kRecordsBetweenReports = 500;

void report(const ImportWatch& watch, ImportWatch::Stage stage, std::size_t done, std::size_t total) {
    if (watch.progress) watch.progress(stage, done, total);
}

// A watch without this function never cancels, just as one without `progress` is simply not told.
bool cancelled(const ImportWatch& watch) { return watch.cancelled && watch.cancelled(); }

// Each record is read into a fresh object; `counted` says whether the records are the
// hosts that the progress counts.
template <typename Record>
std::vector<Record> readRecords(const json& list, const ImportWatch& watch, bool counted) {
    std::vector<Record> records;
    records.reserve(list.size());
    for (const json& element : list) {
        // The test comes before the record is read, so a list of 1200 reports at 0, 500 and 1000.
        // An empty list neither reports nor asks.
        if (records.size() % kRecordsBetweenReports == 0) {
            if (counted) report(watch, ImportWatch::Stage::Checking, records.size(), list.size());
            if (cancelled(watch)) throw ImportCancelled{};
        }
        Record record;
        record.fromJson(element);
        records.push_back(std::move(record));
    }
    return records;
}

// True when the version is one this program reads; a non-number is damage.
bool readableVersion(const json& file) {
    // A file without a version is accepted like one of version 1.
    if (!file.contains("formatVersion")) return true;
    const json& version = file.at("formatVersion");
    if (!version.is_number()) typeError("number", version);
    // Unsigned has to be asked first, because the library counts unsigned values as integers too.
    // A value above the signed 64-bit range would otherwise turn negative and pass as an old
    // version.
    if (version.is_number_unsigned()) return version.get<std::uint64_t>() < 2;
    if (version.is_number_integer()) return version.get<std::int64_t>() < 2;
    // Fractions are compared as they stand: 1.5 is read, 2.0 is refused.
    return version.get<double>() < 2;
}

}  // namespace

bool writeHostsFile(const std::string& path, const std::shared_ptr<DatabaseManager>& database, std::string& error) {
    if (!database || !database->isOpen()) {
        error = "the database is not open";
        return false;
    }
    json file = json::object();
    file["application"] = kApplication;
    file["formatVersion"] = kFormatVersion;
    file["exportedAt"] = utcTimestamp();
    std::string text;
    // Everything that can throw while the text is built happens before the path is touched, so a
    // failure here leaves an existing file alone.
    try {
        json services = json::array();
        for (const Service& service : database->loadCatalogue()) services.push_back(service.toJson());
        json targets = json::array();
        for (const Target& target : database->loadTargets()) targets.push_back(target.toJson());
        file["services"] = std::move(services);
        file["targets"] = std::move(targets);
        text = file.dump(2, ' ', false) + "\n";
    } catch (const std::exception& failure) {
        // A stored protocol text that is none of the five, or a text that is not UTF-8.
        log(LogLevel::Error, "export to %s stopped: %s", path.c_str(), failure.what());
        error = "the database could not be read: " + describe(failure);
        return false;
    }
    // The message around the error names the failure; the error is the system's reason.
    if (replaceFileContents(path, text, error) != FileReplacement::Written) return false;
    log(LogLevel::Info, "exported %zu services and %zu hosts to %s", file["services"].size(), file["targets"].size(),
        path.c_str());
    return true;
}

bool readHostsFile(const std::string& path, const std::shared_ptr<DatabaseManager>& database, std::string& error) {
    // Both functions of this watch are empty, so nothing is reported and the import cannot end as
    // Cancelled.
    return importHostsFile(path, database, error, ImportWatch{}) == ImportOutcome::Imported;
}

ImportOutcome importHostsFile(const std::string& path, const std::shared_ptr<DatabaseManager>& database,
                              std::string& error, const ImportWatch& watch) {
    // Shared by the three places where a cancel is noticed. All of them lie before a completed
    // replacement, which is what makes the logged sentence true.
    const auto stopped = [&] {
        error.clear();
        log(LogLevel::Info, "import from %s cancelled; nothing was changed", path.c_str());
        return ImportOutcome::Cancelled;
    };
    report(watch, ImportWatch::Stage::Reading, 0, 0);
    std::string text;
    // For NotOpened the system's reason is replaced, as readWholeFile has already logged it; for
    // NotRead it is kept behind the translated words.
    switch (readWholeFile(path, kLargestFile, text, error)) {
        case FileRead::Read:
            break;
        case FileRead::NotOpened:
            error = tr("the file could not be opened");
            return ImportOutcome::Failed;
        case FileRead::NotRead:
            error = tr("the file could not be read: ") + error;
            return ImportOutcome::Failed;
    }
    json file;
    try {
        // One value from the start; whatever follows it is not looked at.
        std::istringstream in(std::move(text));
        in >> file;
    } catch (const json::exception& failure) {
        error = tr("the file is not valid JSON: ") + describe(failure);
        return ImportOutcome::Failed;
    }
    // Parsing cannot be interrupted, so a request made during it takes effect here.
    if (cancelled(watch)) return stopped();
    const auto application = file.is_object() ? file.find("application") : file.end();
    // The order matters: the iterator is dereferenced only once the file is known to be an object
    // that has the member. A value that is not a string compares unequal and is refused as well.
    if (!file.is_object() || application == file.end() || *application != kApplication) {
        error = tr("the file was not written by Skerrywatch");
        return ImportOutcome::Failed;
    }
    std::vector<Service> services;
    std::vector<Target> targets;
    try {
        if (!readableVersion(file)) {
            error = tr("the file was written by a newer version of Skerrywatch");
            return ImportOutcome::Failed;
        }
        // Services are read without reporting, since `done` and `total` count hosts; a cancel is
        // still noticed among them.
        services = readRecords<Service>(listMember(file, "services"), watch, false);
        targets = readRecords<Target>(listMember(file, "targets"), watch, true);
    } catch (const ImportCancelled&) {
        return stopped();
    } catch (const std::exception& failure) {
        // The caller ends the sentence; the model's messages end in a period of their own.
        std::string reason = describe(failure);
        if (!reason.empty() && reason.back() == '.') reason.pop_back();
        error = tr("the file is damaged: ") + reason;
        return ImportOutcome::Failed;
    }
    // Two empty or missing lists would replace the stored data with nothing. One filled list is
    // enough to go on.
    if (services.empty() && targets.empty()) {
        error = "the file holds no hosts and no services";
        return ImportOutcome::Failed;
    }
    // Asked after the file has been checked, so a bad file is reported as such even when the
    // database is closed.
    if (!database || !database->isOpen()) {
        error = "the database is not open";
        return ImportOutcome::Failed;
    }
    std::string databaseError;
    // Called back during the replacement with the number stored so far. Returning false asks for
    // the stop that comes back as Replacement::Cancelled.
    const auto keepGoing = [&](std::size_t stored) {
        report(watch, ImportWatch::Stage::Storing, stored, targets.size());
        return !cancelled(watch);
    };
    switch (database->replaceTargetsAndCatalogue(services, targets, databaseError, keepGoing)) {
        case DatabaseManager::Replacement::ClearFailed:
            error = "the existing hosts could not be cleared: " + databaseError;
            return ImportOutcome::Failed;
        case DatabaseManager::Replacement::StoreFailed:
            error = "the hosts of the file could not be stored: " + databaseError;
            return ImportOutcome::Failed;
        case DatabaseManager::Replacement::Cancelled:
            return stopped();
        case DatabaseManager::Replacement::Done:
            break;
    }
    log(LogLevel::Info, "imported %zu services and %zu hosts from %s", services.size(), targets.size(),
        path.c_str());
    return ImportOutcome::Imported;
}
