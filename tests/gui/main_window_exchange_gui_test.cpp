#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "config/app_config.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/host_list_panel.h"
#include "ui/main_frame.h"
#include "ui/main_window/hosts_exchange_commands.h"
#include "ui/main_window/sidebar.h"

namespace {

using themed_gui::pump;

// Answers every modal dialog that opens and notes its title and message: the
// program's own from inside their modal loop, the toolkit's file dialogs before they
// show (their native window is not one of the toolkit's). `answer` picks the reply;
// it may change the dialog first.
class DialogAnswerer : public wxTimer, public wxModalDialogHook {
public:
    struct Seen {
        std::string title;
        std::string message;
    };
    explicit DialogAnswerer(std::function<int(wxDialog&)> answer) : answer_(std::move(answer)) {
        Register();
        Start(20);
    }
    ~DialogAnswerer() override { Unregister(); }

    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal()) continue;
            Seen seen{dialog->GetTitle().utf8_string(), {}};
            for (wxWindow* child : dialog->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child)) seen.message = text->GetLabelText().utf8_string();
            std::replace(seen.message.begin(), seen.message.end(), '\n', ' ');
            seen_.push_back(seen);
            dialog->EndModal(answer_(*dialog));
            return;
        }
    }
    const std::vector<Seen>& seen() const { return seen_; }
    std::vector<std::string> titles() const {
        std::vector<std::string> all;
        for (const Seen& s : seen_) all.push_back(s.title);
        return all;
    }

private:
    int Enter(wxDialog* dialog) override {
        if (!dynamic_cast<wxFileDialog*>(dialog)) return wxID_NONE;
        seen_.push_back({static_cast<wxFileDialog*>(dialog)->GetMessage().utf8_string(), {}});
        return answer_(*dialog);
    }
    void Exit(wxDialog*) override {}

    std::function<int(wxDialog&)> answer_;
    std::vector<Seen> seen_;
};

int confirm(wxDialog& dialog) { return dynamic_cast<wxFileDialog*>(&dialog) ? wxID_CANCEL : wxID_YES; }

Target target(const std::string& hostname) {
    Target t;
    t.hostname = hostname;
    t.services = {Service("Web", Protocol::HTTP, 8080, false, 200)};
    return t;
}

class MainWindowExchange : public ::testing::Test {
protected:
    void SetUp() override {
        config = std::make_shared<AppConfig>((home.path() / "skerrywatch.conf").string());
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open((home.path() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->migrate());
        registry.load(database);
        registry.addCatalogueService(Service("Web", Protocol::HTTP, 8080, false, 200));
        registry.addTarget(target("127.0.0.2"));
        registry.addTarget(target("127.0.0.3"));
        frame = new ui::MainFrame(config, database, registry, clock);
        frame->Show();
        pump(100);
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        pump(50);
    }
    std::string path(const std::string& name) const { return (home.path() / name).string(); }
    std::vector<std::string> shownHostnames() const {
        std::vector<std::string> names;
        for (const Target& t : frame->sidebar().targets()) names.push_back(t.hostname);
        return names;
    }

    testsupport::TempDir home;
    SystemClock clock;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    ui::MainFrame* frame = nullptr;
};

TEST_F(MainWindowExchange, ImportReplacesTheListShownAndSaysHowManyHostsWereRead) {
    {
        std::ofstream out(path("hosts.json"));
        out << R"({"application": "Skerrywatch", "formatVersion": 1, "targets": [
            {"hostname": "127.0.0.9", "services": [{"name": "Web", "protocol": "HTTP", "port": 8080}],
             "httpProbeOverrides": {"Web": {"expectedStatus": 204}}},
            {"hostname": "127.0.0.8", "group": "lab"}]})";
    }
    DialogAnswerer answers([](wxDialog&) { return wxID_OK; });
    frame->exchange().importHostsFrom(wxString::FromUTF8(path("hosts.json")));
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].title, "Import complete");
    EXPECT_EQ(answers.seen()[0].message, "2 hosts were read from hosts.json.");
    EXPECT_EQ(shownHostnames(), (std::vector<std::string>{"127.0.0.9", "127.0.0.8"}));
    EXPECT_EQ(frame->sidebar().selectedTarget(), 0u);
    EXPECT_EQ(frame->sidebar().hostList()->selectedIndex(), 0u);
    EXPECT_EQ(expectedStatusFor(frame->sidebar().targets()[0], frame->sidebar().targets()[0].services[0]), 204);
    EXPECT_TRUE(registry.catalogue().empty()) << "the file's catalogue, which is empty, replaced the old one";
}

TEST_F(MainWindowExchange, AFailedImportKeepsTheListAndSaysWhy) {
    {
        std::ofstream out(path("damaged.json"));
        out << R"({"application": "Skerrywatch", "targets": [{"hostname": "127.0.0.9"}, {"hostname": ""}]})";
    }
    DialogAnswerer answers([](wxDialog&) { return wxID_OK; });
    frame->exchange().importHostsFrom(wxString::FromUTF8(path("damaged.json")));
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].title, "Import failed");
    EXPECT_EQ(answers.seen()[0].message, "Nothing was changed: the file is damaged: A target has an empty hostname.");
    EXPECT_EQ(shownHostnames(), (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
    EXPECT_EQ(database->loadTargets().size(), 2u);
    EXPECT_EQ(registry.catalogue().size(), 1u);
}

TEST_F(MainWindowExchange, ExportSaysWhereTheHostsWentOrWhyNot) {
    DialogAnswerer answers([](wxDialog&) { return wxID_OK; });
    frame->exchange().exportHostsTo(wxString::FromUTF8(path("copy.json")));
    frame->exchange().exportHostsTo(wxString::FromUTF8(path("missing/copy.json")));
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[0].title, "Export complete");
    EXPECT_EQ(answers.seen()[0].message, "2 hosts and the service catalogue were written to copy.json.");
    EXPECT_NE(testsupport::readFile(path("copy.json")).find("\"127.0.0.3\""), std::string::npos);
    EXPECT_EQ(answers.seen()[1].title, "Export failed");
    EXPECT_EQ(answers.seen()[1].message, "The file could not be written: No such file or directory.");
}

TEST_F(MainWindowExchange, TheCommandsAskFirstAndStopQuietlyWhenCancelled) {
    {
        DialogAnswerer no([](wxDialog&) { return wxID_NO; });
        frame->exchange().onImport();
        EXPECT_EQ(no.titles(), std::vector<std::string>{"Import hosts and services"}) << "No shows no file dialog";
    }
    {
        DialogAnswerer yesThenCancel(confirm);
        frame->exchange().onImport();
        EXPECT_EQ(yesThenCancel.titles(),
                  (std::vector<std::string>{"Import hosts and services", "Import hosts and services"}));
    }
    {
        DialogAnswerer cancel([](wxDialog& dialog) {
            if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) {
                EXPECT_EQ(files->GetWildcard(), "Skerrywatch data (*.json)|*.json");
                EXPECT_EQ(files->GetFilename(), "skerrywatch.json");
                EXPECT_TRUE(files->HasFlag(wxFD_OVERWRITE_PROMPT));
            }
            return wxID_CANCEL;
        });
        frame->exchange().onExport();
        EXPECT_EQ(cancel.titles(), std::vector<std::string>{"Export hosts and services"}) << "no message follows";
    }
    EXPECT_EQ(shownHostnames(), (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
}

}  // namespace
