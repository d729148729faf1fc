/*
 * Handles the uses of the program that open no window: help, version, export, import, status,
 * events and headless watching. The arguments are first parsed into a request without side
 * effects; a request for the window is handed back to the caller at once, and the others run here
 * and yield an exit status. Parsing happens twice, because the language for its messages is known
 * only after the base library and the settings are up. Results go to standard output and problems
 * to standard error, so that scripts can tell them apart.
 */
#include "app/command_line.h"

#include <wx/app.h>
#include <wx/init.h>

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string_view>

#include "base/paths.h"
#include "config/app_config.h"
#include "exchange/hosts_file.h"
#include "headless/headless_monitor.h"
#include "i18n/languages.h"
#include "i18n/translate.h"
#include "instance/single_instance_guard.h"
#include "logging/file_logger.h"
#include "logging/logger.h"
#include "outages/status_report.h"
#include "storage/database_manager.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kOtherCopyRuns = 2;
// The statuses overlap, so their meaning depends on the option: 1 is an outage for --status but a
// failure for --export and --import, and 2 is an unreadable database or, for an import, another
// running copy.
constexpr int kSomethingDown = 1;
constexpr int kUnreadable = 2;
// The limit also keeps the subtraction in printEvents far from overflow: 36500 days are 3153600000
// seconds, too many for 32 bits but little for 64.
constexpr int kMaxSinceDays = 36500;

// The text is passed as an argument, not as the format, so a percent sign in a file name or a
// translation is printed as it is.
void printLine(std::FILE* stream, const std::string& text) { std::fprintf(stream, "%s\n", text.c_str()); }

void printHelp() {
    printLine(stdout, tr("Usage: skerrywatch [--export FILE | --import FILE | --status | --events [--since DAYS] | "
                         "--headless [--verbose] | --help | --version]"));
    printLine(stdout, tr("Watches network hosts and the services they offer."));
    printLine(stdout, "");
    printLine(stdout, tr("  --export FILE  write the hosts and the service catalogue to FILE"));
    printLine(stdout, tr("  --import FILE  replace the hosts and the service catalogue with those in FILE"));
    printLine(stdout, tr("  --status       print the state of every watched service, tab-separated; exit status 1 "
                         "while one is in an outage, 2 when the database cannot be read"));
    printLine(stdout, tr("  --events       print the outages, oldest first, tab-separated"));
    printLine(stdout, tr("  --since DAYS   with --events: only the outages of the last DAYS days"));
    printLine(stdout, tr("  --headless     watch without a window until SIGTERM, SIGINT or SIGHUP"));
    printLine(stdout, tr("  --verbose      with --headless: write the log to standard error too"));
    printLine(stdout, tr("  --help         show this help"));
    printLine(stdout, tr("  --version      show the version"));
    printLine(stdout, "");
    printLine(stdout, tr("Without an option the window opens; it takes the GUI toolkit's own options."));
}

// The database brought up to date as a start does, but not seeded: seeding is the
// window's first start, and a refused import must leave the file as it was.
std::shared_ptr<DatabaseManager> openDatabase() {
    const std::string directory = userDataDirectory();
    // The directory has to exist before the database file can be created in it; mode 0700 keeps it
    // to its owner.
    ensureDirectory(directory, 0700);
    auto database = std::make_shared<DatabaseManager>();
    // The object is returned even when opening fails, so callers get a non-null pointer but no
    // promise of an open database.
    if (database->open(directory + "/skerrywatch.db")) database->migrate();
    return database;
}

// The count only decorates a success message, so a failed read gives 0 instead of turning a
// finished export or import into an error.
std::size_t targetCount(DatabaseManager& database) {
    try {
        return database.loadTargets().size();
    } catch (const std::exception&) {
        return 0;
    }
}

int exportTo(const std::string& file) {
    const auto database = openDatabase();
    std::string error;
    if (!writeHostsFile(file, database, error)) {
        printLine(stderr, trFormat("The file could not be written: %s.", error.c_str()));
        return kFailed;
    }
    // The hosts are counted by a fresh read after the file is written; the number does not come
    // from the writer.
    printLine(stdout, trFormat("%zu hosts and the service catalogue were written to %s.", targetCount(*database),
                               file.c_str()));
    return kDone;
}

