#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/target.h"
#include "model/target_snapshot.h"
#include "outages/host_condition.h"
#include "ui/host_list_geometry.h"
#include "ui/host_list_rows.h"

namespace ui {

// The sidebar's owner-drawn list of targets, grouped under headers, with an edit and
// a delete button on every row and scroll arrows of its own. It reports clicks with
// the index of the target in the list it was given; a double click on a row reports
// an edit.
class HostListPanel : public wxPanel {
public:
    using IndexCallback = std::function<void(std::uint64_t)>;
    // The tooltip of a target's row.
    using TooltipSource = std::function<std::string(const Target&)>;

    HostListPanel(wxWindow* parent, const TargetSnapshot& targets);

    void setTargets(const TargetSnapshot& targets);
    // Mirrors a selection the owner made itself; no callback runs.
    void selectIndex(std::size_t index);

    void setOnSelect(IndexCallback callback) { onSelect_ = std::move(callback); }
    void setOnEdit(IndexCallback callback) { onEdit_ = std::move(callback); }
    void setOnDelete(IndexCallback callback) { onDelete_ = std::move(callback); }
    // Left and Right in the list page the cards: -1 back, +1 on.
    void setOnPageCards(std::function<void(int)> callback) { onPageCards_ = std::move(callback); }
    void setTooltipSource(TooltipSource source) { tooltipSource_ = std::move(source); }

    // One state mark per target, in list order; repaints only when they changed.
    void setConditions(std::vector<HostCondition> conditions);
    const std::vector<HostCondition>& conditions() const { return conditions_; }
    // The header rows' texts as painted, with their groups' outage counts.
    std::string headerText(std::size_t row) const;

    std::size_t selectedIndex() const { return selectedIndex_; }
    double scrollOffset() const { return scrollOffset_; }
    const std::vector<HostRow>& rows() const { return rows_; }
    // The layout at the current size, for painting and for tests.
    HostListGeometry geometry() const;

private:
    void rebuildRows();
    void scrollTo(double offset);
    void ensureVisible(int row);
    int rowOfTarget(std::size_t index) const;
    void scrollByArrow(HostListArrow arrow);
    void updateCursor(const HostListGeometry& g);

    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onDoubleClick(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onKey(wxKeyEvent& event);
    void onFocusChange(wxFocusEvent& event);
    void showRowTooltip(int row);
    void onRepeat(wxTimerEvent& event);
    void endArrowPress(bool releaseMouse);

    TargetSnapshot targets_;
    std::vector<HostRow> rows_;
    std::shared_ptr<const HeadersBefore> headersBefore_;
    std::size_t selectedIndex_ = 0;
    int hoverRow_ = -1;
    HostRowButton hoverButton_ = HostRowButton::None;
    double scrollOffset_ = 0;
    HostListArrow hoverArrow_ = HostListArrow::None;
    HostListArrow pressedArrow_ = HostListArrow::None;
    bool revealSelectionOnSize_ = false;
    WheelNotches wheelNotches_;
    wxTimer repeatTimer_;
    IndexCallback onSelect_;
    IndexCallback onEdit_;
    IndexCallback onDelete_;
    std::function<void(int)> onPageCards_;
    // Targets whose name the last paint cut short.
    std::vector<bool> nameCut_;
    TooltipSource tooltipSource_;
    std::vector<HostCondition> conditions_;
    std::vector<int> headerOutages_;
    int tooltipRow_ = -1;
};

}  // namespace ui
