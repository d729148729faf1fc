/*
 * Draws a dashboard tile and runs its flip animation. The setters of what is drawn only store
 * their value and call Refresh; onPaint then picks the front or the back face from flipProgress_.
 * paintFront measures the texts, gets the positions from layoutMetricCard and hands the gauge and
 * the chart to their own methods. It also records rowsShown_, optionalRowsShown_ and cutTexts_,
 * which therefore describe the last front paint and not the latest setter call; onMotion turns
 * cutTexts_ into the tooltip. While the flip timer runs, clicks and key presses do not reach the
 * click handler.
 */
#include "ui/metric_card.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/text_fit.h"
#include "appearance/theme_registry.h"
#include "ui/chart_axis_labels.h"
#include "ui/chart_geometry.h"
#include "ui/controls/focus_mark.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/widget_paint.h"
#include "ui/metric_card_layout.h"
#include "ui/series_colours.h"

namespace ui {
namespace {

constexpr int kFlipTickMs = 16;
// A full flip takes 14 ticks: 13 steps reach about 0.945 and the 14th is cut off at 1. At 16 ms a
// tick that is about 224 ms, or more if the timer runs late.
constexpr double kFlipStep = 1 / 13.75;

wxFont uiFont(int points) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(points);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    return font;
}

}  // namespace

MetricCard::MetricCard(wxWindow* parent, const wxString& title, int accentVariant)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      flipTimer_(this),
      title_(title),
      accentVariant_(accentVariant) {
    // wxAutoBufferedPaintDC in onPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Tab passes it by unless a click handler makes it a button (setClickHandler).
    m_container.DisableSelfFocus();
    SetMinSize(wxSize(static_cast<int>(appearance::dip(this, 284)), static_cast<int>(appearance::dip(this, 189))));
    Bind(wxEVT_PAINT, &MetricCard::onPaint, this);
    // Bound to the id of this timer, so that events of other timers do not move the flip.
    Bind(wxEVT_TIMER, &MetricCard::onFlipTimer, this, flipTimer_.GetId());
    Bind(wxEVT_LEFT_UP, &MetricCard::onLeftUp, this);
    Bind(wxEVT_MOTION, &MetricCard::onMotion, this);
    // Keyboard presses follow the same rule as onLeftUp: nothing happens during a flip or without
    // a handler.
    bindKeyboardPress(*this, [this] {
        if (!flipTimer_.IsRunning() && clickHandler_) clickHandler_();
    }, true);
}

void MetricCard::setTitle(const wxString& title) {
    if (title == title_) return;
    title_ = title;
    Refresh();
}

void MetricCard::setValue(const wxString& value, const wxString& subtitle, bool alert) {
    valueText_ = value;
    subtitle_ = subtitle;
    alert_ = alert;
    Refresh();
}

// Replaces value and subtitle and drops the alert colour, but leaves rows, gauge and series as
// they were.
void MetricCard::setUnavailable(const wxString& message) { setValue(_("Unavailable"), message, false); }

void MetricCard::setRows(const std::vector<CardRow>& rows) {
    rows_ = rows;
    Refresh();
}

void MetricCard::setOptionalRows(const std::vector<CardRow>& rows) {
    optionalRows_ = rows;
    Refresh();
}

// The fraction is limited to 0 to 1 before it is stored, so gaugeFraction() may differ from what
// the caller passed: 1.4 is kept as 1.
void MetricCard::setGauge(double fraction, int orientation) {
    gaugeFraction_ = std::clamp(fraction, 0.0, 1.0);
    gaugeOrientation_ = orientation;
    hasGauge_ = true;
    Refresh();
}

// Only hides the gauge; the fraction and orientation stay stored until the next setGauge.
void MetricCard::clearGauge() {
    hasGauge_ = false;
    Refresh();
}

void MetricCard::setSeries(const std::vector<ChartSeries>& series) {
    series_ = series;
    Refresh();
}

void MetricCard::setAxisFormatter(std::function<wxString(double)> formatter) {
    axisFormatter_ = std::move(formatter);
    Refresh();
}

