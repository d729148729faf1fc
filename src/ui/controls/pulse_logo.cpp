#include "ui/controls/pulse_logo.h"

#include <wx/dcbuffer.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cmath>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "logging/logger.h"
#include "ui/controls/cairo_text_outline.h"
#include "ui/controls/project_website.h"
#include "ui/controls/pulse_logo_motion.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kMinimumHeight = 74;
constexpr int kFrameMs = 33;
constexpr const char* kWordMark = "QX";

wxGraphicsPath outlinePath(wxGraphicsContext& gc, const TextOutline& outline, double left, double top) {
    wxGraphicsPath path = gc.CreatePath();
    const auto& items = outline.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OutlineItem& item = items[i];
        switch (item.kind) {
            case OutlineKind::Move: path.MoveToPoint(left + item.x, top + item.y); break;
            case OutlineKind::Line: path.AddLineToPoint(left + item.x, top + item.y); break;
            case OutlineKind::Curve:
                if (i + 2 < items.size()) {
                    const OutlineItem& second = items[i + 1];
                    const OutlineItem& end = items[i + 2];
                    path.AddCurveToPoint(left + item.x, top + item.y, left + second.x, top + second.y, left + end.x,
                                         top + end.y);
                    i += 2;
                }
                break;
        }
        if (items[i].closesFigure) path.CloseSubpath();
    }
    return path;
}

void strokeGlow(wxGraphicsContext& gc, const wxGraphicsPath& path, const wxColour& colour, double strength,
                double baseWidth, bool dark, double scale) {
    for (const GlowStroke& stroke : glowStrokes(strength, baseWidth, dark, scale)) {
        gc.SetPen(roundPen(gc, withAlpha(colour, stroke.alpha), stroke.width));
        gc.StrokePath(path);
    }
}

}  // namespace

PulseLogo::PulseLogo(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      timer_(this),
      start_(std::chrono::steady_clock::now()) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, static_cast<int>(appearance::dip(this, kMinimumHeight))));
    SetCursor(wxCursor(wxCURSOR_HAND));
    SetToolTip(kProjectWebsite);
    Bind(wxEVT_PAINT, &PulseLogo::onPaint, this);
    Bind(wxEVT_TIMER, &PulseLogo::onTimer, this, timer_.GetId());
    Bind(wxEVT_SHOW, &PulseLogo::onShow, this);
    Bind(wxEVT_LEFT_DOWN, &PulseLogo::onLeftDown, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        hovered_ = true;
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        hovered_ = false;
        event.Skip();
    });
    timer_.Start(kFrameMs);
}

PulseLogo::~PulseLogo() { timer_.Stop(); }

double PulseLogo::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void PulseLogo::setElapsedSeconds(double seconds) {
    start_ = std::chrono::steady_clock::now() -
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    Refresh(false);
}

void PulseLogo::startAnimation() {
    if (!timer_.IsRunning()) timer_.Start(kFrameMs);
}

bool PulseLogo::canBeSeen() const {
    if (!IsShownOnScreen()) return false;
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<PulseLogo*>(this)));
    return !top || !top->IsIconized();
}

void PulseLogo::onShow(wxShowEvent& event) {
    if (event.IsShown()) {
        start_ = std::chrono::steady_clock::now();
        startAnimation();
    } else {
        timer_.Stop();
    }
    event.Skip();
}

void PulseLogo::onTimer(wxTimerEvent&) {
    // Hidden with a parent or minimised: nothing to animate until the next paint.
    if (!canBeSeen()) {
        timer_.Stop();
        return;
    }
    Refresh(false);
}

void PulseLogo::onLeftDown(wxMouseEvent& event) {
    if (!wxLaunchDefaultBrowser(kProjectWebsite)) {
        log(LogLevel::Warn, "Could not open the website: %s", kProjectWebsite);
    }
    event.Skip();
}

wxFont PulseLogo::wordMarkFont(double scale) const {
    wxFont font = appearance::headlineFont(21, 700);
    font.SetPixelSize(wxSize(0, static_cast<int>(std::lround(28 * scale))));
    return font;
}