// The database for reading, brought up to date; null with the reason printed when it
// cannot be read. A missing file is not created.
std::shared_ptr<DatabaseManager> openDatabaseForReading() {
    const std::string path = userDataDirectory() + "/skerrywatch.db";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        printLine(stderr, trFormat("The database %s could not be read: %s.", path.c_str(), tr("there is none").c_str()));
        return nullptr;
    }
    auto database = std::make_shared<DatabaseManager>();
    // migrate() runs only if open() succeeded, and lastError() is asked right after whichever of
    // the two failed.
    if (!database->open(path) || !database->migrate()) {
        printLine(stderr, trFormat("The database %s could not be read: %s.", path.c_str(), database->lastError().c_str()));
        return nullptr;
    }
    return database;
}

// Exit status 2 is kept apart from 1 so that a script does not take an unreadable database for an
// outage. Loading the targets can throw, which is reported as unreadable too.
int printStatus() {
    const auto database = openDatabaseForReading();
    if (!database) return kUnreadable;
    std::vector<Target> targets;
    try {
        targets = database->loadTargets();
    } catch (const std::exception& error) {
        printLine(stderr, trFormat("The database could not be read: %s.", error.what()));
        return kUnreadable;
    }
    const StatusReport report = statusReport(targets, database->latestResults(), database->openOutages());
    for (const std::string& line : report.lines) printLine(stdout, line);
    return report.anyInOutage ? kSomethingDown : kDone;
}

int printEvents(int sinceDays) {
    const auto database = openDatabaseForReading();
    if (!database) return kUnreadable;
    const std::int64_t now = std::time(nullptr);
    // Zero days means no limit, and the range then starts at the epoch. With 7 days it starts
    // 604800 seconds before now; the 64-bit factor keeps the product from overflowing an int.
    const std::int64_t since = sinceDays > 0 ? now - std::int64_t{sinceDays} * 86400 : 0;
    for (const std::string& line : eventLines(database->outageHistory(since, false, 0), now)) printLine(stdout, line);
    return kDone;
}

// A whole number of days from 1 up, or nothing.
std::optional<int> daysFrom(std::string_view text) {
    int days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    // Parsing must use up the whole text, so "7d" is refused although 7 was read. Empty text and
    // numbers too large for an int come back as errors, and "0" and "-3" fail the range check.
    if (error != std::errc() || end != text.data() + text.size() || days < 1 || days > kMaxSinceDays)
        return std::nullopt;
    return days;
}

int importFrom(const std::string& file, bool otherCopyRuns) {
    if (otherCopyRuns) {
        // The running copy keeps its own list and would not see the change.
        printLine(stderr, trFormat("Nothing was changed: %s.",
                                   tr("Skerrywatch is running; close it and import again").c_str()));
        return kOtherCopyRuns;
    }
    // Opened only after the check above, because opening also migrates the database, which must
    // not happen under a running copy.
    const auto database = openDatabase();
    std::string error;
    if (!readHostsFile(file, database, error)) {
        printLine(stderr, trFormat("Nothing was changed: %s.", error.c_str()));
        return kFailed;
    }
    printLine(stdout, trFormat("%zu hosts were read from %s.", targetCount(*database), file.c_str()));
    return kDone;
}

}  // namespace

