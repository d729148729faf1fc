/*
 * Checks that failures to save, reported from several threads, reach the user as one message box,
 * and what its text says. report() may be called off the GUI thread; the box appears once the test
 * pumps events, and a recorder catches it.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>
#include <thread>
#include <vector>

#include "dialog_script.h"
#include "themed_gui_environment.h"
#include "ui/storage_warning.h"

namespace {

using themed_gui::pumpUntil;

TEST(StorageWarning, ReportsFromManyThreadsShowOneThemedWarningOverTheWindow) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Skerrywatch");
    ASSERT_TRUE(themed_gui::showAndWait(*frame));
    ui::StorageWarning warning([frame] { return frame; });
    dialog_script::MessageRecorder recorder;
    dialog_script::ModalGuard guard;

    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) writers.emplace_back([&warning] { warning.report("database or disk is full"); });
    // Joining before any event is pumped works only because report() returns without waiting for
    // the box, which this same thread has to show.
    for (std::thread& writer : writers) writer.join();
    ASSERT_TRUE(pumpUntil([&] { return !recorder.messages.empty(); }, 10000)) << "no warning";
    // Any further warning the reports queued has been shown and answered by then.
    themed_gui::waitForQueuedCalls(warning);
    // A different reason does not bring a second box either.
    warning.report("attempt to write a readonly database");
    themed_gui::waitForQueuedCalls(warning);

    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.titles.front(), "Skerrywatch");
    // rfind() with position 0 tests for a prefix. The recorded text has two spaces where
    // storageWarningText() puts two newlines.
    EXPECT_EQ(recorder.messages.front().rfind("Scan results cannot be saved: database or disk is full.  ", 0), 0u)
        << recorder.messages.front();
    EXPECT_NE(recorder.messages.front().find("Free some space on the disk or make the data folder writable"),
              std::string::npos);
    themed_gui::destroyAndWait(frame);
}

TEST(StorageWarning, NothingIsShownOnceTheWindowHasGone) {
    // With no window to show it over, the report is dropped without a box.
    ui::StorageWarning warning([] { return nullptr; });
    dialog_script::MessageRecorder recorder;
    warning.report("database or disk is full");
    themed_gui::waitForQueuedCalls(warning);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(StorageWarning, TextNamesTheReasonAndWhatToDo) {
    const std::string text = ui::storageWarningText("unable to open database file");
    EXPECT_EQ(text.rfind("Scan results cannot be saved: unable to open database file.\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("saving starts again by itself"), std::string::npos);
}

}  // namespace
