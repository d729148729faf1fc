#pragma once

#include <wx/event.h>

#include <mutex>

#include "scheduling/scan_sink.h"

namespace ui {

// Plain command events (identifier 0, no payload) queued to the main window.
wxDECLARE_EVENT(EVT_SCAN_PASS_STARTED, wxCommandEvent);
wxDECLARE_EVENT(EVT_SCAN_RESULTS_READY, wxCommandEvent);
wxDECLARE_EVENT(EVT_SCAN_PASS_COMPLETE, wxCommandEvent);
wxDECLARE_EVENT(EVT_SCANNING_PAUSED, wxCommandEvent);
wxDECLARE_EVENT(EVT_SCANNING_RESUMED, wxCommandEvent);

// Turns the scheduler's notifications into queued events for one handler, from any
// thread. When the handler is a window, the sink lets go of it as the window is
// destroyed, so probes still finishing at shutdown post to nobody.
class ScanEventSink : public ScanSink {
public:
    explicit ScanEventSink(wxEvtHandler* handler);
    ~ScanEventSink() override;
    ScanEventSink(const ScanEventSink&) = delete;
    ScanEventSink& operator=(const ScanEventSink&) = delete;

    void passStarted() override { queue(EVT_SCAN_PASS_STARTED); }
    void resultsReady() override { queue(EVT_SCAN_RESULTS_READY); }
    void passComplete() override { queue(EVT_SCAN_PASS_COMPLETE); }
    void scanningPaused(bool paused) override { queue(paused ? EVT_SCANNING_PAUSED : EVT_SCANNING_RESUMED); }

    // No event is queued after this returns.
    void detach();
    bool attached();

private:
    void queue(wxEventType type);
    void onHandlerDestroyed(wxWindowDestroyEvent& event);

    std::mutex mutex_;
    wxEvtHandler* handler_;
    wxWindow* watchedWindow_ = nullptr;
};

}  // namespace ui