void MetricCard::setLinearTimeAxis(int mode) {
    // This is the compression factor paintChart passes to the time axis functions; 0 selects the
    // linear axis.
    timeAxisCompression_ = mode == 1 ? 0 : 10;
    Refresh();
}

void MetricCard::setTimeChart(TimeChartDecor decor) {
    timeChart_ = std::move(decor);
    Refresh();
}

// An empty handler undoes the button behaviour: the cursor goes back to the default and the card
// no longer takes the focus itself.
void MetricCard::setClickHandler(std::function<void()> handler) {
    clickHandler_ = std::move(handler);
    SetCursor(clickHandler_ ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    if (clickHandler_) m_container.EnableSelfFocus();
    else m_container.DisableSelfFocus();
}

void MetricCard::flipToBack() { startFlip(1); }
void MetricCard::flipToFront() { startFlip(0); }

// A call during a running flip only changes the target, so the card turns back from where it is
// instead of jumping. If the card is already at the target, the timer starts and its first tick
// stops it.
void MetricCard::startFlip(double target) {
    flipTarget_ = target;
    if (!flipTimer_.IsRunning()) flipTimer_.Start(kFlipTickMs);
}

void MetricCard::onFlipTimer(wxTimerEvent&) {
    // min and max stop the step exactly at the target. The equality test below depends on this,
    // because repeated additions of kFlipStep would not land on 0 or 1 by themselves and the timer
    // would go on running.
    if (flipProgress_ < flipTarget_) flipProgress_ = std::min(flipProgress_ + kFlipStep, flipTarget_);
    else flipProgress_ = std::max(flipProgress_ - kFlipStep, flipTarget_);
    if (flipProgress_ == flipTarget_) flipTimer_.Stop();
    Refresh();
}

// Joins the cut texts with line breaks, one text to a line. The tooltip is set only when the
// joined text differs from the current one, so moving the mouse over an unchanged card does not
// keep resetting it. With nothing cut, the tooltip is removed.
void MetricCard::onMotion(wxMouseEvent& event) {
    event.Skip();
    wxString tip;
    for (const wxString& text : cutTexts_) tip += (tip.empty() ? "" : "\n") + text;
    if (tip == GetToolTipText()) return;
    if (tip.empty()) UnsetToolTip();
    else SetToolTip(tip);
}

void MetricCard::onLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (flipTimer_.IsRunning()) return;
    if (clickHandler_) clickHandler_();
}

void MetricCard::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxWindow* parent = GetParent();
    const std::unique_ptr<wxGraphicsContext> gc =
        beginWidgetPaint(dc, parent ? parent->GetBackgroundColour() : GetBackgroundColour());
    if (!gc) return;
    const double s = appearance::dipScale(this);
    const double h = GetClientSize().y;
    // The flip is a vertical squeeze about the horizontal middle of the card, with the cosine of
    // the progress as its factor. At 0.25 the front has about 71 % of its height, near 0.5 almost
    // none, and once the cosine is negative the back grows to full height at 1.
    if (flipProgress_ > 0) {
        const double c = std::cos(M_PI * flipProgress_);
        gc->Translate(0, h / 2);
        // The absolute value keeps the back face upright. The floor of 0.03 keeps the scale from
        // reaching zero, which would make the transform impossible to invert.
        gc->Scale(1, std::max(std::abs(c), 0.03));
        gc->Translate(0, -h / 2);
        if (c < 0) {
            paintBack(*gc, s);
            return;
        }
    }
    paintFront(*gc, s);
}