// The program's own option must be the first argument; only --since, --verbose or a file name may
// follow it. If the first argument is not one of the program's own, the rest is left to the GUI
// toolkit, unless one of its own options turns up later, which is an error.
CommandLine parseCommandLine(int argc, const char* const argv[]) {
    CommandLine request;
    bool own = false;
    // Builds a new request, so nothing parsed before the problem reaches the caller.
    const auto invalid = [](std::string problem) {
        CommandLine refused;
        refused.action = CommandLine::Action::Invalid;
        refused.problem = std::move(problem);
        return refused;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--since" || argument.rfind("--since=", 0) == 0) {
            // The action is set by an earlier argument, so "--events --since 3" is accepted and
            // "--since 3 --events" is not.
            if (request.action != CommandLine::Action::Events) return invalid(tr("--since goes with --events"));
            std::string value;
            // Both "--since=3" and "--since 3" are taken. With nothing after it the value stays
            // empty, which daysFrom refuses.
            if (const auto equals = argument.find('='); equals != std::string_view::npos)
                value = std::string(argument.substr(equals + 1));
            else if (i + 1 < argc)
                value = argv[++i];
            const std::optional<int> days = daysFrom(value);
            if (!days) return invalid(trFormat("--since needs a number of days, not \"%s\"", value.c_str()));
            request.sinceDays = *days;
            continue;
        }
        if (argument == "--verbose") {
            if (request.action != CommandLine::Action::Headless) return invalid(tr("--verbose goes only with --headless"));
            request.verbose = true;
            continue;
        }
        // StartWindow stands for "not one of the program's own options" until a comparison below
        // matches.
        CommandLine::Action action = CommandLine::Action::StartWindow;
        if (argument == "--help" || argument == "-h") action = CommandLine::Action::Help;
        else if (argument == "--version") action = CommandLine::Action::Version;
        else if (argument == "--export" || argument.rfind("--export=", 0) == 0) action = CommandLine::Action::Export;
        else if (argument == "--import" || argument.rfind("--import=", 0) == 0) action = CommandLine::Action::Import;
        else if (argument == "--status") action = CommandLine::Action::Status;
        else if (argument == "--events") action = CommandLine::Action::Events;
        else if (argument == "--headless") action = CommandLine::Action::Headless;
        if (action == CommandLine::Action::StartWindow) {
            if (own) return invalid(trFormat("Unknown argument \"%s\"", argv[i]));
            continue;
        }
        // Tested before the position, so that "--status --events" is told to give only one option
        // rather than that an argument is unknown.
        if (own) return invalid(tr("Give only one of --export, --import, --status, --events, --help and --version"));
        // Getting here past the first place means the first argument was not recognised, so that
        // one is named: "--foo --status" complains about "--foo".
        if (i > 1) return invalid(trFormat("Unknown argument \"%s\"", argv[1]));
        own = true;
        request.action = action;
        if (action != CommandLine::Action::Export && action != CommandLine::Action::Import) continue;
        // Only the first equals sign separates, so "--export=a=b" names the file "a=b". This form
        // also allows a file name that starts with two dashes.
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            request.file = std::string(argument.substr(equals + 1));
        } else if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
            // An option after it is a forgotten file name, not a file called "--import".
            request.file = argv[++i];
        }
        // Catches "--export=" as well as "--export" with nothing usable after it.
        if (request.file.empty()) return invalid(trFormat("%s needs a file name", std::string(argument).c_str()));
    }
    return request;
}

// Returns nothing when the window is wanted, otherwise the exit status. The first parse comes
// before any set-up, so a window start finds the toolkit and the logger untouched.
std::optional<int> runWithoutWindow(int argc, char** argv) {
    if (parseCommandLine(argc, argv).action == CommandLine::Action::StartWindow) return std::nullopt;
    // The wx base library without the application object, which would open a display.
    wxApp::SetInitializerFunction(nullptr);
    // Lives until the function returns, so the base library stays up for every command below.
    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) {
        // Not translated, since no language has been applied yet.
        std::fprintf(stderr, "Skerrywatch could not start its base library.\n");
        return kFailed;
    }
    // The log file records what was done; the terminal shows only the outcome.
    const std::string logPath = logFilePath();
    ensureDirectory(logPath.substr(0, logPath.rfind('/')), 0700);
    Logger::instance().addSink(std::make_shared<FileLogger>(logPath));

    AppConfig settings;
    settings.load();
    applyLanguage(settings.language());

    // Read again now that its messages can be translated.
    const CommandLine request = parseCommandLine(argc, argv);
    switch (request.action) {
        case CommandLine::Action::Help:
            printHelp();
            return kDone;
        case CommandLine::Action::Version:
            printLine(stdout, std::string("Skerrywatch ") + SKERRYWATCH_VERSION);
            return kDone;
        case CommandLine::Action::Invalid:
            printLine(stderr, request.problem);
            printLine(stderr, tr("Try \"skerrywatch --help\"."));
            return kFailed;
        case CommandLine::Action::Status:
            return printStatus();
        case CommandLine::Action::Events:
            return printEvents(request.sinceDays);
        case CommandLine::Action::Headless:
            return headless::runHeadless(request.verbose);
        case CommandLine::Action::Export:
        case CommandLine::Action::Import:
            break;
        case CommandLine::Action::StartWindow:
            return kFailed;
    }
    // Of export and import, only the import is stopped by a running copy; an export does not ask
    // for the lock.
    if (request.action == CommandLine::Action::Export) return exportTo(request.file);
    // Held until the import ends, so that no window starts on the database meanwhile.
    const SingleInstanceGuard guard(kSingleInstanceLockName, instanceLockFilePath());
    return importFrom(request.file, guard.alreadyRunning());
}
