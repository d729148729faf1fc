/*
 * Drives the dialog that adds or edits a target, on its own and together with the catalogue
 * windows it opens. Some tests click with a simulated pointer, which needs the dialog shown;
 * others set the controls and call validate() or addService() directly. validate() carries the
 * controls' values into target(), where the tests read the result. Message boxes are caught by a
 * recorder, which has to exist before the step that raises one. Nested dialogs are driven by
 * handlers that are likewise set up before the modal call.
 */
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "ui/add_target_window.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_radio_button.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/service_catalogue_window.h"
#include "ui/service_edit_window.h"

namespace {

using dialog_script::MessageRecorder;
using dialog_script::WhenModal;
using themed_gui::pump;
using themed_gui::pumpUntil;

class TargetEditor : public EditorFixture {
protected:
    // Picks the entry and calls the add step directly, with no pointer. An unknown name ends the
    // helper before a negative index reaches the choice.
    void addFromCatalogue(ui::AddTargetWindow& editor, const std::string& name) {
        const int index = catalogueIndex(name);
        ASSERT_GE(index, 0) << name;
        editor.catalogueChoice()->SetSelection(index);
        editor.addService();
    }

    // Clicks a window's centre with the pointer.
    void click(wxWindow& window) {
        // The pointer goes to the window's place on the screen, so the dialog has to be shown. The
        // pump lets the click be handled before the caller looks at its effect.
        themed_gui::moveToCentre(input, window);
        input.MouseClick();
        pump(80);
    }

    // The period, alarm mode and enabled state differ from a new target's, so a value lost in the
    // editor shows up. The second override names a service this target does not have and must come
    // through an edit all the same.
    Target existing() const {
        Target target;
        target.hostname = "alpha.test";
        target.ipAddress = "127.0.0.9";
        target.description = "old note";
        target.group = "lab";
        target.services = {Service("Ping", Protocol::ICMP, 0), Service("Web", Protocol::TCP, 8080)};
        target.scanPeriod = 120;
        target.alarmModeOverride = 2;
        target.enabled = false;
        target.httpProbeOverrides = {{"Web", 204}, {"Gone", -1}};
        return target;
    }

    wxUIActionSimulator input;
};

TEST_F(TargetEditor, ANewTargetStartsEmptyWithTheGlobalOptions) {
    ui::AddTargetWindow editor(nullptr, registry);
    EXPECT_EQ(editor.GetTitle(), "Add New Target");
    EXPECT_FALSE(editor.editMode());
    EXPECT_EQ(editor.addressField(), nullptr) << "the address row is for edit mode only";
    EXPECT_FALSE(editor.hostnameField()->HasFlag(wxTE_READONLY));
    EXPECT_TRUE(editor.enabledBox()->GetValue());
    EXPECT_TRUE(editor.globalPeriodButton()->GetValue());
    // The period spin already holds 60 while it is disabled; the number counts only with the
    // custom button chosen.
    EXPECT_FALSE(editor.periodSpin()->IsEnabled());
    EXPECT_EQ(editor.periodSpin()->value(), 60);
    EXPECT_EQ(editor.alarmModeChoice()->GetSelection(), 0);
    // One entry for the global setting and one for each of the modes 0 to 2, so a selection is the
    // stored mode plus one.
    EXPECT_EQ(editor.alarmModeChoice()->GetCount(), 4u);
    EXPECT_EQ(editor.catalogueChoice()->GetCount(), registry.catalogue().size());
    EXPECT_EQ(editor.catalogueChoice()->GetSelection(), 0);
    EXPECT_EQ(editor.catalogueChoice()->GetString(static_cast<unsigned>(catalogueIndex("HTTPS"))),
              "HTTPS (TCP:443)");
    EXPECT_GE(editor.GetSize().x, 500);
}

TEST_F(TargetEditor, OkChecksTheServicesBeforeTheHostnameAndTakesNoBlankName) {
    ui::AddTargetWindow editor(nullptr, registry);
    editor.Show();
    pump(150);
    MessageRecorder recorder;

    click(*editor.okButton());
    ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == 1; }));
    EXPECT_EQ(recorder.titles[0], "No services") << "the hostname is empty as well, but services come first";
    EXPECT_EQ(recorder.messages[0], "Please add at least one service to the target.");
    EXPECT_TRUE(editor.IsShown());

    addFromCatalogue(editor, "ICMP Ping");
    // Blanks alone count as no hostname, since the text is trimmed before it is checked.
    editor.hostnameField()->ChangeValue("   ");
    click(*editor.okButton());
    ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == 2; }));
    EXPECT_EQ(recorder.titles[1], "No hostname");
    EXPECT_EQ(recorder.messages[1], "Please provide a hostname or IP address.");
    EXPECT_TRUE(editor.IsShown());
    EXPECT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == editor.hostnameField(); }));

    editor.hostnameField()->ChangeValue("  127.0.0.1 ");
    editor.descriptionField()->ChangeValue("  loopback  ");
    editor.groupField()->SetValue(" local ");
    click(*editor.okButton());
    ASSERT_TRUE(pumpUntil([&] { return !editor.IsShown(); }));
    EXPECT_EQ(recorder.titles.size(), 2u);
    EXPECT_EQ(editor.GetReturnCode(), wxID_OK);
    EXPECT_EQ(editor.target().hostname, "127.0.0.1");
    EXPECT_EQ(editor.target().ipAddress, "127.0.0.1");
    EXPECT_EQ(editor.target().description, "loopback");
    EXPECT_EQ(editor.target().group, "local");
    EXPECT_TRUE(registry.targets().empty()) << "the editor leaves storing to its opener";
}

