// A host list of 100,000 targets: how long the start takes to load it and build the
// window, how late the interface thread answers a posted event meanwhile and in the
// seconds after, and the same while Settings' import brings in a file of 100,000.
#include <stdlib.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "ui/main_frame.h"
#include "ui/main_window/hosts_exchange_commands.h"
#include "ui/main_window/sidebar.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kTargets = 100'000;

double millisecondsSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

std::vector<Target> manyTargets(int first) {
    std::vector<Target> targets;
    targets.reserve(kTargets);
    for (int i = first; i < first + kTargets; ++i) {
        Target target;
        target.hostname = "127." + std::to_string(1 + i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                          std::to_string(i % 256);
        // Fifty groups of 2,000 targets each.
        target.group = "group " + std::to_string(i % 50);
        target.description = "bench host " + std::to_string(i);
        target.enabled = false;
        target.services = {Service("Web", Protocol::TCP, 8080, false, 200)};
        targets.push_back(std::move(target));
    }
    return targets;
}

// Posts a stamped event every 10 ms from another thread and keeps the worst delay
// with which the interface thread ran it. The worst is shared with the posted events,
// which may still run after the prober has gone.
class EventProber {
public:
    // The thread reads stop_ and worst_ as soon as it starts, so thread_ has to stay the last
    // member: members are initialised in the order of their declaration.
    EventProber()
        : thread_([this] {
              while (!stop_) {
                  const auto posted = Steady::now();
                  wxTheApp->CallAfter([worst = worst_, posted] {
                      const long long late =
                          std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - posted).count();
                      long long seen = *worst;
                      // Raises the maximum without a lock. A failed exchange loads the current
                      // value into `seen`, so the loop ends either with `late` stored or with a
                      // larger value found there.
                      while (late > seen && !worst->compare_exchange_weak(seen, late)) {
                      }
                  });
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~EventProber() {
        // Order matters: the flag first, then the join, which can last as long as the thread's 10
        // ms sleep. Destroying a thread that is still joinable would end the process.
        stop_ = true;
        thread_.join();
    }
    // The worst delay so far, in milliseconds, and a new start.
    double takeWorst() { return worst_->exchange(0) / 1000.0; }

private:
    std::atomic<bool> stop_{false};
    std::shared_ptr<std::atomic<long long>> worst_ = std::make_shared<std::atomic<long long>>(0);
    std::thread thread_;
};

// Runs the interface by hand for about this long. The time is checked only between two Yields, so
// one slow handler can overrun it, and the 2 ms sleep can itself add about that much to a delay
// the prober notes.
void runLoopFor(int milliseconds) {
    const auto until = Steady::now() + std::chrono::milliseconds(milliseconds);
    while (Steady::now() < until) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Ends every modal message that opens (the import's result) with OK.
class MessageCloser : public wxTimer {
public:
    MessageCloser() { Start(50); }
    void Notify() override {
        // A modal dialog runs a loop of its own, in which this timer still fires. The import
        // therefore goes on without a user, but its measured time can include a wait of up to one
        // 50 ms tick per message. The dialog titled exactly "Import hosts and services" is left
        // open.
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal() && dialog->GetTitle().StartsWith("Import ") &&
                dialog->GetTitle() != "Import hosts and services")
                dialog->EndModal(wxID_OK);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The application object is set before wxEntryStart because no wxIMPLEMENT_APP here tells
    // wxWidgets how to create one.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "host_list_bench: no display (run it under scripts/with-xvfb)\n");
        return 1;
    }
    // Declared outside the block so that the result outlives it, while the event loop, registry
    // and database inside are destroyed before wxEntryCleanup.
    int status = 0;
    {
        appearance::ThemeRegistry themes;
        // A writable array, since mkdtemp puts the generated name in place of the X's.
        char folderPattern[] = "/tmp/skerrywatch-bench-XXXXXX";
        if (!::mkdtemp(folderPattern)) return 1;
        const std::string folder = folderPattern;
        const std::string databasePath = folder + "/skerrywatch.db";
        const std::string filePath = folder + "/hosts.json";
        {
            // A separate instance fills the database and is gone at the end of this block, before
            // the measured part opens the same path.
            DatabaseManager database;
            std::string error;
            if (!database.open(databasePath) || !database.migrate() ||
                database.replaceTargetsAndCatalogue({Service("Web", Protocol::TCP, 8080, false, 200)}, manyTargets(0),
                                                    error) != DatabaseManager::Replacement::Done) {
                std::fprintf(stderr, "host_list_bench: the database could not be filled: %s\n", error.c_str());
                return 1;
            }
            nlohmann::json file = {{"application", "Skerrywatch"}, {"formatVersion", 1}};
            file["services"] = nlohmann::json::array({Service("Web", Protocol::TCP, 8080, false, 200).toJson()});
            file["targets"] = nlohmann::json::array();
            // The imported list starts where the stored one stops, so no host is in both and the
            // check at the end can tell the two lists apart.
            for (const Target& target : manyTargets(kTargets)) file["targets"].push_back(target.toJson());
            // The stream is a temporary: it is flushed and closed at the end of this statement, so
            // the file is complete before the import reads it.
            std::ofstream(filePath) << file.dump(2) << '\n';
        }

        wxGUIEventLoop loop;
        // The application's OnRun is never called here, so this loop is made the active one by
        // hand, for Yield to work on. The activator puts the previous one back when it goes out of
        // scope.
        wxEventLoopActivator active(&loop);
        SystemClock clock;
        auto config = std::make_shared<AppConfig>(folder + "/skerrywatch.conf");
        auto database = std::make_shared<DatabaseManager>();
        database->open(databasePath);
        TargetRegistry registry;
        ui::MainFrame* frame = nullptr;
        {
            // Started before the load, so that events are already waiting while the interface
            // thread is busy with it.
            EventProber prober;
            const auto loadStart = Steady::now();
            registry.load(database);
            const double loadMs = millisecondsSince(loadStart);
            const auto buildStart = Steady::now();
            frame = new ui::MainFrame(config, database, registry, clock);
            frame->Show();
            const double buildMs = millisecondsSince(buildStart);
            // Events posted during the load and the build get their turn here at the latest; only
            // then have their delays reached the prober.
            runLoopFor(100);
            // Taking the value also resets it, so the later figure covers the 3 seconds that
            // follow and not the start.
            const double startWorst = prober.takeWorst();
            runLoopFor(3000);
            std::printf("start_registry_load_100k: %.0f ms\n", loadMs);
            std::printf("start_window_build_100k: %.0f ms\n", buildMs);
            std::printf("start_worst_event_delay_100k: %.0f ms\n", startWorst);
            std::printf("after_start_worst_event_delay_100k: %.1f ms\n", prober.takeWorst());
            // What an import costs the interface thread at its end: the window takes the
            // new list over.
            const auto reloadStart = Steady::now();
            frame->sidebar().reloadTargets(0);
            std::printf("host_list_reload_100k: %.0f ms\n", millisecondsSince(reloadStart));
        }
        {
            MessageCloser closer;
            EventProber prober;
            const auto importStart = Steady::now();
            frame->exchange().importHostsFrom(wxString::FromUTF8(filePath));
            const double importMs = millisecondsSince(importStart);
            // Lets events still queued at the end of the import run and be counted before the
            // worst is taken.
            runLoopFor(200);
            std::printf("settings_import_100k_duration: %.0f ms\n", importMs);
            std::printf("settings_import_worst_event_delay_100k: %.1f ms\n", prober.takeWorst());
            std::printf("settings_import_hosts_after: %zu hosts\n", registry.targets().size());
            if (registry.targets().size() != static_cast<std::size_t>(kTargets) ||
                registry.targets().front().hostname.rfind("127.2.", 0) != 0)
                status = 1;
        }
        // Destroy only schedules the deletion of a top-level window. The loop has to run once more
        // to carry it out while the registry and the clock handed to the frame still exist.
        frame->Destroy();
        runLoopFor(100);
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a folder that
        // can't be removed leaves the bench's result as it is.
        std::filesystem::remove_all(folder, ignored);
    }
    wxEntryCleanup();
    return status;
}
