/*
 * Drives the service catalogue window and its service editor as a user would and checks what comes
 * of it in the registry, in the database and in the message boxes. The fixture adds helpers for
 * picking a row, adding a service through the modal editor and counting stored rows. Modal steps
 * share one pattern: the callback that acts inside the dialog is set up first, then the blocking
 * call is made, then the callback's `ran` flag is checked. Some tests build the editor on its own
 * and press OK without a modal loop.
 */
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>

#include "editor_fixture.h"
#include "storage/storage_test_support.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/service_catalogue_window.h"
#include "ui/service_edit_window.h"

namespace {

using dialog_script::MessageRecorder;
using dialog_script::WhenModal;
using themed_gui::pumpUntil;

class ServiceCatalogue : public EditorFixture {
protected:
    // Selects a row as a click does, with the list's selection event.
    static void select(ui::ServiceCatalogueWindow& window, int row) {
        ui::ThemedListBox* list = window.list();
        // The event below is sent by hand so that the window's own selection handler runs too.
        // ProcessEvent is synchronous, so the buttons can be checked as soon as select returns.
        list->setSelection(row);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(row);
        list->GetEventHandler()->ProcessEvent(event);
    }

    // Adds a service through the window's Add... editor.
    void addThroughEditor(ui::ServiceCatalogueWindow& window, const wxString& name, int protocol, int port) {
        // Must exist before addService, which does not return until the editor has closed. The
        // callback fills the fields and presses OK from inside that modal loop.
        WhenModal<ui::ServiceEditWindow> inEditor([&](ui::ServiceEditWindow& editor) {
            editor.nameField()->ChangeValue(name);
            // The index is a place in the editor's protocol list. The tests use 0 for ICMP, 1 for
            // TCP, 3 for HTTP and 4 for HTTPS.
            editor.protocolChoice()->SetSelection(protocol);
            editor.portField()->setValue(port);
            editor.okButton()->click();
        });
        window.addService();
        // Fails the test if the editor never opened, which the checks on the catalogue alone would
        // not tell apart from a refused entry.
        EXPECT_TRUE(inEditor.ran);
    }

    // A successful TCP result with a fixed latency and time. Host, service name and port are left
    // to the caller because they are what the rename tests look up.
    ScanResult storedResult(const std::string& host, const std::string& serviceName, std::uint16_t port) {
        ScanResult result;
        result.hostname = host;
        result.serviceName = serviceName;
        result.protocol = Protocol::TCP;
        result.port = port;
        result.status = ProbeStatus::Available;
        result.latencyMs = 4;
        result.scannedAt = 1'800'000'000;
        return result;
    }