// Names that would split a target in two, forge a log line or stall every paint.
TEST_F(TargetEditor, ANameWithAControlCharacterOrAnEndlessHostnameIsRefused) {
    ui::AddTargetWindow editor(nullptr, registry);
    editor.Show();
    pump(150);
    MessageRecorder recorder;
    addFromCatalogue(editor, "ICMP Ping");
    // 16384 characters lie far over the limit of 253, while the newline sits in the description
    // next to a valid hostname, so each case has just one reason to be refused.
    const struct {
        wxString hostname;
        wxString description;
        const char* message;
    } cases[] = {
        {wxString(wxUniChar('h'), 16384), "", "A hostname is longer than 253 bytes."},
        {"127.0.0.1", "forged\n[ERROR] line", "A hostname, description, group or service name holds a control character."},
    };
    for (const auto& c : cases) {
        const std::size_t before = recorder.titles.size();
        editor.hostnameField()->ChangeValue(c.hostname);
        editor.descriptionField()->ChangeValue(c.description);
        click(*editor.okButton());
        ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == before + 1; }));
        EXPECT_EQ(recorder.titles.back(), "Name not accepted");
        EXPECT_EQ(recorder.messages.back(), c.message);
        EXPECT_TRUE(editor.IsShown());
    }
}

TEST_F(TargetEditor, ALoopbackNameResolvesToItsAddress) {
    ui::AddTargetWindow editor(nullptr, registry);
    addFromCatalogue(editor, "HTTPS");
    editor.hostnameField()->ChangeValue("localhost");
    MessageRecorder recorder;
    ASSERT_TRUE(editor.validate());
    EXPECT_TRUE(recorder.titles.empty());
    EXPECT_EQ(editor.target().hostname, "localhost");
    // Which loopback family comes first depends on the machine's resolver, so either passes.
    EXPECT_TRUE(editor.target().ipAddress == "127.0.0.1" || editor.target().ipAddress == "::1")
        << editor.target().ipAddress;
}

