#pragma once

#include <memory>
#include <vector>

#include "model/outage_record.h"
#include "ui/controls/themed_dialog.h"
#include "ui/outage_rows.h"

class Clock;
class DatabaseManager;
class wxListView;
class wxTextCtrl;
class wxStaticText;

namespace ui {

class ThemedButton;

// The outage history, newest first: host, service, start, end or "ongoing", length
// and reason; a filter over all columns, and the list saved as CSV.
class OutagesWindow : public ThemedDialog {
public:
    static constexpr std::size_t kShownLimit = 5000;

    OutagesWindow(wxWindow* parent, std::shared_ptr<DatabaseManager> database, const Clock& clock);

    // Writes the outages the filter lets through to `path`; false with a message shown when it fails.
    bool saveCsv(const wxString& path);

    wxTextCtrl* filterField() const { return filter_; }
    wxListView* list() const { return list_; }
    ThemedButton* saveButton() const { return saveButton_; }
    // The outages the list shows now, in its order.
    const std::vector<OutageRecord>& shown() const { return shown_; }

private:
    void applyTheme();
    void reload();
    void applyFilter();
    void chooseCsvFile();

    std::shared_ptr<DatabaseManager> database_;
    const Clock& clock_;
    std::vector<OutageRecord> all_;
    std::vector<OutageRowTexts> texts_;
    std::vector<OutageRecord> shown_;
    wxTextCtrl* filter_ = nullptr;
    wxListView* list_ = nullptr;
    wxStaticText* count_ = nullptr;
    ThemedButton* saveButton_ = nullptr;
    ThemedButton* closeButton_ = nullptr;
};

}  // namespace ui