    // Opens the database file separately and counts the rows of the query, so a test sees what was
    // really written and not what the registry holds in memory. `SELECT 1` gives one row for each
    // match.
    std::size_t rows(const std::string& sql) {
        storagetest::RawDatabase raw(home.home() / "skerrywatch.db");
        return raw.rows(sql).size();
    }
};

TEST_F(ServiceCatalogue, BuiltInRowsCannotBeRemoved) {
    ui::ServiceCatalogueWindow window(nullptr, registry);
    const auto& catalogue = registry.catalogue();
    // The loop uses the list's row as an index into the catalogue, so both must have the same
    // length before it starts.
    ASSERT_EQ(window.list()->count(), static_cast<int>(catalogue.size()));
    EXPECT_EQ(window.list()->selection(), 0);
    for (int row = 0; row < window.list()->count(); ++row) {
        select(window, row);
        EXPECT_TRUE(window.editButton()->IsEnabled()) << row;
        // Edit is offered on each row, Remove just on rows that are not built in.
        EXPECT_EQ(window.removeButton()->IsEnabled(), !catalogue[static_cast<std::size_t>(row)].isDefault) << row;
    }

    const int ping = catalogueIndex("ICMP Ping");
    ASSERT_TRUE(catalogue[static_cast<std::size_t>(ping)].isDefault);
    select(window, ping);
    // The recorder would answer Yes, so if a question did come up the entry would be removed and
    // the later checks would fail as well.
    MessageRecorder recorder(wxID_YES);
    window.removeSelected();
    // Gives work queued for later its turn, so that a late question would be recorded before the
    // list of titles is found empty.
    themed_gui::waitForQueuedCalls(window);
    EXPECT_TRUE(recorder.titles.empty()) << "no question for a built-in entry";
    EXPECT_GE(catalogueIndex("ICMP Ping"), 0);
    EXPECT_FALSE(window.catalogueChanged());
}

TEST_F(ServiceCatalogue, AnAddedServiceCanBeRemovedAgain) {
    ui::ServiceCatalogueWindow window(nullptr, registry);
    const std::size_t before = registry.catalogue().size();
    addThroughEditor(window, "Dashboard", 1, 8443);
    ASSERT_EQ(registry.catalogue().size(), before + 1);
    EXPECT_TRUE(window.catalogueChanged());
    const int added = catalogueIndex("Dashboard");
    ASSERT_GE(added, 0);
    EXPECT_FALSE(registry.catalogue()[static_cast<std::size_t>(added)].isDefault);
    // The addition selects its own row: the new service is placed after those already there, so
    // its row is count() - 1.
    EXPECT_EQ(window.list()->selection(), window.list()->count() - 1) << "the last row is selected";
    EXPECT_EQ(rows("SELECT 1 FROM services WHERE svc_name = 'Dashboard' AND protocol = 'TCP' AND port = 8443"), 1u);

    select(window, added);
    EXPECT_TRUE(window.removeButton()->IsEnabled());
    {
        // Each answer has its own block, so the recorder that says No is gone before the one that
        // says Yes takes over.
        MessageRecorder no(wxID_NO);
        window.removeSelected();
        // Has to be an ASSERT, as the next line reads messages[0] and needs at least one entry.
        ASSERT_EQ(no.titles, (std::vector<std::string>{"Remove service"}));
        EXPECT_EQ(no.messages[0],
                  "Remove \"Dashboard (TCP:8443)\" from the catalogue? Hosts already watching it are left as they are.");
    }
    EXPECT_GE(catalogueIndex("Dashboard"), 0) << "answered No";
    {
        MessageRecorder yes(wxID_YES);
        window.removeSelected();
    }
    // catalogueIndex gives -1 for a name that is not in the catalogue.
    EXPECT_EQ(catalogueIndex("Dashboard"), -1);
    EXPECT_EQ(rows("SELECT 1 FROM services WHERE svc_name = 'Dashboard'"), 0u);
    EXPECT_EQ(window.list()->count(), static_cast<int>(before));
}

// The catalogue is longer than its list, so the added last row is scrolled into view.
TEST_F(ServiceCatalogue, AnAddedServiceIsScrolledIntoView) {
    ui::ServiceCatalogueWindow window(nullptr, registry);
    // Scroll offsets come from the list's real size, so the window has to be on screen and laid
    // out before they mean anything.
    ASSERT_TRUE(themed_gui::showAndWait(window));
    ASSERT_TRUE(themed_gui::waitUntilLaidOut(*window.list()));
    ASSERT_EQ(window.list()->scrollOffset(), 0);
    addThroughEditor(window, "Dashboard", 1, 8443);
    themed_gui::waitForQueuedCalls(*window.list());
    const ui::ListBoxGeometry shown = window.list()->geometry();
    // Without a scroll bar there would be nothing to scroll, and the comparison of offsets would
    // prove nothing.
    ASSERT_TRUE(shown.hasBar());
    EXPECT_EQ(window.list()->scrollOffset(), shown.maximumOffset());
}

TEST_F(ServiceCatalogue, ANameDifferingOnlyInCaseIsAlreadyUsed) {
    ui::ServiceEditWindow editor(nullptr, registry);
    editor.Show();
    MessageRecorder recorder;
    // Differs from "ICMP Ping" in case and in the spaces around it. The message quotes "icmp
    // PING", so the spaces are trimmed while the typed case is kept.
    editor.nameField()->ChangeValue("  icmp PING ");
    // TCP on port 7000 keeps the endpoint apart from the ping entry, leaving the name as the
    // ground for refusal.
    editor.protocolChoice()->SetSelection(1);
    editor.portField()->setValue(7000);
    editor.okButton()->click();
    // The message is not taken to be there when click returns. The event loop is pumped until it
    // has been recorded.
    ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == 1; }));
    EXPECT_EQ(recorder.titles[0], "Name already used");
    EXPECT_EQ(recorder.messages[0], "Another service in the catalogue is already called \"icmp PING\".");
    EXPECT_TRUE(editor.IsShown());

    // Three spaces trim to nothing, so this is refused as a missing name. The same recorder goes
    // on counting, which puts the second message at index 1.
    editor.nameField()->ChangeValue("   ");
    editor.okButton()->click();
    ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == 2; }));
    EXPECT_EQ(recorder.titles[1], "No name");
}