TEST_F(TargetEditor, AddressFamilyChoiceResolvesWithinItsFamilyAndMalformedLiteralsAreRefused) {
    ui::AddTargetWindow editor(nullptr, registry);
    addFromCatalogue(editor, "HTTPS");
    MessageRecorder recorder;
    ASSERT_EQ(editor.addressFamilyChoice()->GetCount(), 3u);
    EXPECT_EQ(editor.addressFamilyChoice()->GetSelection(), 0) << "Automatic at first";

    // One colon too many, a bracket that is never closed, and a scope with an interface name that
    // no machine is expected to have. They get a title of their own, apart from that of a failed
    // lookup.
    for (const char* malformed : {":::1", "[::1", "fe80::1%nosuchif"}) {
        editor.hostnameField()->ChangeValue(malformed);
        EXPECT_FALSE(editor.validate()) << malformed;
        ASSERT_FALSE(recorder.titles.empty());
        EXPECT_EQ(recorder.titles.back(), "Invalid address") << malformed;
        EXPECT_NE(recorder.messages.back().find(malformed), std::string::npos) << recorder.messages.back();
    }

    // Emptied so that the next refusal is the only title. The messages are not cleared, so from
    // here on the two lists no longer match by index.
    recorder.titles.clear();
    // Selection 1 is IPv4 only and 2 is IPv6 only. The same bracketed literal fails under the
    // first and passes under the second, so the family alone decides.
    editor.addressFamilyChoice()->SetSelection(1);
    editor.hostnameField()->ChangeValue("[::1]");
    EXPECT_FALSE(editor.validate()) << "an IPv6 address with IPv4 only";
    ASSERT_EQ(recorder.titles.size(), 1u);
    EXPECT_EQ(recorder.titles[0], "Could not resolve host");

    editor.addressFamilyChoice()->SetSelection(2);
    ASSERT_TRUE(editor.validate());
    EXPECT_EQ(editor.target().hostname, "[::1]");
    EXPECT_EQ(editor.target().ipAddress, "::1");
    EXPECT_EQ(editor.target().addressFamily, AddressFamily::Ipv6Only);

    // The way back from a stored target to the control, tried with the other family so that a
    // dialog that ignored the stored value would show the wrong entry.
    Target stored = editor.target();
    stored.addressFamily = AddressFamily::Ipv4Only;
    ui::AddTargetWindow again(nullptr, stored, registry);
    EXPECT_EQ(again.addressFamilyChoice()->GetSelection(), 1) << "the stored family shows when editing";
}

TEST_F(TargetEditor, AServiceOnAnEndpointTheTargetHasIsRefused) {
    ui::AddTargetWindow editor(nullptr, existing(), registry);
    MessageRecorder recorder;
    // Services are compared by endpoint and not by name: "ICMP Ping" and the target's own "Ping"
    // differ in name only, so the target and the list both stay at two.
    addFromCatalogue(editor, "ICMP Ping");
    ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == 1; }));
    EXPECT_EQ(recorder.titles[0], "Service already added") << "the target's own Ping is on ICMP too";
    EXPECT_EQ(recorder.messages[0], "Service \"ICMP Ping\" is already added to this target.");
    EXPECT_EQ(editor.target().services.size(), 2u);
    EXPECT_EQ(editor.serviceList()->count(), 2);

    addFromCatalogue(editor, "HTTPS");
    ASSERT_EQ(editor.target().services.size(), 3u);
    EXPECT_EQ(editor.target().services[2].name, "HTTPS");
    EXPECT_EQ(editor.serviceList()->selection(), 2) << "the new row is selected";
    addFromCatalogue(editor, "HTTPS");
    ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == 2; }));
    EXPECT_EQ(editor.target().services.size(), 3u);
}

TEST_F(TargetEditor, RemoveTakesTheSelectedServiceOrAsksForOne) {
    ui::AddTargetWindow editor(nullptr, existing(), registry);
    MessageRecorder recorder;
    // -1 clears the selection, so there is nothing to remove and the dialog says so instead.
    editor.serviceList()->setSelection(-1);
    editor.removeSelectedService();
    ASSERT_TRUE(pumpUntil([&] { return recorder.titles.size() == 1; }));
    EXPECT_EQ(recorder.titles[0], "No service selected");
    editor.serviceList()->setSelection(0);
    editor.removeSelectedService();
    // Row 0 was Ping, so Web moves up to index 0. List and services have to keep the same order,
    // because the row number picks the service to remove.
    ASSERT_EQ(editor.target().services.size(), 1u);
    EXPECT_EQ(editor.target().services[0].name, "Web");
    EXPECT_EQ(editor.serviceList()->count(), 1);
}

