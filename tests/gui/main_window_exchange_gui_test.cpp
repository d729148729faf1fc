/*
 * Drives the main window's import and export of hosts against a real database and real files in a
 * temporary directory, then checks what the user is told and what has changed. The commands block
 * in modal dialogs, so a test first puts a dialog answerer on its stack, then calls the command,
 * and reads the answerer's record once the call has returned. Changes are looked for in the
 * sidebar, the database and the registry. The import's progress dialog is watched but not
 * answered, so a running import goes on unless the test's own callback stops it.
 */
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <fstream>
#include <functional>
#include <regex>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "config/app_config.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/controls/themed_button.h"
#include "ui/host_list_panel.h"
#include "ui/import_progress_dialog.h"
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
    // A file dialog leaves `message` empty, and its `title` holds the text from GetMessage().
    struct Seen {
        std::string title;
        std::string message;
    };
    // `watchImport` sees the import's progress dialog at each tick while it is shown;
    // that dialog ends itself.
    explicit DialogAnswerer(std::function<int(wxDialog&)> answer,
                            std::function<void(ui::ImportProgressDialog&)> watchImport = {})
        : answer_(std::move(answer)), watchImport_(std::move(watchImport)) {
        // Puts the hook in the toolkit's list, so that Enter() is called for each modal dialog
        // about to open. The destructor must take it out again, or the toolkit would call a dead
        // object.
        Register();
        // Ticks every 20 ms. The modal loop dispatches timer events, which is how Notify() gets to
        // run while the command under test is still blocked.
        Start(20);
    }
    ~DialogAnswerer() override { Unregister(); }

    // Handles at most one dialog per tick and then returns, because ending a dialog can change the
    // window list being walked. A dialog that opens next is met by a later tick.
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal()) continue;
            // The progress dialog is tested for before the general case, so it gets no answer and
            // no entry in seen(). Tests can therefore expect exactly one entry for an import that
            // ends with a message.
            if (auto* progress = dynamic_cast<ui::ImportProgressDialog*>(dialog)) {
                ++progressTicks_;
                if (watchImport_) watchImport_(*progress);
                return;
            }
            Seen seen{dialog->GetTitle().utf8_string(), {}};
            // Looks at direct children only, and the last static text wins if there are several.
            for (wxWindow* child : dialog->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child)) seen.message = text->GetLabelText().utf8_string();
            // A message may be broken over lines, so the breaks become spaces and tests can
            // compare it as one sentence.
            std::replace(seen.message.begin(), seen.message.end(), '\n', ' ');
            // Noted before the answer is asked for, since `answer_` may change the dialog.
            seen_.push_back(seen);
            dialog->EndModal(answer_(*dialog));
            return;
        }
    }
    const std::vector<Seen>& seen() const { return seen_; }
    // Ticks of this timer run while the import's progress dialog was up.
    int progressTicks() const { return progressTicks_; }
    std::vector<std::string> titles() const {
        std::vector<std::string> all;
        for (const Seen& s : seen_) all.push_back(s.title);
        return all;
    }

private:
    // wxID_NONE lets a dialog open as usual, and Notify() then deals with it. Any other value
    // becomes the result of ShowModal() without the dialog being shown, so a file dialog is
    // answered here and not by the timer.
    int Enter(wxDialog* dialog) override {
        if (!dynamic_cast<wxFileDialog*>(dialog)) return wxID_NONE;
        seen_.push_back({static_cast<wxFileDialog*>(dialog)->GetMessage().utf8_string(), {}});
        return answer_(*dialog);
    }
    void Exit(wxDialog*) override {}

    std::function<int(wxDialog&)> answer_;
    std::function<void(ui::ImportProgressDialog&)> watchImport_;
    std::vector<Seen> seen_;
    int progressTicks_ = 0;
};

// A file of `count` loopback hosts, large enough that the import takes a while.
void writeManyHosts(const std::string& path, int count) {
    // The stream closes when the function returns, so the whole file is on disk before a test
    // imports it.
    std::ofstream out(path);
    out << R"({"application": "Skerrywatch", "formatVersion": 1, "services": [)"
        << R"({"name": "Web", "protocol": "HTTP", "port": 8080}], "targets": [)";
    for (int i = 0; i < count; ++i) {
        out << (i ? ",\n" : "") << R"({"hostname": "127.)" << 10 + i / 65536 << '.' << i / 256 % 256 << '.' << i % 256
            << R"(", "group": "lab )" << i % 40 << R"(", "services": [{"name": "Web", "protocol": "HTTP", "port": 8080}]})";
    }
    out << "]}\n";
}

