#include "support/log_capture.h"
#include "themed_gui_environment.h"

#include <gtest/gtest.h>

#include <wx/app.h>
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
        registry_.reset();
        wxEntryCleanup();
    }

private:
    std::unique_ptr<appearance::ThemeRegistry> registry_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace

void pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

void moveTo(wxUIActionSimulator& input, wxWindow& window, wxPoint point) {
    const wxPoint target = window.ClientToScreen(point);
    input.MouseMove(target);
    pumpUntil([&] { return wxGetMousePosition() == target; }, 1000);
    pump(30);
}

void moveToCentre(wxUIActionSimulator& input, wxWindow& window) {
    const wxSize size = window.GetClientSize();
    moveTo(input, window, wxPoint(size.x / 2, size.y / 2));
}

std::vector<std::string> takeLogLines() { return testsupport::LogCapture::process().take(); }

}  // namespace themed_gui
