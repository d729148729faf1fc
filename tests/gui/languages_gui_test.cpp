/*
 * Switches the main window from English to one language after another and compares its texts, and
 * those of a target editor and a question box, with a table of expected strings. The fixture
 * builds the window on a real database; the parameterised test then applies the language, relabels
 * the window and creates the two dialogs, so relabelled controls and newly built ones are both
 * covered. The applied language outlives a fixture, so it is set back to English after a case. A
 * last test ties the table to the list of offered languages.
 */
#include <gtest/gtest.h>

#include <wx/stattext.h>

#include <memory>
#include <ostream>
#include <string>

#include "appearance/fonts.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "i18n/languages.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/add_target_window.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/main_frame.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/message_dialog.h"
#include "ui/metric_card.h"

namespace {


// What a few windows say in each language, written out here rather than looked up, so
// that a catalogue that is not found or not loaded shows as English and fails.
struct LanguageTexts {
    // Also becomes the end of the test's name, where googletest accepts only ASCII letters, digits
    // and underscores.
    const char* code;
    const char* addTarget;
    const char* uptime;
    const char* editorTitle;
    const char* monitoring;
    const char* yes;
    const char* no;
};

// Some texts coincide: French and Italian use one wording for the button and the editor's title,
// and the Spanish and Italian "No" equals the English one, so there the "yes" label is what tells
// a translated question box.
const LanguageTexts kLanguages[] = {
    {"en", "Add target", "UPTIME", "Add New Target", "MONITORING", "Yes", "No"},
    {"de", "Ziel hinzufügen", "VERFÜGBARKEIT", "Neues Ziel hinzufügen", "ÜBERWACHUNG", "Ja", "Nein"},
    {"es", "Añadir objetivo", "DISPONIBILIDAD", "Añadir nuevo objetivo", "SUPERVISIÓN", "Sí", "No"},
    {"fr", "Ajouter une cible", "DISPONIBILITÉ", "Ajouter une cible", "SURVEILLANCE", "Oui", "Non"},
    {"it", "Aggiungi destinazione", "DISPONIBILITÀ", "Aggiungi destinazione", "MONITORAGGIO", "Sì", "No"},
    {"nl", "Doel toevoegen", "BESCHIKBAARHEID", "Nieuw doel toevoegen", "BEWAKING", "Ja", "Nee"},
    {"pl", "Dodaj cel", "DOSTĘPNOŚĆ", "Dodaj nowy cel", "MONITOROWANIE", "Tak", "Nie"},
    {"uk", "Додати ціль", "ДОСТУПНІСТЬ", "Додати нову ціль", "МОНІТОРИНГ", "Так", "Ні"},
};

// googletest finds this by argument-dependent lookup; without it a failure would print the struct
// as raw bytes.
void PrintTo(const LanguageTexts& texts, std::ostream* out) { *out << texts.code; }

wxString utf8(const char* text) { return wxString::FromUTF8(text); }

// Searches depth first and returns the first match, or null. The root's own label is not looked
// at, and the returned control still belongs to its parent window.
wxStaticText* staticTextLabelled(wxWindow& root, const wxString& label) {
    for (wxWindow* child : root.GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text && text->GetLabel() == label) return text;
        if (wxStaticText* found = staticTextLabelled(*child, label)) return found;
    }
    return nullptr;
}

// The main window on a real database with one target, built in English; each case
// then switches it to its language as the settings dialog does.
class Languages : public ::testing::TestWithParam<LanguageTexts> {
protected:
    // The order counts: the tables are created before the default services are seeded, and the
    // registry is loaded before front() reads its catalogue, which must not be empty.
    void SetUp() override {
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open((home.home() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->migrate());
        database->seedDefaultServices();
        registry.load(database);
        Target target;
        target.hostname = "127.0.0.2";
        target.services = {registry.catalogue().front()};
        registry.addTarget(target);
        applyLanguage("en");
        frame = new ui::MainFrame(config, database, registry, systemClock());
        ASSERT_TRUE(themed_gui::showAndWait(*frame)) << "the window was never shown with the focus";
    }
    void TearDown() override {
        // googletest calls TearDown() even after an assertion in SetUp() has failed, and then
        // there may be no frame yet.
        if (frame) themed_gui::destroyAndWait(frame);
        applyLanguage("en");
    }

    testsupport::TestHome home;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    ui::MainFrame* frame = nullptr;
};

TEST_P(Languages, MainWindowDialogAndMessageSpeakTheLanguage) {
    const LanguageTexts& expected = GetParam();
    // Proves the starting point, so that a translated label found later can only come from the
    // switch.
    ASSERT_EQ(frame->sidebar().addTargetButton()->label(), "Add target");
    ASSERT_EQ(applyLanguage(expected.code), expected.code);
    // The face of the headings depends on the language, so the fonts are set up after the language
    // is applied and before the window takes its new texts.
    appearance::setUpFonts();
    frame->relabel();
    themed_gui::waitForQueuedCalls(*frame);

    EXPECT_EQ(frame->sidebar().addTargetButton()->label(), utf8(expected.addTarget));
    ASSERT_NE(frame->targetView().uptimeCard(), nullptr);
    EXPECT_EQ(frame->targetView().uptimeCard()->title(), utf8(expected.uptime));

    // Built after the switch, so its texts come from the new language without a relabel().
    ui::AddTargetWindow editor(frame, registry);
    EXPECT_EQ(editor.GetTitle(), utf8(expected.editorTitle));
    wxStaticText* header = staticTextLabelled(editor, utf8(expected.monitoring));
    ASSERT_NE(header, nullptr) << "no section header " << expected.monitoring;
    // Michroma has no Cyrillic letters; Ukrainian headings take the Cyrillic face.
    EXPECT_EQ(header->GetFont().GetFaceName().utf8_string(), isUkrainian(expected.code) ? "Russo One" : "Michroma");

    ui::MessageDialog question(frame, "Skerrywatch", "?", ui::MessageKind::Question);
    // The buttons are looked up by their ids, because their labels are what is under test.
    ASSERT_NE(question.FindWindow(wxID_YES), nullptr);
    EXPECT_EQ(question.FindWindow(wxID_YES)->GetLabel(), utf8(expected.yes));
    EXPECT_EQ(question.FindWindow(wxID_NO)->GetLabel(), utf8(expected.no));
}

// The code names the case, for example
// EveryLanguage/Languages.MainWindowDialogAndMessageSpeakTheLanguage/de.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, Languages, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageTexts>& param) {
                             return std::string(param.param.code);
                         });

// The offered list and the table above name the same languages in the same order.
TEST(LanguageTable, TheTestCoversEveryOfferedLanguage) {
    const auto& offered = availableLanguages();
    // Fatal on purpose: with equal sizes the loop below cannot run past the end of the table.
    ASSERT_EQ(offered.size(), std::size(kLanguages));
    for (std::size_t i = 0; i < offered.size(); ++i) EXPECT_EQ(offered[i].code, kLanguages[i].code);
}

}  // namespace
