// The sidebar's list of targets: which one is shown, and the commands that add, edit
// and delete them.
#include <wx/intl.h>

#include <algorithm>

#include "config/app_config.h"
#include "storage/target_registry.h"
#include "ui/add_target_window.h"
#include "ui/host_list_panel.h"
#include "ui/main_window/sidebar.h"
#include "ui/message_dialog.h"
#include "ui/target_selection.h"

namespace ui {

// The host list reports rows, which are used directly as indexes into `targets_`. Both must
// therefore always hold the same targets in the same order.
void Sidebar::wireHostList() {
    hostList_->setOnSelect([this](std::uint64_t index) { showTarget(static_cast<std::size_t>(index)); });
    hostList_->setOnEdit([this](std::uint64_t index) { onEditTarget(static_cast<std::size_t>(index)); });
    hostList_->setOnDelete([this](std::uint64_t index) { onDeleteTarget(static_cast<std::size_t>(index)); });
}

void Sidebar::setOnPageCards(std::function<void(int)> callback) { hostList_->setOnPageCards(std::move(callback)); }

void Sidebar::setHostStateSources(ConditionSource conditions, TooltipSource tooltips) {
    conditionSource_ = std::move(conditions);
    hostList_->setTooltipSource(std::move(tooltips));
    // Fills the marks right away instead of waiting for the next scan results.
    refreshHostStates();
}

// Builds one condition per target in list order, as the host list matches them to its rows by
// position.
void Sidebar::refreshHostStates() {
    if (!conditionSource_) return;
    std::vector<HostCondition> conditions;
    conditions.reserve(targets_.size());
    for (const Target& target : targets_) conditions.push_back(conditionSource_(target));
    hostList_->setConditions(std::move(conditions));
}

// Starts from the conditions already shown and replaces only those of the hosts in `results`. If
// their number doesn't match the targets, the rows can't be trusted to line up, and all of them
// are asked again.
void Sidebar::refreshHostStates(const std::vector<ScanResult>& results) {
    if (!conditionSource_ || results.empty()) return;
    std::vector<HostCondition> conditions = hostList_->conditions();
    if (conditions.size() != targets_.size()) {
        refreshHostStates();
        return;
    }
    // The index from hostname to rows is rebuilt only when `targets_` is a different snapshot, not
    // for every batch of results. A hostname can have several rows, and all are updated.
    if (rowsIndexed_ != targets_.identity()) {
        rowsOfHost_.clear();
        rowsOfHost_.reserve(targets_.size());
        for (std::size_t i = 0; i < targets_.size(); ++i) rowsOfHost_[targets_[i].hostname].push_back(i);
        rowsIndexed_ = targets_.identity();
    }
    const std::string* previous = nullptr;
    for (const ScanResult& result : results) {
        // A host's services mostly come one after another.
        if (previous && *previous == result.hostname) continue;
        // Points into `results`, which doesn't change during the loop. For results of a, a, b, a,
        // only the second is skipped; the last is looked up again, which costs time but does no
        // harm.
        previous = &result.hostname;
        const auto rows = rowsOfHost_.find(result.hostname);
        if (rows == rowsOfHost_.end()) continue;
        for (const std::size_t row : rows->second) conditions[row] = conditionSource_(targets_[row]);
    }
    hostList_->setConditions(std::move(conditions));
}

void Sidebar::showSavedTarget() {
    if (targets_.empty()) {
        showNoTargets();
        return;
    }
    const std::size_t index = indexOfSavedHost(targets_, config_ ? config_->selectedHost() : std::string());
    hostList_->selectIndex(index);
    showTarget(index);
}

// The callback gets a pointer into `targets_`. When `reloadTargets` replaces that list, it ends by
// sending a new pointer or null, so the receiver shouldn't keep using the old one.
void Sidebar::showTarget(std::size_t index) {
    if (index >= targets_.size()) return;
    selectedTarget_ = index;
    if (config_) config_->setSelectedHost(targets_[index].hostname);
    if (onShowTarget_) onShowTarget_(&targets_[index]);
}

void Sidebar::showNoTargets() {
    selectedTarget_ = 0;
    if (onShowTarget_) onShowTarget_(nullptr);
}

// The order matters: the host list gets the new targets before the conditions are worked out for
// them, and a row is selected last.
void Sidebar::reloadTargets(std::size_t wantedIndex) {
    targets_ = registry_.snapshotTargets();
    hostList_->setTargets(targets_);
    refreshHostStates();
    if (targets_.empty()) {
        showNoTargets();
        return;
    }
    // Subtracting 1 is fine only after the check for an empty list. Wanting row 5 of 3 targets
    // selects row 2.
    const std::size_t index = std::min(wantedIndex, targets_.size() - 1);
    hostList_->selectIndex(index);
    showTarget(index);
}

void Sidebar::onAddTarget() {
    AddTargetWindow editor(dialogParent(), registry_);
    if (editor.ShowModal() == wxID_OK) {
        const Target& added = editor.target();
        // Looked up in the registry after the dialog has closed, so the check covers its current
        // targets and not the sidebar's snapshot.
        if (registry_.indexOfHostname(added.hostname) >= 0) {
            showWarning(dialogParent(), _("Target already watched"),
                        wxString::Format(_("\"%s\" is already in the list. Edit that host instead of adding it again."),
                                         wxString::FromUTF8(added.hostname)));
            // A rename made inside the editor has reached the registry's targets all the same.
            if (editor.catalogueChanged()) reloadTargets(selectedTarget_);
            return;
        }
        registry_.addTarget(added);
        // The size is read after the add, so it counts the new target and the last row is
        // selected.
        reloadTargets(registry_.targets().size() - 1);
        return;
    }
    // Cancelling drops the target but not catalogue changes made in the editor, so the list is
    // still read again for those.
    if (editor.catalogueChanged()) reloadTargets(selectedTarget_);
}

// The editor starts from the target in this row. Its result goes to the registry first, and the
// reload then shows it in the same row.
void Sidebar::onEditTarget(std::size_t index) {
    if (index >= targets_.size()) return;
    AddTargetWindow editor(dialogParent(), targets_[index], registry_);
    if (editor.ShowModal() == wxID_OK) {
        registry_.updateTarget(editor.target());
        reloadTargets(index);
        return;
    }
    if (editor.catalogueChanged()) reloadTargets(index);
}

void Sidebar::onDeleteTarget(std::size_t index) {
    if (index >= targets_.size()) return;
    // A copy, because the list may change while the question is open. For the same reason the
    // target is looked up again by name afterwards, and nothing is removed if it has gone.
    const std::string hostname = targets_[index].hostname;
    const wxString question =
        wxString::Format(_("Are you sure you want to delete target \"%s\"?"), wxString::FromUTF8(hostname));
    if (!askYesNo(dialogParent(), _("Delete target"), question)) return;
    const int found = registry_.indexOfHostname(hostname);
    if (found < 0) return;
    registry_.removeTargetAt(found);
    // The new selection is worked out from the deleted row and the selected one, and
    // `reloadTargets` limits it to the rows that are left.
    reloadTargets(selectionAfterDelete(index, selectedTarget_));
}

}  // namespace ui