// Says Yes to a question but cancels a file dialog, which takes a command past its question and no
// further.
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
        // The registry gets its database before hosts are added, and the tests later find those
        // hosts in the database too. The window is made last, so it opens with both hosts in its
        // list.
        registry.load(database);
        registry.addCatalogueService(Service("Web", Protocol::HTTP, 8080, false, 200));
        registry.addTarget(target("127.0.0.2"));
        registry.addTarget(target("127.0.0.3"));
        frame = new ui::MainFrame(config, database, registry, clock);
        frame->Show();
        pump(100);
    }
    void TearDown() override {
        // The pointer is still null if an assertion in SetUp failed, as TearDown runs even then.
        // Destroy() only schedules the deletion, so the loop is pumped to let it happen while the
        // members the window refers to are still alive.
        if (frame) frame->Destroy();
        pump(50);
    }
    std::string path(const std::string& name) const { return (home.path() / name).string(); }
    std::vector<std::string> shownHostnames() const {
        std::vector<std::string> names;
        for (const Target& t : frame->sidebar().targets()) names.push_back(t.hostname);
        return names;
    }

    // Declared first and so destroyed last, after the fixture has let go of the settings and the
    // database, whose files lie in this directory.
    testsupport::TempDir home;
    SystemClock clock;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    ui::MainFrame* frame = nullptr;
};

// The file has its own two hosts and no service catalogue. Neither old host may survive, the new
// ones keep the file's order, and the selection goes to the first of them.
TEST_F(MainWindowExchange, ImportReplacesTheListShownAndSaysHowManyHostsWereRead) {
    {
        // The inner block closes the stream, and so flushes the file, before the import reads it.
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
    // The override for "Web" in the file has to win over the expected status of the service
    // itself.
    EXPECT_EQ(expectedStatusFor(frame->sidebar().targets()[0], frame->sidebar().targets()[0].services[0]), 204);
    EXPECT_TRUE(registry.catalogue().empty()) << "the file's catalogue, which is empty, replaced the old one";
}

// The first host in the file is valid and only the second is not, so this shows that one bad entry
// rejects the whole file and nothing is taken over in part.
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
    // The directory "missing" does not exist in the fresh temporary home, so the file cannot be
    // opened for writing.
    frame->exchange().exportHostsTo(wxString::FromUTF8(path("missing/copy.json")));
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[0].title, "Export complete");
    EXPECT_EQ(answers.seen()[0].message, "2 hosts and the service catalogue were written to copy.json.");
    EXPECT_NE(testsupport::readFile(path("copy.json")).find("\"127.0.0.3\""), std::string::npos);
    EXPECT_EQ(answers.seen()[1].title, "Export failed");
    EXPECT_EQ(answers.seen()[1].message, "The file could not be written: No such file or directory.");
}

