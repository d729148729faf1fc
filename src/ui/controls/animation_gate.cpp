#include "ui/controls/animation_gate.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include "ui/controls/window_coverage.h"

namespace ui {

AnimationGate::AnimationGate(wxWindow& widget, std::function<void(int frameMs)> paceChanged)
    : widget_(widget),
      top_(dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&widget))),
      paceChanged_(std::move(paceChanged)) {
    if (!top_) return;
    coverage_ = std::make_unique<WindowCoverage>(*top_, [this](bool) { update(); });
    top_->Bind(wxEVT_ICONIZE, &AnimationGate::onIconize, this);
    top_->Bind(wxEVT_ACTIVATE, &AnimationGate::onActivate, this);
    top_->Bind(wxEVT_SHOW, &AnimationGate::onShow, this);
}

AnimationGate::~AnimationGate() {
    if (!top_) return;
    top_->Unbind(wxEVT_ICONIZE, &AnimationGate::onIconize, this);
    top_->Unbind(wxEVT_ACTIVATE, &AnimationGate::onActivate, this);
    top_->Unbind(wxEVT_SHOW, &AnimationGate::onShow, this);
}

AnimationView AnimationGate::view() const {
    AnimationView view;
    view.shownOnScreen = widget_.IsShownOnScreen();
    view.minimised = top_ && top_->IsIconized();
    view.covered = coverage_ && coverage_->covered();
    // A widget outside any top-level window has nothing to be active or not.
    view.active = !top_ || top_->IsActive();
    return view;
}

void AnimationGate::update() {
    if (paceChanged_) paceChanged_(frameMs());
}

void AnimationGate::onIconize(wxIconizeEvent& event) {
    update();
    event.Skip();
}

void AnimationGate::onActivate(wxActivateEvent& event) {
    // The event comes before the window's own state has changed.
    AnimationView seen = view();
    seen.active = event.GetActive();
    if (paceChanged_) paceChanged_(animationFrameMs(seen));
    event.Skip();
}

void AnimationGate::onShow(wxShowEvent& event) {
    // Shown or hidden as a whole, for example into the notification area.
    AnimationView seen = view();
    seen.shownOnScreen = event.IsShown() && widget_.IsShown();
    if (paceChanged_) paceChanged_(animationFrameMs(seen));
    event.Skip();
}

}  // namespace ui
