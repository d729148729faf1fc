/*
 * Turns elapsed time into repaints: the timer ticks, each tick invalidates the widget, and the
 * paint handler builds one frame from the clock, the hover flag and the theme, which drawPulseLogo
 * then draws. The gate supplies the interval between frames, and setPace applies it to the timer,
 * whether the gate's callback, a tick or a paint asks for it. The handlers share the timer, the
 * start time of the cycle and the outline cached for the current scale.
 */
#include "ui/controls/pulse_logo.h"

#include <wx/dcbuffer.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <cmath>

#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "logging/logger.h"
#include "ui/controls/browser_launch.h"
#include "ui/controls/cairo_text_outline.h"
#include "ui/controls/project_website.h"
#include "ui/controls/pulse_logo_painter.h"
#include "ui/controls/widget_paint.h"
#include "ui/controls/word_mark_font.h"

namespace ui {

namespace {

constexpr int kMinimumHeight = 74;
constexpr const char* kWordMark = "QX";

}  // namespace

// The gate is declared as the last member, so the timer and start time that its callback reaches
// through setPace exist before it and outlive it.
PulseLogo::PulseLogo(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      timer_(this),
      start_(std::chrono::steady_clock::now()),
      gate_(*this, [this](int frameMs) { setPace(frameMs); }) {
    // wxAutoBufferedPaintDC needs this style; onPaint fills the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The About window's link opens the website from the keyboard; Tab passes it by.
    m_container.DisableSelfFocus();
    SetMinSize(wxSize(-1, static_cast<int>(appearance::dip(this, kMinimumHeight))));
    SetCursor(wxCursor(wxCURSOR_HAND));
    SetToolTip(kProjectWebsite);
    Bind(wxEVT_PAINT, &PulseLogo::onPaint, this);
    Bind(wxEVT_TIMER, &PulseLogo::onTimer, this, timer_.GetId());
    Bind(wxEVT_SHOW, &PulseLogo::onShow, this);
    Bind(wxEVT_LEFT_DOWN, &PulseLogo::onLeftDown, this);
    // Entering and leaving only store the flag; the next animation frame picks it up, so neither
    // asks for a repaint.
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        hovered_ = true;
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        hovered_ = false;
        event.Skip();
    });
    // Until the window tells otherwise, as if it were active and in view.
    timer_.Start(kActiveFrameMs);
}

PulseLogo::~PulseLogo() { timer_.Stop(); }

// Not wrapped at the cycle's length: ten seconds after the start it returns 10, and the sine in
// breathingPhase does the repeating. A steady clock keeps changes of the system time from making
// the animation jump.
double PulseLogo::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void PulseLogo::setPace(int frameMs) {
    if (frameMs <= 0) {
        timer_.Stop();
        return;
    }
    // Starting a running timer again would put off its pending tick, so an unchanged pace leaves
    // it alone.
    if (timer_.IsRunning() && timer_.GetInterval() == frameMs) return;
    // A change between two running paces keeps the start time, so the waves carry on without a
    // jump.
    if (!timer_.IsRunning()) start_ = std::chrono::steady_clock::now();
    timer_.Start(frameMs);
}

void PulseLogo::onShow(wxShowEvent& event) {
    if (event.IsShown()) {
        // Shown before its window may be: the first tick corrects the pace.
        start_ = std::chrono::steady_clock::now();
        const int frameMs = gate_.frameMs();
        // An answer of 0 is replaced by the active pace, because a stopped timer would bring no
        // tick to ask the gate again.
        timer_.Start(frameMs > 0 ? frameMs : kActiveFrameMs);
    } else {
        timer_.Stop();
    }
    event.Skip();
}

void PulseLogo::onTimer(wxTimerEvent&) {
    // Out of sight: nothing to animate until the window shows it again.
    const int frameMs = gate_.frameMs();
    // With 0 this stops the timer; a show event, a paint or the gate's callback then has to start
    // it again.
    if (frameMs != timer_.GetInterval()) setPace(frameMs);
    if (frameMs == 0) return;
    RefreshRect(GetClientRect(), false);
}

void PulseLogo::onLeftDown(wxMouseEvent& event) {
    if (!openInDefaultBrowser(kProjectWebsite)) {
        log(LogLevel::Warn, "Could not open the website: %s", kProjectWebsite);
    }
    event.Skip();
}

// The font and the outline belong to one scale and are replaced together. After a build at 1.25, a
// call at 1.255 returns the kept outline, while 1.5 builds anew. A failed build is kept as well
// and not tried again until the scale changes.
const std::optional<TextOutline>& PulseLogo::outline(wxGraphicsContext& gc, double scale) {
    if (outlineScale_ != 0 && std::abs(scale - outlineScale_) < 0.01) return outline_;
    outlineScale_ = scale;
    outline_.reset();
    font_ = wordMarkFont(scale);
    // The cast relies on wxWidgets' Cairo renderer, whose native context is a cairo_t.
    auto* cairo = static_cast<cairo_t*>(gc.GetNativeContext());
    const wxNativeFontInfo* info = font_.GetNativeFontInfo();
    if (cairo && info) outline_ = buildCairoTextOutline(cairo, info->description, kWordMark);
    return outline_;
}

void PulseLogo::onPaint(wxPaintEvent&) {
    // A paint after being restored or uncovered brings the animation back, from the
    // start of its cycle as when the widget itself is shown again.
    if (!timer_.IsRunning()) setPace(gate_.frameMs());

    const auto& theme = appearance::themeForPainting();
    const wxColour background = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
    wxAutoBufferedPaintDC dc(this);
    auto gc = beginWidgetPaint(dc, background);
    if (!gc) return;
    const double scale = appearance::dipScale(this);
    // Fetched before drawing because it also sets font_, which drawPulseLogo uses for plain text
    // when there is no outline.
    const auto& mark = outline(*gc, scale);
    const PulseFrame frame{GetClientSize(), scale,           elapsedSeconds(), hovered_,
                           theme.IsDark(),  appearance::bloom(), background,    appearance::EffectiveAccent()};
    drawPulseLogo(*gc, frame, mark, font_, &glow_);
}

}  // namespace ui
