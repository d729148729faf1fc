/*
 * Passes scheduler notifications to the handler as queued events. `mutex_` guards `handler_`, so a
 * queue() call either finishes before detach() or finds no handler. `watchedWindow_` is used
 * without the lock, by the constructor, the destructor and the destroy handler.
 */
#include "ui/scan_event_sink.h"

#include <wx/window.h>

namespace ui {

wxDEFINE_EVENT(EVT_SCAN_PASS_STARTED, wxCommandEvent);
wxDEFINE_EVENT(EVT_SCAN_RESULTS_READY, wxCommandEvent);
wxDEFINE_EVENT(EVT_SCAN_PASS_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(EVT_SCANNING_PAUSED, wxCommandEvent);
wxDEFINE_EVENT(EVT_SCANNING_RESUMED, wxCommandEvent);

ScanEventSink::ScanEventSink(wxEvtHandler* handler)
    : handler_(handler), watchedWindow_(dynamic_cast<wxWindow*>(handler)) {
    if (watchedWindow_) watchedWindow_->Bind(wxEVT_DESTROY, &ScanEventSink::onHandlerDestroyed, this);
}

ScanEventSink::~ScanEventSink() {
    if (watchedWindow_) watchedWindow_->Unbind(wxEVT_DESTROY, &ScanEventSink::onHandlerDestroyed, this);
}

void ScanEventSink::detach() {
    std::lock_guard lock(mutex_);
    handler_ = nullptr;
}

bool ScanEventSink::attached() {
    std::lock_guard lock(mutex_);
    return handler_ != nullptr;
}

void ScanEventSink::queue(wxEventType type) {
    std::lock_guard lock(mutex_);
    // wxQueueEvent() takes ownership of the event and may be called from threads other than the
    // main one.
    if (handler_) wxQueueEvent(handler_, new wxCommandEvent(type, 0));
}

void ScanEventSink::onHandlerDestroyed(wxWindowDestroyEvent& event) {
    // Only our window's own destruction matters, not that of one of its children.
    if (event.GetEventObject() == watchedWindow_) {
        detach();
        // Keeps the destructor from unbinding from a window that is gone.
        watchedWindow_ = nullptr;
    }
    event.Skip();
}

}  // namespace ui