TEST_F(TargetEditor, EditModeKeepsTheHostnameAndCarriesTheRestOver) {
    ui::AddTargetWindow editor(nullptr, existing(), registry);
    EXPECT_EQ(editor.GetTitle(), "Edit Target");
    EXPECT_TRUE(editor.hostnameField()->HasFlag(wxTE_READONLY));
    ASSERT_NE(editor.addressField(), nullptr);
    EXPECT_TRUE(editor.addressField()->HasFlag(wxTE_READONLY));
    EXPECT_EQ(editor.hostnameField()->GetValue(), "alpha.test");
    EXPECT_EQ(editor.addressField()->GetValue(), "127.0.0.9");
    EXPECT_EQ(editor.descriptionField()->GetValue(), "old note");
    EXPECT_EQ(editor.groupField()->GetValue(), "lab");
    EXPECT_EQ(editor.serviceList()->count(), 2);

    // Even a changed field text does not rename the target, and nothing is resolved.
    editor.hostnameField()->ChangeValue("beta.test");
    editor.descriptionField()->ChangeValue(" new note ");
    MessageRecorder recorder;
    // Names under .test are reserved and not meant to resolve, so a lookup here would be expected
    // to end in a refusal.
    ASSERT_TRUE(editor.validate());
    EXPECT_TRUE(recorder.titles.empty());
    const Target& edited = editor.target();
    EXPECT_EQ(edited.hostname, "alpha.test");
    EXPECT_EQ(edited.ipAddress, "127.0.0.9");
    EXPECT_EQ(edited.description, "new note");
    EXPECT_EQ(edited.group, "lab");
    EXPECT_EQ(edited.httpProbeOverrides, existing().httpProbeOverrides);
    EXPECT_EQ(edited.scanPeriod, 120);
    EXPECT_EQ(edited.alarmModeOverride, 2);
    EXPECT_FALSE(edited.enabled);
}

TEST_F(TargetEditor, StoredPeriodAndAlarmModeShowInTheControlsAndComeBack) {
    struct Case {
        std::int32_t period;
        std::int32_t mode;
        bool custom;
        int spin;
        int selection;
    };
    // Period 0 and mode -1 stand for the global settings, so the spin falls back to 60 and the
    // choice to entry 0. Mode 0 is an override of its own and shows as entry 1; mode 2 shows as
    // entry 3.
    for (const Case& c : {Case{0, -1, false, 60, 0}, Case{120, 2, true, 120, 3}, Case{45, 0, true, 45, 1}}) {
        Target target = existing();
        target.scanPeriod = c.period;
        target.alarmModeOverride = c.mode;
        ui::AddTargetWindow editor(nullptr, target, registry);
        EXPECT_EQ(editor.customPeriodButton()->GetValue(), c.custom) << c.period;
        EXPECT_EQ(editor.globalPeriodButton()->GetValue(), !c.custom) << c.period;
        EXPECT_EQ(editor.periodSpin()->IsEnabled(), c.custom) << c.period;
        EXPECT_EQ(editor.periodSpin()->value(), c.spin) << c.period;
        EXPECT_EQ(editor.alarmModeChoice()->GetSelection(), c.selection) << c.mode;
        ASSERT_TRUE(editor.validate());
        // Period 0 has to come back as 0 although the spin shows 60: the radio button decides, not
        // the number.
        EXPECT_EQ(editor.target().scanPeriod, c.period);
        EXPECT_EQ(editor.target().alarmModeOverride, c.mode);
    }
}

TEST_F(TargetEditor, ClickingTheRadioButtonsSwitchesThePeriodSpin) {
    ui::AddTargetWindow editor(nullptr, registry);
    editor.Show();
    pump(150);
    click(*editor.customPeriodButton());
    ASSERT_TRUE(pumpUntil([&] { return editor.periodSpin()->IsEnabled(); }));
    EXPECT_FALSE(editor.globalPeriodButton()->GetValue());
    editor.periodSpin()->setValue(300);
    editor.alarmModeChoice()->SetSelection(2);
    click(*editor.enabledBox());
    addFromCatalogue(editor, "ICMP Ping");
    editor.hostnameField()->ChangeValue("127.0.0.1");
    ASSERT_TRUE(editor.validate());
    EXPECT_EQ(editor.target().scanPeriod, 300);
    EXPECT_EQ(editor.target().alarmModeOverride, 1);
    EXPECT_FALSE(editor.target().enabled);

    // Going back to the global period must give 0, even though the spin was set to 300 before.
    click(*editor.globalPeriodButton());
    ASSERT_TRUE(pumpUntil([&] { return !editor.periodSpin()->IsEnabled(); }));
    ASSERT_TRUE(editor.validate());
    EXPECT_EQ(editor.target().scanPeriod, 0);
}