// The title is centred in a rounded box set in by 12 scaled pixels on each side. It is drawn under
// the squeeze that onPaint has set on the context.
void MetricCard::paintBack(wxGraphicsContext& gc, double s) {
    const appearance::Theme& theme = appearance::themeForPainting();
    const wxSize size = GetClientSize();
    const double w = size.x - 24 * s;
    const double h = size.y - 24 * s;
    gc.SetBrush(wxBrush(theme.Surface()));
    gc.SetPen(roundPen(gc, theme.MutedText(), s));
    gc.DrawRoundedRectangle(12 * s, 12 * s, w, h, 10 * s);
    gc.SetFont(appearance::headlineFont(8, 700), theme.MutedText());
    double tw = 0, th = 0;
    gc.GetTextExtent(title_, &tw, &th);
    gc.DrawText(title_, 12 * s + (w - tw) / 2, 12 * s + (h - th) / 2);
}

// Collects the sizes layoutMetricCard needs, without drawing. Both heightForRows and paintFront
// use it, so the height asked for and the layout painted rest on the same measurements.
MetricCardMeasures MetricCard::measureFront(wxGraphicsContext& gc, double s, const wxFont& valueFont,
                                            const std::vector<CardRow>& rows, double& labelWidth) const {
    const wxSize size = GetClientSize();
    MetricCardMeasures m;
    m.width = size.x;
    m.height = size.y;
    m.scale = s;
    m.boldBorders = appearance::boldBorders();
    double tw = 0;
    gc.SetFont(appearance::headlineFont(8, 700), *wxBLACK);
    gc.GetTextExtent(title_.IsEmpty() ? wxString("X") : title_, &tw, &m.titleHeight);
    gc.SetFont(valueFont, *wxBLACK);
    gc.GetTextExtent(valueText_.IsEmpty() ? wxString("0") : valueText_, &tw, &m.valueHeight);
    gc.SetFont(uiFont(8), *wxBLACK);
    gc.GetTextExtent(subtitle_.IsEmpty() ? wxString("X") : subtitle_, &tw, &m.subtitleHeight);
    labelWidth = 0;
    // Rows are measured in the small font set for the subtitle above, the one paintFront draws
    // them in. The height of a row is that of the taller of its label and value.
    for (const CardRow& row : rows) {
        double lw = 0, lh = 0, vw = 0, vh = 0;
        gc.GetTextExtent(wxString::FromUTF8(row.label), &lw, &lh);
        gc.GetTextExtent(wxString::FromUTF8(row.value), &vw, &vh);
        labelWidth = std::max(labelWidth, lw);
        m.rowHeights.push_back(std::max(lh, vh));
    }
    m.hasGauge = hasGauge_;
    m.verticalGauge = gaugeOrientation_ == kVerticalGauge;
    m.hasSeries = !series_.empty();
    return m;
}

// Works outside a paint event, so it creates a context just for measuring. Optional rows are not
// counted; without a context the minimum height is returned.
int MetricCard::heightForRows() const {
    const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create());
    if (!gc) return GetMinSize().y;
    double labelWidth = 0;
    // The value at its largest size, so that no width the card gets later leaves a row out.
    return metricCardHeightForRows(measureFront(*gc, appearance::dipScale(this),
                                                appearance::headlineFont(kLargestValuePoints, 700), rows_, labelWidth));
}