TEST_F(ServiceCatalogue, AnIcmpServiceIgnoresThePortAndIsRefusedBesidePing) {
    ui::ServiceEditWindow editor(nullptr, registry);
    editor.Show();
    EXPECT_EQ(editor.GetTitle(), "Add Service");
    EXPECT_EQ(editor.protocolChoice()->GetSelection(), 1) << "TCP first";
    EXPECT_EQ(editor.portField()->value(), 80);
    EXPECT_FALSE(editor.expectedStatusField()->IsEnabled());
    editor.protocolChoice()->SetSelection(0);
    // SetSelection sends no event in wxWidgets, so the change is announced by hand. The same event
    // object serves for each later change of protocol.
    wxCommandEvent changed(wxEVT_COMBOBOX, editor.protocolChoice()->GetId());
    editor.protocolChoice()->GetEventHandler()->ProcessEvent(changed);
    EXPECT_FALSE(editor.portField()->IsEnabled());
    editor.protocolChoice()->SetSelection(4);
    editor.protocolChoice()->GetEventHandler()->ProcessEvent(changed);
    EXPECT_TRUE(editor.portField()->IsEnabled());
    EXPECT_TRUE(editor.expectedStatusField()->IsEnabled()) << "HTTPS expects a status";

    editor.protocolChoice()->SetSelection(0);
    editor.protocolChoice()->GetEventHandler()->ProcessEvent(changed);
    // The name is free and port 7 is set although the field is disabled. The refusal still names
    // the ping entry, so for ICMP the port does not set two endpoints apart.
    editor.nameField()->ChangeValue("Echo");
    editor.portField()->setValue(7);
    MessageRecorder recorder;
    editor.okButton()->click();
    ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == 1; }));
    EXPECT_EQ(recorder.titles[0], "Service already in catalogue");
    EXPECT_EQ(recorder.messages[0],
              "The catalogue already has \"ICMP Ping (ICMP)\" on this endpoint. Edit that entry instead of adding it "
              "again.");
    EXPECT_TRUE(editor.IsShown());
}

TEST_F(ServiceCatalogue, AWebServiceTakesTheExpectedStatus) {
    ui::ServiceEditWindow editor(nullptr, registry);
    editor.Show();
    editor.nameField()->ChangeValue("Status page");
    // No selection event follows this one, and the editor still returns HTTP with status 204, so
    // OK goes by the current choice.
    editor.protocolChoice()->SetSelection(3);
    editor.portField()->setValue(8081);
    editor.expectedStatusField()->setValue(204);
    editor.okButton()->click();
    EXPECT_EQ(editor.GetReturnCode(), wxID_OK);
    EXPECT_EQ(editor.service().name, "Status page");
    EXPECT_EQ(editor.service().protocol, Protocol::HTTP);
    EXPECT_EQ(editor.service().port, 8081);
    EXPECT_EQ(editor.service().httpExpectedStatus, 204);
    EXPECT_FALSE(editor.service().isDefault);
}

TEST_F(ServiceCatalogue, EditingKeepsTheEndpointAndATcpServicesStatus) {
    const int https = catalogueIndex("HTTPS");
    // Passing a catalogue index opens the editor on an existing entry. The protocol and port
    // controls are then not created, their accessors give null, and a read-only text shows the
    // endpoint.
    ui::ServiceEditWindow editor(nullptr, https, registry);
    editor.Show();
    EXPECT_EQ(editor.GetTitle(), "Edit Service");
    EXPECT_EQ(editor.protocolChoice(), nullptr);
    EXPECT_EQ(editor.portField(), nullptr);
    ASSERT_NE(editor.endpointField(), nullptr);
    EXPECT_EQ(editor.endpointField()->GetValue(), "TCP:443");
    EXPECT_TRUE(editor.endpointField()->HasFlag(wxTE_READONLY));
    EXPECT_EQ(editor.nameField()->GetValue(), "HTTPS");
    EXPECT_FALSE(editor.expectedStatusField()->IsEnabled());
    // The entry is a plain TCP check on 443, so the status field is disabled. The 404 put into it
    // must not reach the service, which keeps its 200.
    editor.expectedStatusField()->setValue(404);
    editor.nameField()->ChangeValue("https");
    MessageRecorder recorder;
    editor.okButton()->click();
    EXPECT_TRUE(recorder.titles.empty()) << "its own name in another case is not taken";
    EXPECT_EQ(editor.GetReturnCode(), wxID_OK);
    EXPECT_EQ(editor.service().name, "https");
    EXPECT_EQ(editor.service().port, 443);
    EXPECT_EQ(editor.service().httpExpectedStatus, 200);
    EXPECT_TRUE(editor.service().isDefault);
}

