#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/chart_series.h"

class wxGraphicsContext;

namespace ui {

struct MetricCardMeasures;

// The owner-drawn tile of the main window: a title, a large value, a subtitle,
// optional label/value rows, an optional segmented gauge and an optional chart with
// outage bands. It can flip to a plain back face.
class MetricCard : public wxPanel {
public:
    static constexpr int kHorizontalGauge = 4;
    static constexpr int kVerticalGauge = 8;

    MetricCard(wxWindow* parent, const wxString& title, int accentVariant);

    void setTitle(const wxString& title);
    void setValue(const wxString& value, const wxString& subtitle, bool alert);
    void setUnavailable(const wxString& message);
    void setRows(const std::vector<CardRow>& rows);
    // Rows drawn after the others only where the card has room for them.
    void setOptionalRows(const std::vector<CardRow>& rows);
    const std::vector<CardRow>& optionalRows() const { return optionalRows_; }
    // How many of them the last paint had room for.
    std::size_t optionalRowsShown() const { return optionalRowsShown_; }
    void setGauge(double fraction, int orientation);
    void clearGauge();
    void setSeries(const std::vector<ChartSeries>& series);
    void setAxisFormatter(std::function<wxString(double)> formatter);
    // 1: a linear time axis; anything else the compressed one.
    void setLinearTimeAxis(int mode);
    // Time axis labels, the answer band and failure bands of a chart over real time;
    // an empty decor gives the plain chart.
    void setTimeChart(TimeChartDecor decor);
    const TimeChartDecor& timeChart() const { return timeChart_; }
    // A card with a click handler takes the focus too; Space and Enter click it then.
    void setClickHandler(std::function<void()> handler);
    void flipToBack();
    void flipToFront();

    const wxString& title() const { return title_; }
    const wxString& valueText() const { return valueText_; }
    const wxString& subtitle() const { return subtitle_; }
    bool alert() const { return alert_; }
    const std::vector<CardRow>& rows() const { return rows_; }
    // How many rows the last paint had room for.
    std::size_t rowsShown() const { return rowsShown_; }
    // The height (physical pixels) at which the front face has room for every row of
    // setRows, at any width.
    int heightForRows() const;
    // What the last paint could not show in full: the subtitle, "label: value" of a
    // row whose value was shortened or that had no room. The card's tooltip.
    const std::vector<wxString>& cutTexts() const { return cutTexts_; }
    const std::vector<ChartSeries>& series() const { return series_; }
    bool hasGauge() const { return hasGauge_; }
    double gaugeFraction() const { return gaugeFraction_; }
    int accentVariant() const { return accentVariant_; }
    bool flipping() const { return flipTimer_.IsRunning(); }
    double flipProgress() const { return flipProgress_; }

private:
    void onPaint(wxPaintEvent& event);
    void onFlipTimer(wxTimerEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void startFlip(double target);
    void paintFront(wxGraphicsContext& gc, double s);
    // The front face's texts measured, with the value in `valueFont`; `labelWidth`
    // gets the widest label of `rows`.
    MetricCardMeasures measureFront(wxGraphicsContext& gc, double s, const wxFont& valueFont,
                                           const std::vector<CardRow>& rows, double& labelWidth) const;
    void paintBack(wxGraphicsContext& gc, double s);
    void paintChart(wxGraphicsContext& gc, double s, double x0, double y0, double w, double h);
    // The parts of a chart over real time, drawn under and beside its lines.
    void paintTimeGrid(wxGraphicsContext& gc, double s, double x0, double y0, double w, double h);
    void paintTimeBands(wxGraphicsContext& gc, double s, double x0, double y0, double w, double h, double top,
                        const wxColour& colour);
    void paintGauge(wxGraphicsContext& gc, double s, double x, double y, double w, double h, bool vertical);

    double flipProgress_ = 0;
    double flipTarget_ = 0;
    wxTimer flipTimer_;
    std::function<void()> clickHandler_;
    double timeAxisCompression_ = 10;
    wxString title_;
    int accentVariant_;
    wxString valueText_;
    wxString subtitle_;
    bool alert_ = false;
    double gaugeFraction_ = 0;
    bool hasGauge_ = false;
    int gaugeOrientation_ = kHorizontalGauge;
    std::vector<ChartSeries> series_;
    std::vector<CardRow> rows_;
    std::vector<CardRow> optionalRows_;
    std::size_t rowsShown_ = 0;
    std::size_t optionalRowsShown_ = 0;
    std::vector<wxString> cutTexts_;
    std::function<wxString(double)> axisFormatter_;
    TimeChartDecor timeChart_;
};

}  // namespace ui