void MetricCard::paintFront(wxGraphicsContext& gc, double s) {
    const appearance::Theme& theme = appearance::themeForPainting();
    const wxSize size = GetClientSize();
    const wxColour frame = appearance::EffectiveAccent(accentVariant_);

    const wxFont titleFont = appearance::headlineFont(8, 700);
    const wxFont smallFont = uiFont(8);
    // Leaves 26 scaled pixels on either side: a card 284 wide at scale 1 has 232 for the value.
    const double valueRoom = size.x - 52 * s;
    // The callback reports the width of the value at a given point size. It changes the font of
    // the context as it goes, so each later text sets its own font first.
    const int valuePoints = fittingValuePointSize(valueText_.IsEmpty(), valueRoom, [&](int points) {
        double width = 0, height = 0;
        gc.SetFont(appearance::headlineFont(points, 700), frame);
        gc.GetTextExtent(valueText_, &width, &height);
        return width;
    });
    const wxFont valueFont = appearance::headlineFont(valuePoints, 700);
    // Optional rows go behind the normal ones, so when room runs out they are the first to be
    // dropped. Index i means the same row in allRows and in l.rowTops.
    std::vector<CardRow> allRows = rows_;
    allRows.insert(allRows.end(), optionalRows_.begin(), optionalRows_.end());
    double labelWidth = 0;
    const MetricCardMeasures m = measureFront(gc, s, valueFont, allRows, labelWidth);
    const MetricCardLayout l = layoutMetricCard(m);
    // rowTops holds one entry for each row that fits. With 3 rows, 2 optional rows and 4 entries,
    // this gives 3 and 1.
    rowsShown_ = std::min(l.rowTops.size(), rows_.size());
    optionalRowsShown_ = l.rowTops.size() - rowsShown_;

    if (appearance::bloom()) {
        gc.SetPen(*wxTRANSPARENT_PEN);
        // The glow is four translucent rectangles, drawn from the largest, 12 scaled pixels beyond
        // the frame, to the smallest, 3 beyond it. They overlap, so the colour builds up towards
        // the frame. The surface is filled afterwards and covers the glow inside the card.
        for (int n = 4; n >= 1; --n) {
            const double grow = n * 3 * s;
            gc.SetBrush(wxBrush(withAlpha(frame, theme.glowAlpha(n, 4))));
            gc.DrawRoundedRectangle(l.frame.x - grow, l.frame.y - grow, l.frame.width + 2 * grow,
                                    l.frame.height + 2 * grow, 10 * s + grow);
        }
    }
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(frame).Width(std::max<double>(std::lround(l.border), 1))));
    gc.SetBrush(wxBrush(theme.Surface()));
    gc.DrawRoundedRectangle(l.frame.x, l.frame.y, l.frame.width, l.frame.height, 10 * s);
    if (HasFocus()) {
        // Apart from the frame, whose colour may be the accent too; on whole pixels.
        const double left = std::round(l.frame.x - 8 * s);
        const double top = std::round(l.frame.y - 8 * s);
        strokeFocusMark(gc, left, top, std::round(l.frame.x + l.frame.width + 8 * s) - left,
                        std::round(l.frame.y + l.frame.height + 8 * s) - top, 18 * s, s);
    }

    gc.SetFont(titleFont, frame);
    gc.DrawText(title_, l.textLeft, l.titleTop);

    gc.SetFont(valueFont, alert_ ? theme.Danger() : valueColour(frame, theme.IsDark()));
    gc.DrawText(valueText_, l.textLeft, l.valueTop);

    gc.SetFont(smallFont, theme.MutedText());
    // Gathers each text that is not shown in full, for the tooltip.
    std::vector<wxString> cut;
    const wxString shownSubtitle = appearance::ellipsizeToWidth(gc, subtitle_, l.valueMaxWidth);
    if (shownSubtitle != subtitle_) cut.push_back(subtitle_);
    gc.DrawText(shownSubtitle, l.textLeft, l.subtitleTop);

    const auto rowText = [](const CardRow& row) {
        return wxString::FromUTF8(row.label) + ": " + wxString::FromUTF8(row.value);
    };
    for (std::size_t i = 0; i < l.rowTops.size(); ++i) {
        // Values share one left edge, 12 scaled pixels after the widest label. That width covers
        // the rows without room too, so the column does not depend on how many fit. Only values
        // are shortened; labels are drawn whole.
        const double valueLeft = l.textLeft + labelWidth + 12 * s;
        gc.SetFont(smallFont, theme.MutedText());
        gc.DrawText(wxString::FromUTF8(allRows[i].label), l.textLeft, l.rowTops[i]);
        const CardRow::Tone tone = allRows[i].tone;
        gc.SetFont(smallFont, tone == CardRow::Tone::Danger    ? theme.Danger()
                              : tone == CardRow::Tone::Warning ? theme.Warning()
                                                               : theme.Text());
        const wxString value = wxString::FromUTF8(allRows[i].value);
        const wxString shownValue =
            appearance::ellipsizeToWidth(gc, value, std::max(size.x - 26 * s - valueLeft, 0.0));
        if (shownValue != value) cut.push_back(rowText(allRows[i]));
        gc.DrawText(shownValue, valueLeft, l.rowTops[i]);
    }
    // Normal rows without room are reported too. Optional rows that were left out are not, since
    // rows_ alone is walked here.
    for (std::size_t i = rowsShown_; i < rows_.size(); ++i) cut.push_back(rowText(rows_[i]));
    cutTexts_ = std::move(cut);

    std::vector<wxColour> accents;
    for (const ChartSeries& series : series_) accents.push_back(appearance::EffectiveAccent(series.accent));
    // The colours are worked out for the whole set at once and keep the order of series_, so
    // colours[i] belongs to series_[i]. paintChart builds the same list, which makes legend and
    // lines match.
    const std::vector<wxColour> colours = seriesColours(accents, theme.IsDark());
    gc.SetFont(smallFont, theme.MutedText());
    double right = size.x - 26 * s;
    // The legend is laid out from the right edge leftwards, last series first, so it reads in
    // series order. A series without a label takes no space, and its colour index is still
    // counted.
    for (std::size_t i = series_.size(); i-- > 0;) {
        if (series_[i].label.empty()) continue;
        const wxString label = wxString::FromUTF8(series_[i].label);
        double lw = 0, lh = 0;
        gc.GetTextExtent(label, &lw, &lh);
        gc.DrawText(label, right - lw, l.titleTop);
        const double square = 9 * s;
        const double squareLeft = right - lw - 5 * s - square;
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(colours[i]));
        gc.DrawRoundedRectangle(squareLeft, l.titleTop + (lh - square) / 2, square, square, 3 * s);
        // The next label to the left ends 14 scaled pixels before this square.
        right = squareLeft - 14 * s;
    }

    if (l.showGauge) paintGauge(gc, s, l.gauge.x, l.gauge.y, l.gauge.width, l.gauge.height, m.verticalGauge);
    if (l.showChart) paintChart(gc, s, l.chart.x, l.chart.y, l.chart.width, l.chart.height);
}