TEST_F(ServiceCatalogue, ACaseOnlyRenameReachesTargetsAndHistory) {
    Target target;
    target.hostname = "127.0.0.7";
    // The host watches the entry that will be renamed and has one stored result for it, so the
    // rename has something to change in the target, the history and the latest results.
    target.services = {registry.catalogue()[static_cast<std::size_t>(catalogueIndex("HTTPS"))]};
    registry.addTarget(target);
    ASSERT_TRUE(database->saveScanResult(storedResult("127.0.0.7", "HTTPS", 443)));

    ui::ServiceCatalogueWindow window(nullptr, registry);
    select(window, catalogueIndex("HTTPS"));
    // Set up ahead of editSelected, which blocks while the editor is open.
    WhenModal<ui::ServiceEditWindow> inEditor([](ui::ServiceEditWindow& editor) {
        editor.nameField()->ChangeValue("Https");
        editor.okButton()->click();
    });
    window.editSelected();
    ASSERT_TRUE(inEditor.ran);
    EXPECT_TRUE(window.catalogueChanged());
    EXPECT_GE(catalogueIndex("Https"), 0);
    EXPECT_EQ(registry.targets()[0].services[0].name, "Https");
    EXPECT_EQ(rows("SELECT 1 FROM target_services WHERE svc_name = 'Https'"), 1u);
    EXPECT_EQ(rows("SELECT 1 FROM scan_results WHERE svc_name = 'Https'"), 1u);
    EXPECT_EQ(rows("SELECT 1 FROM latest_scan_results WHERE svc_name = 'Https'"), 1u);
    EXPECT_EQ(window.list()->selection(), catalogueIndex("Https"));
}

TEST_F(ServiceCatalogue, ARenameOntoStoredResultsCannotBeSaved) {
    Target target;
    target.hostname = "127.0.0.7";
    target.services = {registry.catalogue()[static_cast<std::size_t>(catalogueIndex("HTTPS"))]};
    registry.addTarget(target);
    ASSERT_TRUE(database->saveScanResult(storedResult("127.0.0.7", "HTTPS", 443)));
    // "Legacy" has a stored result but no catalogue entry. The editor therefore accepts the name,
    // and the refusal comes when the rename is saved.
    ASSERT_TRUE(database->saveScanResult(storedResult("127.0.0.7", "Legacy", 8443)));

    ui::ServiceCatalogueWindow window(nullptr, registry);
    select(window, catalogueIndex("HTTPS"));
    MessageRecorder recorder;
    WhenModal<ui::ServiceEditWindow> inEditor([](ui::ServiceEditWindow& editor) {
        editor.nameField()->ChangeValue("Legacy");
        editor.okButton()->click();
    });
    window.editSelected();
    ASSERT_TRUE(inEditor.ran);
    ASSERT_TRUE(pumpUntil([&] { return !recorder.titles.empty(); }));
    EXPECT_EQ(recorder.titles[0], "Could not save the service");
    EXPECT_EQ(recorder.messages[0],
              "The service could not be changed. Another service may already have been recorded under that name.");
    // A refused rename leaves nothing half done: catalogue, target, services table and history
    // keep the old name.
    EXPECT_FALSE(window.catalogueChanged());
    EXPECT_GE(catalogueIndex("HTTPS"), 0);
    EXPECT_EQ(catalogueIndex("Legacy"), -1);
    EXPECT_EQ(registry.targets()[0].services[0].name, "HTTPS");
    EXPECT_EQ(rows("SELECT 1 FROM services WHERE svc_name = 'HTTPS'"), 1u);
    EXPECT_EQ(rows("SELECT 1 FROM scan_results WHERE svc_name = 'HTTPS'"), 1u);
}

TEST_F(ServiceCatalogue, CloseLeavesTheCatalogueUnchanged) {
    ui::ServiceCatalogueWindow window(nullptr, registry);
    // Clicks the default button with the real pointer from inside the modal loop. ShowModal then
    // returns wxID_CANCEL, and the window reports no change.
    WhenModal<ui::ServiceCatalogueWindow> closeIt([&](ui::ServiceCatalogueWindow&) {
        wxUIActionSimulator input;
        ASSERT_NE(window.defaultButton(), nullptr);
        themed_gui::moveToCentre(input, *window.defaultButton());
        input.MouseClick();
    });
    EXPECT_EQ(window.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(window.catalogueChanged());
    EXPECT_GE(window.GetSize().x, 500);
}

}  // namespace
