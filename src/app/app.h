#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "base/quit_signals.h"
#include "metrics/metrics_endpoint.h"
#include "appearance/theme_registry.h"
#include "instance/single_instance_guard.h"
#include "retention/history_upkeep.h"
#include "scheduling/scan_scheduler.h"
#include "ui/main_frame.h"
#include "ui/scan_event_sink.h"
#include "ui/storage_warning.h"

class AppConfig;
class DatabaseManager;
class TargetRegistry;

class App : public wxApp {
public:
    App();
    ~App() override;
    bool OnInit() override;
    int OnExit() override;

private:
    void setUpLogging();
    bool refuseSecondInstance();
    void openDatabase();
    static std::string databasePath();
    void requestQuit();
    void finishQuit();
    // Ends the process at once, with the database closed as far as it can be.
    [[noreturn]] void endNow(int signalNumber);
    // Ends every open modal dialog; true while a modal loop is still running.
    bool endModalLoops();

    // How long a quit asked for by a signal may wait for the interface thread, and how
    // long the end that follows waits for the database.
    static constexpr std::chrono::milliseconds kQuitPatience{10000};
    static constexpr std::chrono::milliseconds kCloseAtEndPatience{500};

    std::unique_ptr<QuitSignals> quitSignals_;
    std::unique_ptr<appearance::ThemeRegistry> themeRegistry_;
    std::unique_ptr<SingleInstanceGuard> instanceGuard_;
    std::shared_ptr<AppConfig> settings_;
    std::shared_ptr<DatabaseManager> database_;
    // The same database for the signal thread, which must not touch `database_`.
    std::mutex databaseForEndMutex_;
    std::shared_ptr<DatabaseManager> databaseForEnd_;
    TargetRegistry* targetRegistry_ = nullptr;
    // Weak: the toolkit destroys the frame when the user closes it.
    wxWeakRef<ui::MainFrame> mainFrame_;
    bool quitRequested_ = false;
    // Declared before the scheduler, whose workers post to it, so that it goes last.
    std::unique_ptr<ui::ScanEventSink> scanEventSink_;
    std::unique_ptr<ScanScheduler> scheduler_;
    // Shares the database with the scheduler; stopped before it closes.
    std::unique_ptr<HistoryUpkeep> historyUpkeep_;
    std::unique_ptr<ui::StorageWarning> storageWarning_;
    std::unique_ptr<metrics::MetricsEndpoint> metrics_;
};

wxDECLARE_APP(App);