// Draws the row or column of segments, the first litGaugeSegments of them in the accent colour.
// Segments are 2 scaled pixels apart.
void MetricCard::paintGauge(wxGraphicsContext& gc, double s, double x, double y, double w, double h, bool vertical) {
    const appearance::Theme& theme = appearance::themeForPainting();
    const wxColour frame = appearance::EffectiveAccent(accentVariant_);
    const double length = vertical ? h : w;
    const double segment = gaugeSegmentLength(length, s);
    // Too little length for the gaps leaves no segment to draw.
    if (segment <= 0) return;
    const int lit = litGaugeSegments(gaugeFraction_);
    const double radius = 1.5 * s;
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < kGaugeSegments; ++i) {
        const double along = i * (segment + 2 * s);
        const double sx = vertical ? x : x + along;
        // A vertical gauge fills from the bottom up. With a height of 100, a segment of 8 and
        // scale 1, the first segment starts 92 below the top and the second 82.
        const double sy = vertical ? y + h - along - segment : y;
        const double sw = vertical ? w : segment;
        const double sh = vertical ? segment : h;
        const bool on = i < lit;
        if (on && appearance::bloom()) {
            for (int n = 4; n >= 1; --n) {
                const double grow = n * 2 * s;
                gc.SetBrush(wxBrush(withAlpha(frame, theme.glowAlpha(n, 4))));
                gc.DrawRoundedRectangle(sx - grow, sy - grow, sw + 2 * grow, sh + 2 * grow, radius + grow);
            }
        }
        gc.SetBrush(wxBrush(on ? frame : theme.Field()));
        gc.DrawRoundedRectangle(sx, sy, sw, sh, radius);
    }
}