// Each block ends its answerer before the next begins, so no two of them compete for the same
// dialog.
TEST_F(MainWindowExchange, TheCommandsAskFirstAndStopQuietlyWhenCancelled) {
    {
        DialogAnswerer no([](wxDialog&) { return wxID_NO; });
        frame->exchange().onImport();
        EXPECT_EQ(no.titles(), std::vector<std::string>{"Import hosts and services"}) << "No shows no file dialog";
    }
    {
        DialogAnswerer yesThenCancel(confirm);
        frame->exchange().onImport();
        // The question and the file dialog carry the same text, so two equal entries mean that
        // both were reached.
        EXPECT_EQ(yesThenCancel.titles(),
                  (std::vector<std::string>{"Import hosts and services", "Import hosts and services"}));
    }
    {
        // Export opens its file dialog without a question first. These checks run inside Enter(),
        // where the dialog is already set up but not yet shown.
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

TEST_F(MainWindowExchange, ALargeImportRunsWhileTheWindowAnswersAndSaysHowFarItHasCome) {
    constexpr int kHosts = 40000;
    writeManyHosts(path("many.json"), kHosts);
    std::vector<std::string> stages;
    DialogAnswerer answers([](wxDialog&) { return wxID_OK; },
                           [&](ui::ImportProgressDialog& progress) {
                               const std::string text = progress.stageText().utf8_string();
                               // Ticks come faster than the text need change, so only a text that
                               // differs from the last one is kept.
                               if (stages.empty() || stages.back() != text) stages.push_back(text);
                           });
    frame->exchange().importHostsFrom(wxString::FromUTF8(path("many.json")));
    EXPECT_GT(answers.progressTicks(), 0) << "the window's timers ran while the import was under way";
    // Both literals form one pattern, and the bar that ends the first joins them. Any text must
    // match in full, but no stage is required to appear, since a short one can pass between two
    // ticks.
    const std::regex stage(R"(Reading many\.json\.\.\.|Checking the hosts: \d+ of 40000|)"
                           R"(Storing the hosts: \d+ of 40000|Loading the imported hosts\.\.\.)");
    for (const std::string& text : stages) EXPECT_TRUE(std::regex_match(text, stage)) << text;
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].title, "Import complete");
    EXPECT_EQ(answers.seen()[0].message, "40000 hosts were read from many.json.");
    ASSERT_EQ(frame->sidebar().targets().size(), static_cast<std::size_t>(kHosts));
    EXPECT_EQ(frame->sidebar().targets()[0].hostname, "127.10.0.0");
    EXPECT_EQ(database->loadTargets().size(), static_cast<std::size_t>(kHosts));
}

// Cancel, and whatever else ends the dialog early: a quit ends every modal loop this
// way, and Escape and the close box do too.
TEST_F(MainWindowExchange, AnImportStoppedWhileItRunsChangesNothingAndSaysNothing) {
    writeManyHosts(path("many.json"), 40000);
    // The first way goes through the button's own handler, the second ends the dialog without
    // touching the button. Both must leave the same result.
    const struct {
        const char* how;
        std::function<void(ui::ImportProgressDialog&)> stop;
    } stoppers[] = {
        {"the Cancel button", [](ui::ImportProgressDialog& dialog) { dialog.cancelButton()->click(); }},
        {"the dialog ended from outside", [](ui::ImportProgressDialog& dialog) { dialog.EndModal(wxID_CANCEL); }},
    };
    // Both rounds use the same file and window. The checks that end a round also establish the
    // two-host state that the next one starts from.
    for (const auto& stopper : stoppers) {
        SCOPED_TRACE(stopper.how);
        bool stopped = false;
        std::string stoppedAt;
        std::vector<std::string> afterwards;
        DialogAnswerer answers([](wxDialog&) { return wxID_OK; },
                               [&](ui::ImportProgressDialog& progress) {
                                   const std::string text = progress.stageText().utf8_string();
                                   // Later ticks may still see the dialog while the import winds
                                   // down. They only record and check, so the stop is made once.
                                   // If there are none, `afterwards` stays empty and its loop
                                   // checks nothing.
                                   if (stopped) {
                                       afterwards.push_back(text);
                                       EXPECT_FALSE(progress.cancelButton()->IsEnabled());
                                       return;
                                   }
                                   // Well before the new hosts could be committed.
                                   if (text.rfind("Reading", 0) != 0 && text.rfind("Checking", 0) != 0) return;
                                   stoppedAt = text;
                                   stopper.stop(progress);
                                   stopped = true;
                               });
        frame->exchange().importHostsFrom(wxString::FromUTF8(path("many.json")));
        ASSERT_TRUE(stopped) << "the progress dialog was never seen while reading or checking";
        for (const std::string& text : afterwards) EXPECT_EQ(text, "Cancelling...") << "stopped at " << stoppedAt;
        EXPECT_TRUE(answers.seen().empty()) << "no message follows a cancelled import";
        EXPECT_EQ(shownHostnames(), (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
        EXPECT_EQ(database->loadTargets().size(), 2u);
        // Window, database and registry are each checked, so a cancelled import cannot pass by
        // restoring only what is shown.
        EXPECT_EQ(registry.targets().size(), 2u);
        EXPECT_EQ(registry.catalogue().size(), 1u);
    }
}

}  // namespace