TEST_F(TargetEditor, GroupChoiceListsTheRegistrysGroupsOnceInByteOrder) {
    // Five targets give three entries: the second "web" and the empty group drop out. Capitals
    // sort before small letters in byte order, so "Lab" precedes "db".
    for (const char* group : {"web", "", "db", "web", "Lab"}) {
        Target target;
        // The running count keeps the hostnames apart, as the two "web" targets would otherwise
        // share one.
        target.hostname = std::string("host-") + group + std::to_string(registry.targets().size());
        target.group = group;
        registry.addTarget(target);
    }
    ui::AddTargetWindow editor(nullptr, registry);
    ASSERT_EQ(editor.groupField()->GetCount(), 3u);
    EXPECT_EQ(editor.groupField()->GetString(0), "Lab");
    EXPECT_EQ(editor.groupField()->GetString(1), "db");
    EXPECT_EQ(editor.groupField()->GetString(2), "web");
}

TEST_F(TargetEditor, RenamingFromInsideTheEditorRenamesTheTargetsService) {
    Target target = existing();
    // Lands at index 2, after Ping and Web. The target holds its own copy of the catalogue entry,
    // and the rename has to reach that copy too.
    target.services.push_back(registry.catalogue()[static_cast<std::size_t>(catalogueIndex("HTTPS"))]);
    ui::AddTargetWindow editor(nullptr, target, registry);
    editor.catalogueChoice()->SetSelection(catalogueIndex("HTTPS"));
    editor.serviceList()->setSelection(2);

    // The handlers nest as the dialogs do. Each has to be in place before the call that opens its
    // window, since that call returns only when the window closes.
    WhenModal<ui::ServiceCatalogueWindow> inCatalogue([&](ui::ServiceCatalogueWindow& catalogue) {
        WhenModal<ui::ServiceEditWindow> inEditor([](ui::ServiceEditWindow& service) {
            service.nameField()->ChangeValue("Secure web");
            service.okButton()->click();
        });
        catalogue.list()->setSelection(catalogueIndex("HTTPS"));
        catalogue.editSelected();
        EXPECT_TRUE(inEditor.ran);
        // Cancel closes the catalogue but does not undo the rename, as the checks below show.
        catalogue.EndModal(wxID_CANCEL);
    });
    editor.editCatalogue();
    ASSERT_TRUE(inCatalogue.ran);

    EXPECT_TRUE(editor.catalogueChanged());
    ASSERT_EQ(editor.target().services.size(), 3u);
    EXPECT_EQ(editor.target().services[2].name, "Secure web");
    // The match goes by endpoint, so the target's Ping takes the catalogue's name although only
    // HTTPS was edited.
    EXPECT_EQ(editor.target().services[0].name, "ICMP Ping") << "aligned with the catalogue's entry on ICMP";
    EXPECT_EQ(editor.serviceList()->selection(), 2);
    // Looked up again by the new name, since the choice has to follow the entry to wherever it now
    // stands.
    const int renamed = catalogueIndex("Secure web");
    ASSERT_GE(renamed, 0);
    EXPECT_EQ(editor.catalogueChoice()->GetSelection(), renamed);
    EXPECT_EQ(editor.catalogueChoice()->GetString(static_cast<unsigned>(renamed)), "Secure web (TCP:443)");
}

TEST_F(TargetEditor, OpeningAndClosingTheCatalogueChangesNothing) {
    ui::AddTargetWindow editor(nullptr, existing(), registry);
    WhenModal<ui::ServiceCatalogueWindow> inCatalogue(
        [](ui::ServiceCatalogueWindow& catalogue) { catalogue.EndModal(wxID_CANCEL); });
    editor.editCatalogue();
    EXPECT_TRUE(inCatalogue.ran);
    // With the catalogue unchanged no names are aligned: Ping keeps its own name here, while the
    // edit in the test above turned it into "ICMP Ping".
    EXPECT_FALSE(editor.catalogueChanged());
    EXPECT_EQ(editor.target().services[0].name, "Ping");
}

}  // namespace
