/*
 * Animates a window growing out of a small rectangle, or shrinking into it, by moving a picture of
 * it while the real window waits off screen. start records the run, takes the picture if the
 * window is up, cloaks the window and starts the timer; each tick turns elapsed time into progress
 * and shows one frame. finish ends a run by calling its completion and then stop; stop alone drops
 * the completion. A null window_ means that no run is on.
 */
#include "ui/controls/zoom_transition.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/popupwin.h>

#include <algorithm>
#include <memory>

#include "ui/controls/window_picture.h"
#include "ui/controls/zoom_geometry.h"

namespace ui {

namespace {

// Far outside every display: X keeps coordinates within 16 bits.
constexpr int kOffScreen = -30000;

}  // namespace

// A borderless popup over the whole area of a run. It shows the picture scaled into
// one rectangle and is shaped to that rectangle, so the windows below show around it;
// the shape changes at once where a resize of the window would lag a frame behind.
class ZoomStandIn : public wxPopupWindow {
public:
    explicit ZoomStandIn(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &ZoomStandIn::onPaint, this);
        // Clicks during a run reach the windows below instead of the picture.
        letPointerPassThrough(*this);
    }
    void setPicture(const wxBitmap& picture) { picture_ = picture; }
    // `frame` in window pixels.
    void showFrame(const PixelRect& frame) {
        frame_ = frame;
        limitWindowShape(*this, frame);
        Refresh(false);
        // Paints now rather than at the next idle time, so the picture keeps up with the new
        // shape.
        Update();
    }

private:
    void onPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        if (!picture_.IsOk() || frame_.width < 1 || frame_.height < 1) return;
        const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (!gc) return;
        gc->SetInterpolationQuality(wxINTERPOLATION_GOOD);
        gc->DrawBitmap(picture_, frame_.x, frame_.y, frame_.width, frame_.height);
    }

    wxBitmap picture_;
    PixelRect frame_;
};

namespace {

PixelRect unionOf(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

WinZoomTransition::WinZoomTransition() : timer_(this) {
    Bind(wxEVT_TIMER, &WinZoomTransition::onTimer, this, timer_.GetId());
}

WinZoomTransition::~WinZoomTransition() {
    timer_.Stop();
    if (standIn_) standIn_->Destroy();
}

wxWindow* WinZoomTransition::standIn() const { return standIn_.get(); }

void WinZoomTransition::start(wxWindow* window, const PixelRect& from, bool closing,
                              std::function<void()> completion) {
    // A run on another window ends here without its completion, and that window goes back to its
    // place.
    if (window_ && window_ != window) stop();
    PixelRect to = to_;
    // A cloaked window would report its off-screen position, so a run turned round midway keeps
    // the target stored earlier.
    if (!cloaked_ && window) {
        // A top-level window's position is its place on the screen, known even before it is shown.
        const wxPoint position = window->IsTopLevel() ? window->GetPosition() : window->GetScreenPosition();
        const wxSize size = window->GetSize();
        to = {position.x, position.y, size.x, size.y};
    }
    // With nothing to animate the completion still runs, at once, after stop has put a cloaked
    // window back.
    if (!window || !window->GetHandle() || to.width < 1 || to.height < 1 || from.width < 1 || from.height < 1) {
        stop();
        if (completion) completion();
        return;
    }
    const bool running = window_ != nullptr;
    window_ = window;
    from_ = from;
    to_ = to;
    closing_ = closing;
    completion_ = std::move(completion);
    // A run turned round midway goes on from its present progress with the same picture: closing
    // from 0.6 takes 0.6 * 220 = 132 ms.
    if (!running) {
        progress_ = closing ? 1 : 0;
        picture_ = wxBitmap();
    }
    progressAtStart_ = progress_;
    startTime_ = std::chrono::steady_clock::now();

    if (!standIn_) standIn_ = new ZoomStandIn(window->GetParent() ? window->GetParent() : window);
    // A window that is not up yet is drawn at the first tick, once it is.
    if (window->IsShown() && !picture_.IsOk() && !takePicture()) {
        finish();
        return;
    }
    // to_ must be set by now, as uncloak moves the window back there. A window that is still
    // hidden is moved too, so it comes up off screen.
    cloak();
    if (picture_.IsOk()) showFrame(zoomEase(progress_));
    if (!timer_.IsRunning()) timer_.Start(kZoomTickMs);
}

bool WinZoomTransition::takePicture() {
    picture_ = drawWindowPicture(*window_);
    if (!picture_.IsOk()) return false;
    standIn_->setPicture(picture_);
    return true;
}

void WinZoomTransition::onTimer(wxTimerEvent&) {
    if (!window_) {
        timer_.Stop();
        return;
    }
    if (!picture_.IsOk()) {
        // A window that is still hidden at this tick, or cannot be drawn, gets no animation, but
        // its completion is called.
        if (!window_->IsShown() || !takePicture()) {
            finish();
            return;
        }
        // The run starts when there is something to show.
        startTime_ = std::chrono::steady_clock::now();
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime_).count();
    progress_ = zoomProgress(progressAtStart_, elapsedMs, closing_);
    showFrame(zoomEase(progress_));
    if (progress_ == (closing_ ? 0.0 : 1.0)) finish();
}

void WinZoomTransition::showFrame(double eased) {
    if (!standIn_ || !picture_.IsOk()) return;
    const ZoomFrame frame = zoomFrame(from_, to_, eased);
    // The popup is placed while hidden and covers both rectangles; later frames change only its
    // shape. bounds_ keeps its origin, which turns screen positions into window pixels: a frame at
    // x 300 in bounds starting at 100 is drawn at 200.
    if (!standIn_->IsShown()) {
        const PixelRect bounds = unionOf(from_, to_);
        standIn_->SetSize(bounds.x, bounds.y, bounds.width, bounds.height);
        bounds_ = bounds;
    }
    if (standIn_->CanSetTransparent()) standIn_->SetTransparent(static_cast<wxByte>(frame.opacity));
    const PixelRect& r = frame.destination;
    standIn_->showFrame({r.x - bounds_.x, r.y - bounds_.y, r.width, r.height});
    // Shown only once shape and opacity are set, so the popup does not first appear as a full
    // rectangle.
    if (!standIn_->IsShown()) standIn_->Show();
    standIn_->Raise();
}

void WinZoomTransition::finish() {
    timer_.Stop();
    // Moved into a local because the completion may itself call stop or start, which overwrite
    // completion_. A cloaked window is still off screen while it runs, so one that the completion
    // hides does not flash up when stop moves it back.
    std::function<void()> completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion();
    stop();
}

void WinZoomTransition::stop() {
    timer_.Stop();
    completion_ = nullptr;
    // Must come before window_ is cleared, since uncloak moves the window through it.
    uncloak();
    picture_ = wxBitmap();
    if (standIn_ && standIn_->IsShown()) standIn_->Hide();
    window_ = nullptr;
}

void WinZoomTransition::cloak() {
    if (cloaked_ || !window_) return;
    window_->Move(kOffScreen, kOffScreen);
    cloaked_ = true;
}

void WinZoomTransition::uncloak() {
    if (!cloaked_) return;
    cloaked_ = false;
    if (window_) window_->Move(to_.x, to_.y);
}

}  // namespace ui
