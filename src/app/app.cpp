#include "app/app.h"

#include <glib-unix.h>
#include <wx/msgdlg.h>

#include <csignal>
#include <utility>

#include "app/paths.h"
#include "app/single_instance_guard.h"
#include "config/app_config.h"
#include "i18n/languages.h"
#include "logging/console_logger.h"
#include "logging/file_logger.h"
#include "logging/logger.h"
#include "ui/main_frame.h"

App::~App() {
    instanceGuard_.reset();
    settings_.reset();
}

bool App::OnInit() {
    if (!wxApp::OnInit()) return false;

    setUpLogging();

    settings_ = std::make_shared<AppConfig>();
    settings_->load();
    applyLanguage(settings_->language());

    if (refuseSecondInstance()) return false;

    mainFrame_ = new ui::MainFrame(settings_);
    mainFrame_->Show();

    // A logout or `kill` ends the program as closing its window does; GLib runs the
    // callback on the interface thread's main loop.
    for (int signalNumber : {SIGTERM, SIGINT}) {
        g_unix_signal_add(signalNumber, [](gpointer) -> gboolean {
            wxGetApp().requestQuit();
            return G_SOURCE_CONTINUE;
        }, nullptr);
    }
    log(LogLevel::Info, "Skerrywatch started");
    return true;
}

int App::OnExit() {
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
    instanceGuard_ = std::make_unique<SingleInstanceGuard>(kSingleInstanceLockName);
    if (!instanceGuard_->alreadyRunning()) return false;
    log(LogLevel::Info, "single instance: another Skerrywatch already holds the lock - aborting startup");
    wxMessageBox("Skerrywatch is already running.", "Skerrywatch", wxOK | wxICON_INFORMATION);
    return true;
}

void App::requestQuit() {
    // A forced close cannot be vetoed, so the frame is gone after this.
    if (auto* frame = std::exchange(mainFrame_, nullptr)) frame->Close(true);
    else ExitMainLoop();
    // Window deletion happens at idle time; a signal brings no event that starts it.
    wxWakeUpIdle();
}