// Narrows the plot area step by step before drawing: the time labels take height, then the value
// labels take width. After that it paints from back to front: grid, value labels, outage bands,
// areas, glow, lines and dots. Code placed after these steps must use x1, w1 and the reduced h, or
// it will not line up with the lines.
void MetricCard::paintChart(wxGraphicsContext& gc, double s, double x0, double y0, double w, double h) {
    const appearance::Theme& theme = appearance::themeForPainting();
    std::vector<std::vector<double>> all;
    std::vector<wxColour> accents;
    for (const ChartSeries& series : series_) {
        all.push_back(series.values);
        accents.push_back(appearance::EffectiveAccent(series.accent));
    }
    const std::vector<wxColour> colours = seriesColours(accents, theme.IsDark());
    const bool timed = !timeChart_.empty();
    if (timed) {
        // The upper edge of the answer band counts towards the scale too, so the band and the
        // lines share one axis that covers both.
        all.push_back(timeChart_.highs);
        // The axis labels take a line under the plot.
        gc.SetFont(uiFont(7), theme.MutedText());
        double lw = 0, lh = 0;
        gc.GetTextExtent("0", &lw, &lh);
        // paintTimeGrid writes its labels in the same font, 4 scaled pixels below the plot, which
        // is the space taken off here. The height never drops below 1.
        h = std::max(h - lh - 4 * s, 1.0);
    }
    const double top = axisTop(largestValue(all));

    double x1 = x0;
    double w1 = w;
    std::array<wxString, 3> labels;
    if (axisFormatter_) {
        gc.SetFont(uiFont(7), theme.MutedText());
        labels = valueAxisLabels(top, axisFormatter_);
        double widest = 0;
        for (const wxString& label : labels) {
            double lw = 0, lh = 0;
            gc.GetTextExtent(label, &lw, &lh);
            widest = std::max(widest, lw);
        }
        // The label column is as wide as the widest label plus a gap of 6 scaled pixels; the plot
        // starts to the right of it.
        const double column = widest + 6 * s;
        x1 = x0 + column;
        w1 = std::max(w - column, 1.0);
    }

    const double k = timeAxisCompression_;
    // paintTimeGrid sets no pen of its own and draws its lines with this one.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(theme.Field()).Width(std::max<double>(std::lround(s), 1))));
    // Five lines at the quarters of the height, top and bottom edge included.
    for (int j = 0; j <= 4; ++j) gc.StrokeLine(x1, y0 + j * h / 4, x1 + w1, y0 + j * h / 4);
    if (timed) {
        paintTimeGrid(gc, s, x1, y0, w1, h);
    } else {
        // Without real time there are 25 vertical lines, from age 1 at i = 0 down to age 0 at i =
        // 24. They use the same compression as the points, so grid and lines bend alike.
        for (int i = 0; i <= 24; ++i) {
            const double x = timeAxisXForAge((24.0 - i) / 24.0, k, x1, w1);
            gc.StrokeLine(x, y0, x, y0 + h);
        }
    }

    if (axisFormatter_) {
        for (int line = 0; line < 3; ++line) {
            if (labels[line].empty()) continue;
            double lw = 0, lh = 0;
            gc.GetTextExtent(labels[line], &lw, &lh);
            // The three labels belong to the top, the middle and the bottom of the plot. Centred
            // on their lines, the outer two would stick out by half their height, so they are
            // moved inside. The max keeps the upper limit from falling below the lower one, which
            // std::clamp does not allow, when the plot is lower than the text.
            const double centre = y0 + line * h / 2;
            const double ly = std::clamp(centre - lh / 2, y0, std::max(y0, y0 + h - lh));
            gc.DrawText(labels[line], x1 - 6 * s - lw, ly);
        }
    }

    // The answer band takes the colour of the first series, or the first theme accent when there
    // is no series.
    if (timed) paintTimeBands(gc, s, x1, y0, w1, h, top, colours.empty() ? theme.Accent(0) : colours.front());
    // Without this the rectangles below would be outlined with the grid pen when paintTimeBands
    // has not run.
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (const ChartSeries& series : series_) {
        if (series.values.empty()) continue;
        const std::size_t capacity = static_cast<std::size_t>(series.capacity);
        // Each outage is a faint block over the full height with a stronger strip, 3 scaled pixels
        // high, along the bottom.
        for (const Span& band : outageBands(series.values, capacity, k, x1, w1, 3 * s)) {
            gc.SetBrush(wxBrush(withAlpha(theme.Danger(), 52)));
            gc.DrawRectangle(band.left, y0, band.right - band.left, h);
            gc.SetBrush(wxBrush(withAlpha(theme.Danger(), 235)));
            gc.DrawRectangle(band.left, y0 + h - 3 * s, band.right - band.left, 3 * s);
        }
    }

    const double lineWidth = std::max(2 * s, 1.0);
    // Several areas overlap, so each is made fainter than a single one.
    const int areaAlpha = series_.size() == 1 ? 64 : 32;
    for (std::size_t index = 0; index < series_.size(); ++index) {
        const ChartSeries& series = series_[index];
        const std::size_t n = series.values.size();
        // Runs are stretches of points to be joined, given by their first and last index, both
        // included; dots are points drawn as discs.
        const LinePieces pieces = linePieces(series.values);
        const std::size_t capacity = static_cast<std::size_t>(series.capacity);
        const auto px = [&](std::size_t i) { return timeAxisX(i, n, capacity, k, x1, w1); };
        const auto py = [&](std::size_t i) { return valueY(series.values[i], top, y0, h); };
        const wxColour colour = colours[index];

        wxGraphicsPath lines = gc.CreatePath();
        wxGraphicsPath areas = gc.CreatePath();
        // Both paths are built in one pass. The line starts at the first point, while the area
        // starts on the bottom edge below it, follows the points and returns to the bottom edge,
        // so it closes into a fillable shape.
        for (const auto& [first, last] : pieces.runs) {
            lines.MoveToPoint(px(first), py(first));
            areas.MoveToPoint(px(first), y0 + h);
            for (std::size_t i = first; i <= last; ++i) {
                if (i > first) lines.AddLineToPoint(px(i), py(i));
                areas.AddLineToPoint(px(i), py(i));
            }
            areas.AddLineToPoint(px(last), y0 + h);
            areas.CloseSubpath();
        }
        if (!pieces.runs.empty()) {
            gc.SetPen(*wxTRANSPARENT_PEN);
            // Over real time the answer band takes the place of the area.
            if (!timed) {
                gc.SetBrush(wxBrush(withAlpha(colour, areaAlpha)));
                gc.FillPath(areas);
            }
            if (appearance::bloom()) {
                // Widest ring first, the line itself last. At scale 1 the line is 2 wide and the
                // rings are 14, 11, 8 and 5.
                for (int ring = 4; ring >= 1; --ring) {
                    gc.SetPen(roundPen(gc, withAlpha(colour, theme.glowAlpha(ring, 4)),
                                       static_cast<double>(std::lround(3 * s * ring + lineWidth))));
                    gc.StrokePath(lines);
                }
            }
            gc.SetPen(roundPen(gc, colour, static_cast<double>(std::lround(lineWidth))));
            gc.StrokePath(lines);
        }
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(colour));
        // A dot is a little wider than the line: 4.4 across for a line of 2.
        const double radius = 1.1 * lineWidth;
        for (std::size_t i : pieces.dots) gc.DrawEllipse(px(i) - radius, py(i) - radius, 2 * radius, 2 * radius);
    }
}

