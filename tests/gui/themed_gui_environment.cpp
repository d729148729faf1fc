/*
 * Starts wxWidgets once for the whole test run and gives the tests ways to wait for it. A test
 * occupies the main thread, so input, paints and timers are handled only while it pumps or a modal
 * loop runs. The waits for a particular state go through pumpUntil, which alternates between
 * handling events and a short sleep. EventCounter watches events before their handlers do, and
 * showAndWait uses its paint counts as a condition.
 */
#include "support/log_capture.h"
#include "themed_gui_environment.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "appearance/theme_registry.h"
#include "logging/logger.h"

namespace themed_gui {
namespace {


class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Static so that the argument array and the name it points to outlive SetUp.
        static int argc = 1;
        static char name[] = "themed_gui_tests";
        static char* argv[] = {name, nullptr};
        testsupport::LogCapture::process();
        // A failed toolkit check would otherwise open a dialog and wait for a click.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                              const wxString& message) {
            ADD_FAILURE_AT(file.utf8_str(), line)
                << "wx assertion in " << function << ": " << condition << " " << message;
        });
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        registry_ = std::make_unique<appearance::ThemeRegistry>();
    }
    void TearDown() override {
        // The reverse of SetUp: the registry was made after wxWidgets started, so it goes before
        // the cleanup.
        registry_.reset();
        wxEntryCleanup();
    }

private:
    std::unique_ptr<appearance::ThemeRegistry> registry_;
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace

void pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        // With true, a call made while another Yield is running returns at once instead of raising
        // an assertion. The loop body runs before the time check, so pump(0) still yields once.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

// The condition is tested before the clock, so one that already holds returns at once, and one
// that comes true during the last sleep still counts.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

void pumpPastTimer(int milliseconds) {
    wxTimer probe;
    bool fired = false;
    probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
    probe.StartOnce(milliseconds);
    EXPECT_TRUE(pumpUntil([&] { return fired; }, milliseconds + 10000));
}

void waitForQueuedCalls(wxEvtHandler& handler) {
    bool done = false;
    handler.CallAfter([&] { done = true; });
    EXPECT_TRUE(pumpUntil([&] { return done; }, 10000)) << "the queued calls were not handled";
}

int EventCounter::FilterEvent(wxEvent& event) {
    ++seen[event.GetEventType()];
    if (event.GetEventType() == wxEVT_PAINT) ++paints[dynamic_cast<const wxWindow*>(event.GetEventObject())];
    // Event_Skip lets normal handling continue, so counting does not change what the tests
    // observe.
    return Event_Skip;
}

int EventCounter::paintsWithin(const wxWindow& window) const {
    int count = 0;
    for (const auto& [painted, times] : paints) {
        // Climbs from the painted window to the top and adds its paints once if `window` is on the
        // way. One paint of a panel and two of a button inside it give 3 for the panel.
        for (const wxWindow* w = painted; w; w = w->GetParent()) {
            if (w != &window) continue;
            count += times;
            break;
        }
    }
    return count;
}

bool showAndWait(wxTopLevelWindow& window) {
    // Must exist before Show, or the first paint could be missed and the wait would run out.
    EventCounter counter;
    window.Show();
    window.Raise();
    return pumpUntil([&] { return window.IsActive() && counter.paintsWithin(window) > 0; }, 10000);
}

void destroyAndWait(wxTopLevelWindow* window) {
    window->Destroy();
    // Only the pointer's value is looked up in the list, so this works after the window has been
    // deleted.
    EXPECT_TRUE(pumpUntil([&] { return !wxTopLevelWindows.Find(window); }, 10000)) << "the window stays";
}

bool waitUntilLaidOut(wxWindow& window) {
    // The toolkit lays windows out on a later turn of the loop; until then input and
    // paints still go by the old place.
    return pumpUntil(
        [&] {
            GtkAllocation allocation{};
            gtk_widget_get_allocation(window.GetHandle(), &allocation);
            return wxRect(allocation.x, allocation.y, allocation.width, allocation.height) == window.GetRect();
        },
        10000);
}

void moveTo(wxUIActionSimulator& input, wxWindow& window, wxPoint point) {
    const wxPoint target = window.ClientToScreen(point);
    input.MouseMove(target);
    // The result is ignored: after a second the test goes on, and its own checks show whether the
    // input arrived.
    pumpUntil([&] { return wxGetMousePosition() == target; }, 1000);
    pump(30);
}

void moveToCentre(wxUIActionSimulator& input, wxWindow& window) {
    const wxSize size = window.GetClientSize();
    moveTo(input, window, wxPoint(size.x / 2, size.y / 2));
}

std::vector<std::string> takeLogLines() { return testsupport::LogCapture::process().take(); }

}  // namespace themed_gui
