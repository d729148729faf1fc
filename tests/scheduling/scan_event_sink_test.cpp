/*
 * Checks that a scan sink turns calls made on a worker thread into wx events that reach a frame
 * once the pending queue is processed, and that the sink detaches when its frame goes away. A
 * global environment starts one wxApp for the whole run, since frames and event delivery need it.
 * No main loop runs, so the tests drain the queue themselves.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <thread>

#include "ui/scan_event_sink.h"

namespace {

struct WxSession : ::testing::Environment {
    void SetUp() override {
        static int argc = 1;
        static char name[] = "scan_event_sink_tests";
        static char* argv[] = {name, nullptr};
        // The instance has to be in place before wxEntryStart, which then uses it; wxEntryCleanup
        // deletes it, so nothing here does.
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }
    void TearDown() override { wxEntryCleanup(); }
};
const auto* const session = ::testing::AddGlobalTestEnvironment(new WxSession);

// Delivers what is queued, as the main loop would.
void deliverQueuedEvents() { wxTheApp->ProcessPendingEvents(); }

TEST(ScanEventSink, QueuesEachNotificationAsItsEventFromAnyThread) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "sink");
    std::vector<wxEventType> received;
    const auto record = [&](wxCommandEvent& event) {
        EXPECT_EQ(event.GetId(), 0);
        received.push_back(event.GetEventType());
    };
    frame->Bind(ui::EVT_SCAN_PASS_STARTED, record);
    frame->Bind(ui::EVT_SCAN_RESULTS_READY, record);
    frame->Bind(ui::EVT_SCAN_PASS_COMPLETE, record);
    frame->Bind(ui::EVT_SCANNING_PAUSED, record);
    frame->Bind(ui::EVT_SCANNING_RESUMED, record);

    ui::ScanEventSink sink(frame);
    std::thread worker([&] {
        sink.passStarted();
        sink.resultsReady();
        sink.passComplete();
        sink.scanningPaused(true);
        sink.scanningPaused(false);
    });
    // The join proves all five calls were made and lets this thread read the vector without a
    // lock.
    worker.join();
    EXPECT_TRUE(received.empty());  // queued, not delivered on the worker
    deliverQueuedEvents();
    EXPECT_EQ(received, (std::vector<wxEventType>{ui::EVT_SCAN_PASS_STARTED, ui::EVT_SCAN_RESULTS_READY,
                                                  ui::EVT_SCAN_PASS_COMPLETE, ui::EVT_SCANNING_PAUSED,
                                                  ui::EVT_SCANNING_RESUMED}));
    // Destroy only marks a top-level window for deletion; the idle pass then deletes it, while the
    // app still exists.
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

TEST(ScanEventSink, LetsGoOfItsWindowWhenTheWindowIsDestroyed) {
    for (const bool delayed : {false, true}) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "sink");
        ui::ScanEventSink sink(frame);
        ASSERT_TRUE(sink.attached());
        if (delayed) {
            frame->Destroy();
            wxTheApp->ProcessIdle();
        } else {
            delete frame;
        }
        EXPECT_FALSE(sink.attached()) << (delayed ? "Destroy" : "delete");
        // Posting after the window is gone reaches nobody.
        sink.resultsReady();
        deliverQueuedEvents();
    }
}

}  // namespace