void MetricCard::paintTimeGrid(wxGraphicsContext& gc, double s, double x0, double y0, double w, double h) {
    const appearance::Theme& theme = appearance::themeForPainting();
    gc.SetFont(uiFont(7), theme.MutedText());
    // Starts far to the left, so that the first label always passes the overlap test below.
    double shownUpTo = x0 - 1e9;
    for (const TimeAxisTick& tick : timeChart_.ticks) {
        const double x = x0 + std::clamp(tick.fraction, 0.0, 1.0) * w;
        // The grid line is drawn before the label is tested, so a tick keeps its line even when
        // its label is dropped.
        gc.StrokeLine(x, y0, x, y0 + h);
        const wxString label = wxString::FromUTF8(tick.label);
        double lw = 0, lh = 0;
        gc.GetTextExtent(label, &lw, &lh);
        // Labels at the ends are pushed inside the plot instead of being centred on their tick.
        const double left = std::clamp(x - lw / 2, x0, std::max(x0, x0 + w - lw));
        // A label that would touch the one before it is left out.
        if (left < shownUpTo + 6 * s) continue;
        gc.DrawText(label, left, y0 + h + 4 * s);
        // Advances only for labels that were drawn. If one ends at 100 at scale 1, the next must
        // start at 106 or later; one starting at 104 is skipped and the one after it is compared
        // with 100 again.
        shownUpTo = left + lw;
    }
}