const std::optional<TextOutline>& PulseLogo::outline(wxGraphicsContext& gc, double scale) {
    if (outlineScale_ != 0 && std::abs(scale - outlineScale_) < 0.01) return outline_;
    outlineScale_ = scale;
    outline_.reset();
    font_ = wordMarkFont(scale);
    auto* cairo = static_cast<cairo_t*>(gc.GetNativeContext());
    const wxNativeFontInfo* info = font_.GetNativeFontInfo();
    if (cairo && info) outline_ = buildCairoTextOutline(cairo, info->description, kWordMark);
    return outline_;
}

void PulseLogo::onPaint(wxPaintEvent&) {
    // A paint after being restored or uncovered brings the animation back.
    if (!timer_.IsRunning() && canBeSeen()) startAnimation();

    const auto& theme = appearance::themeForPainting();
    const wxColour background = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
    wxAutoBufferedPaintDC dc(this);
    auto gc = beginWidgetPaint(dc, background);
    if (!gc) return;

    const double s = appearance::dipScale(this);
    const bool dark = theme.IsDark();
    const wxSize size = GetClientSize();
    const wxColour accent = appearance::EffectiveAccent();
    const double seconds = elapsedSeconds();
    const double phase = breathingPhase(seconds);

    const auto& mark = outline(*gc, s);
    const wxFont& font = font_;
    double markWidth = 0, markHeight = 0;
    if (mark) {
        markWidth = mark->width;
        markHeight = mark->height;
    } else {
        gc->SetFont(font, accent);
        gc->GetTextExtent(kWordMark, &markWidth, &markHeight);
    }
    const PulseLayout layout = pulseLayout(size.x, size.y, static_cast<int>(markWidth), s);

    if (layout.hasWaves()) {
        const wxColour waveInk = accent.ChangeLightness(dark ? 115 : 100);
        const auto& waves = pulseWaves();
        for (std::size_t w = 0; w < waves.size(); ++w) {
            const auto points = sampleWave(layout, waves[w], seconds, s);
            wxGraphicsPath path = gc->CreatePath();
            path.MoveToPoint(points.front().x, points.front().y);
            for (std::size_t i = 1; i < points.size(); ++i) path.AddLineToPoint(points[i].x, points[i].y);
            const bool mainWave = w + 1 == waves.size();
            if (mainWave && appearance::bloom()) strokeGlow(*gc, path, waveInk, 1.0, 2 * s, dark, s);
            gc->SetPen(roundPen(*gc, withAlpha(waveInk, waves[w].alpha), s * waves[w].lineWidth));
            gc->StrokePath(path);
        }

        const WavePoint dot = travellingDot(layout, phase, seconds, s);
        const double radius = 11 * s;
        wxGraphicsGradientStops stops(withAlpha(accent, 190), withAlpha(accent, 0));
        stops.Add(withAlpha(accent, 90), 0.35f);
        stops.Add(withAlpha(accent, 26), 0.65f);
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(gc->CreateRadialGradientBrush(dot.x, dot.y, dot.x, dot.y, radius, stops));
        gc->DrawEllipse(dot.x - radius, dot.y - radius, 2 * radius, 2 * radius);
        const double core = 2.6 * s;
        gc->SetBrush(wxBrush(accent.ChangeLightness(dark ? 165 : 100)));
        gc->DrawEllipse(dot.x - core, dot.y - core, 2 * core, 2 * core);
    }

    const double strength = wordMarkStrength(phase, hovered_);
    const wxColour fill = dark ? appearance::mixColour(background, accent, 0.42 * strength + 0.16)
                               : appearance::mixColour(background, accent, 0.38 * strength + 0.12);
    const wxColour ink = appearance::mixColour(appearance::mixColour(background, accent, dark ? 0.55 : 0.45),
                                               accent.ChangeLightness(dark ? 150 : 100), strength);
    const double top = layout.centreY - markHeight / 2;
    if (!mark) {
        gc->SetFont(font, ink);
        gc->DrawText(kWordMark, layout.markLeft, top);
        return;
    }
    const wxGraphicsPath path = outlinePath(*gc, *mark, layout.markLeft, top);
    if (appearance::bloom()) strokeGlow(*gc, path, ink, strength, 1.4 * s, dark, s);
    gc->SetBrush(wxBrush(fill));
    gc->FillPath(path, wxWINDING_RULE);
    wxGraphicsPenInfo pen(ink, 1.4 * s);
    pen.Join(wxJOIN_ROUND);
    gc->SetPen(gc->CreatePen(pen));
    gc->StrokePath(path);
}

}  // namespace ui
