#include "app/app.h"

#include <glib-unix.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>

#include <utility>

#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "base/open_file_limit.h"
#include "base/paths.h"
#include "config/app_config.h"
#include "i18n/languages.h"
#include "instance/single_instance_guard.h"
#include "logging/console_logger.h"
#include "logging/file_logger.h"
#include "logging/logger.h"
#include "metrics/metrics_endpoint.h"
#include "metrics/scheduler_sources.h"
#include "storage/database_manager.h"
#include "storage/monitor_database.h"
#include "storage/target_registry.h"
#include "ui/main_frame.h"
#include "ui/message_dialog.h"
#include "ui/storage_warning.h"

App::~App() {
    quitSignals_.reset();
    historyUpkeep_.reset();
    if (metrics_) metrics_->stop();
    scheduler_.reset();
    metrics_.reset();
    database_.reset();
    instanceGuard_.reset();
    settings_.reset();
}

App::App() {
    // A logout, a closed terminal or `kill` ends the program as closing its window does.
    // Installed before anything else, so that a signal during start-up cannot end the
    // program outright; GLib runs the quit on the interface thread once a loop runs.
    quitSignals_ = std::make_unique<QuitSignals>(
        [] {
            g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer) -> gboolean {
                wxGetApp().requestQuit();
                return G_SOURCE_REMOVE;
            }, nullptr, nullptr);
        },
        [this](int signalNumber) { endNow(signalNumber); }, kQuitPatience);
}

bool App::OnInit() {
    if (!wxApp::OnInit()) return false;

    setUpLogging();
    raiseOpenFileLimit();

    settings_ = std::make_shared<AppConfig>();
    settings_->load();
    applyLanguage(settings_->language());

    appearance::setUpFonts();
    // The new registry is installed before the old one, if any, goes.
    themeRegistry_ = std::make_unique<appearance::ThemeRegistry>();
    appearance::applyAppearanceSettings(settings_->theme(), settings_->saturation(), settings_->bloom(),
                                        settings_->boldBorders());

    if (refuseSecondInstance()) return false;

    // Shown once the main loop runs, over the main window.
    storageWarning_ = std::make_unique<ui::StorageWarning>([this] { return mainFrame_.get(); });
    openDatabase();

    mainFrame_ = new ui::MainFrame(settings_, database_);
    mainFrame_->Show();

    scanEventSink_ = std::make_unique<ui::ScanEventSink>(mainFrame_.get());
    scheduler_ = std::make_unique<ScanScheduler>(settings_, database_, scanEventSink_.get());
    mainFrame_->setScheduler(scheduler_.get());
    metrics_ = metrics::attachEndpoint(*settings_, *scheduler_, *targetRegistry_);
    mainFrame_->setMetrics(metrics_.get());
    scheduler_->start();
    if (database_ && database_->isOpen()) {
        historyUpkeep_ = std::make_unique<HistoryUpkeep>(database_, databasePath(), systemClock(), HistoryUpkeep::Pace{});
        historyUpkeep_->setHistoryDays(settings_->historyDays());
        mainFrame_->setHistoryUpkeep(historyUpkeep_.get());
        historyUpkeep_->start();
    }
    metrics_->apply();

    log(LogLevel::Info, "Skerrywatch started");
    if (quitRequested_) finishQuit();
    return true;
}

int App::OnExit() {
    // Scrapes read the scheduler's figures, so the endpoint stops first; its figures
    // stay until the workers, which feed them, have ended.
    if (metrics_) metrics_->stop();
    // The workers write results; they must all have ended before the connection closes.
    if (historyUpkeep_) historyUpkeep_->stop();
    if (scheduler_) {
        scheduler_->stop();
        scheduler_.reset();
    }
    if (database_) {
        database_->setSaveFailureHandler(nullptr);
        database_->close();
    }
    {
        std::lock_guard lock(databaseForEndMutex_);
        databaseForEnd_.reset();
    }
    metrics_.reset();
    log(LogLevel::Info, "Skerrywatch stopped");
    return wxApp::OnExit();
}

void App::setUpLogging() {
    Logger::instance().addSink(std::make_shared<ConsoleLogger>(true));
    const std::string path = logFilePath();
    ensureDirectory(path.substr(0, path.rfind('/')), 0700);
    Logger::instance().addSink(std::make_shared<FileLogger>(path));
}

bool App::refuseSecondInstance() {
    instanceGuard_ = std::make_unique<SingleInstanceGuard>(kSingleInstanceLockName, instanceLockFilePath());
    if (!instanceGuard_->alreadyRunning()) return false;
    log(LogLevel::Info, "single instance: another Skerrywatch already holds the lock - aborting startup");
    ui::showInfo(nullptr, "Skerrywatch", "Skerrywatch is already running.");
    return true;
}

std::string App::databasePath() { return userDataDirectory() + "/skerrywatch.db"; }

void App::openDatabase() {
    targetRegistry_ = &TargetRegistry::instance();
    database_ = openMonitorDatabase(*targetRegistry_, [warning = storageWarning_.get()](const std::string& reason) {
        warning->report(reason);
    });
    std::lock_guard lock(databaseForEndMutex_);
    databaseForEnd_ = database_;
}

void App::requestQuit() {
    quitSignals_->acted();
    quitRequested_ = true;
    finishQuit();
}

void App::finishQuit() {
    // A dialog lives on the stack of the code that shows it, so the frame may go only
    // once every modal loop has returned: end them, and come back after they have.
    if (endModalLoops()) {
        CallAfter([this] { finishQuit(); });
        wxWakeUpIdle();
        return;
    }
    // A forced close cannot be vetoed, so the frame is gone after this.
    if (ui::MainFrame* frame = mainFrame_.get()) {
        mainFrame_ = nullptr;
        frame->Close(true);
    }
    else ExitMainLoop();
    // Window deletion happens at idle time; a signal brings no event that starts it.
    wxWakeUpIdle();
}

void App::endNow(int signalNumber) {
    // Called on the signal thread while the interface thread may be stuck anywhere:
    // only the database is closed, as far as its lock allows, and the process ends.
    std::shared_ptr<DatabaseManager> database;
    {
        std::lock_guard lock(databaseForEndMutex_);
        database = databaseForEnd_;
    }
    endMonitorNow(database, signalNumber, kCloseAtEndPatience);
}

bool App::endModalLoops() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    }
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return active && active != GetMainLoop();
}