void MetricCard::paintTimeBands(wxGraphicsContext& gc, double s, double x0, double y0, double w, double h,
                                double top, const wxColour& colour) {
    const appearance::Theme& theme = appearance::themeForPainting();
    const std::vector<double>& shares = timeChart_.outageShares;
    const std::size_t n = std::max(shares.size(), timeChart_.lows.size());
    // A single point has no spacing, and the division below would be by zero.
    if (n < 2) return;
    // Points lie on both edges of the plot, so n points make n - 1 parts: 5 points over a width of
    // 100 are 25 apart.
    const double part = w / static_cast<double>(n - 1);
    const auto px = [&](std::size_t i) { return x0 + part * static_cast<double>(i); };
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (std::size_t i = 0; i < shares.size(); ++i) {
        // Written as a negation so that a NaN share is skipped as well.
        if (!(shares[i] > 0)) continue;
        const double share = std::min(shares[i], 1.0);
        // A band is centred on its point and at least 2 scaled pixels wide, so that short outages
        // stay visible in a dense chart. The limits below cut the bands at either end to the plot.
        const double half = std::max(part, 2 * s) / 2;
        const double left = std::max(px(i) - half, x0);
        const double right = std::min(px(i) + half, x0 + w);
        // A small share only marks the bottom strip; a whole outage fills the part.
        gc.SetBrush(wxBrush(withAlpha(theme.Danger(), static_cast<int>(std::lround(130 * share)))));
        gc.DrawRectangle(left, y0, right - left, h);
        // The strip starts at a much higher opacity than the block. A share of 0.5 gives 65 for
        // the block and 158 for the strip, a full outage 130 and 235.
        gc.SetBrush(wxBrush(withAlpha(theme.Danger(), static_cast<int>(std::lround(80 + 155 * share)))));
        gc.DrawRectangle(left, y0 + h - 3 * s, right - left, 3 * s);
    }
    const std::vector<double>& lows = timeChart_.lows;
    const std::vector<double>& highs = timeChart_.highs;
    // The two lists may differ in length; only indices present in both are read.
    const std::size_t m = std::min(lows.size(), highs.size());
    const auto known = [&](std::size_t i) { return !std::isnan(lows[i]) && !std::isnan(highs[i]); };
    wxGraphicsPath band = gc.CreatePath();
    // Splits the band at points where either limit is NaN, so that a gap in the data stays open
    // instead of being bridged.
    for (std::size_t first = 0; first < m;) {
        if (!known(first)) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last + 1 < m && known(last + 1)) ++last;
        band.MoveToPoint(px(first), valueY(highs[first], top, y0, h));
        for (std::size_t i = first + 1; i <= last; ++i) band.AddLineToPoint(px(i), valueY(highs[i], top, y0, h));
        // Goes back along the lower limits to close the outline. For a run from 2 to 4 the path
        // visits highs 2, 3, 4 and then lows 4, 3, 2. A run of one point encloses no area and so
        // fills nothing.
        for (std::size_t i = last + 1; i-- > first;) band.AddLineToPoint(px(i), valueY(lows[i], top, y0, h));
        band.CloseSubpath();
        first = last + 1;
    }
    // The whole band is filled in one go over the outage blocks, and paintChart draws the lines on
    // top of it later.
    gc.SetBrush(wxBrush(withAlpha(colour, 44)));
    gc.FillPath(band);
}

}  // namespace ui
