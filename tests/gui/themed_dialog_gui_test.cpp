/*
 * Drives real dialogs with simulated keys and clicks and checks which button answers, where the
 * focus goes and how colours and message boxes come out. ShowModal blocks the test body, so a
 * modal test first builds a ModalScript, whose timers fire inside the dialog's own event loop and
 * run the test's input there. FormDialog notes the clicked buttons in a string, which the tests
 * compare together with the value ShowModal returns. Theme and bloom are shared by the whole
 * process, so the tests that change them finish with theme 0 and bloom on.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "themed_gui_environment.h"
#include "ui/controls/message_icon.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_dialog.h"
#include "ui/controls/window_chrome.h"
#include "ui/message_dialog.h"

using themed_gui::pump;
using themed_gui::pumpUntil;

namespace {

// Differs from the wxID_OK, wxID_CANCEL and wxID_CLOSE results the tests expect, so a dialog that
// the guard had to end fails the ShowModal comparison.
constexpr int kGaveUp = -12345;

// Runs a script once the modal dialog in front has the focus, and ends any modal dialog
// that is still open after a few seconds so that a failing test cannot hang.
class ModalScript {
public:
    // Build it before the blocking call and keep it alive until that call returns: the timers are
    // members, and destroying them stops them.
    explicit ModalScript(std::function<void(wxDialog&)> script) : script_(std::move(script)) {
        start_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { run(); });
        start_.StartOnce(50);
        guard_.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            if (auto* dialog = activeDialog()) dialog->EndModal(kGaveUp);
        });
        // Well above the waits inside the scripts, of which the longest, moveToCentre, can take
        // little more than a second.
        guard_.StartOnce(6000);
    }

    // Returns the first match in the list, which is enough while one modal dialog is open at a
    // time. Null means no modal dialog is up; tests also use that to check that none was left
    // behind.
    static wxDialog* activeDialog() {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal() && dialog->IsShown()) return dialog;
        }
        return nullptr;
    }

private:
    // Polls instead of trusting a fixed delay: the one-shot timer is started again every 30 ms
    // until a modal dialog is shown and the focus is on it or on a window inside it. Keys sent
    // earlier could go elsewhere.
    void run() {
        wxDialog* dialog = activeDialog();
        wxWindow* focus = wxWindow::FindFocus();
        if (!dialog || !focus || wxGetTopLevelParent(focus) != dialog) {
            start_.StartOnce(30);
            return;
        }
        // Lets late work from showing the dialog, such as the default button's focus request,
        // finish before the script moves the focus itself.
        pump(60);
        script_(*dialog);
    }

    std::function<void(wxDialog&)> script_;
    wxTimer start_;
    wxTimer guard_;
};

// A dialog with a text field, OK as the default button and Cancel.
class FormDialog : public ui::ThemedDialog {
public:
    // Without Cancel the `cancel` pointer stays null, so only tests that use the default argument
    // may touch it.
    explicit FormDialog(bool withCancel = true) : ThemedDialog(nullptr, "Form") {
        field = new wxTextCtrl(this, wxID_ANY, "text");
        ok = new ui::ThemedButton(this, wxID_OK, "OK");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(field, 0, wxALL | wxEXPAND, 10);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(ok, 0, wxALL, 5);
        if (withCancel) {
            cancel = new ui::ThemedButton(this, wxID_CANCEL, "Cancel");
            buttons->Add(cancel, 0, wxALL, 5);
        }
        sizer->Add(buttons);
        SetSizerAndFit(sizer);
        // Button events travel up from the children to the dialog. Each click adds a word, so two
        // clicks on OK would give "ok ok " and fail a comparison with "ok ". EndModal is valid
        // only for a modal dialog, hence the check: one test shows the form with Show.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            clicked += event.GetId() == wxID_OK ? "ok " : "cancel ";
            if (IsModal()) EndModal(event.GetId());
        });
        setDefaultButton(ok);
        applyChrome();
        Move(60, 60);
    }

    wxTextCtrl* field = nullptr;
    ui::ThemedButton* ok = nullptr;
    ui::ThemedButton* cancel = nullptr;
    std::string clicked;
};

}  // namespace

// The primary look is checked before showing, the focus from inside the modal loop. No button here
// has wxID_CLOSE, so that result proves that the script ended the dialog and not a click.
TEST(ThemedDialog, DefaultButtonGetsTheLookAndTheFocus) {
    FormDialog dialog;
    EXPECT_EQ(dialog.defaultButton(), dialog.ok);
    EXPECT_TRUE(dialog.ok->isPrimary());
    EXPECT_FALSE(dialog.cancel->isPrimary());
    wxWindow* focusAtStart = nullptr;
    ModalScript script([&](wxDialog& shown) {
        focusAtStart = wxWindow::FindFocus();
        shown.EndModal(wxID_CLOSE);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CLOSE);
    EXPECT_EQ(focusAtStart, dialog.ok);
}

// The focus has to leave OK first, or Enter would reach the button directly and say nothing about
// the text field.
TEST(ThemedDialog, EnterInATextFieldClicksTheDefaultButton) {
    FormDialog dialog;
    wxUIActionSimulator input;
    ModalScript script([&](wxDialog&) {
        dialog.field->SetFocus();
        pump(50);
        input.Char(WXK_RETURN);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.clicked, "ok ");
}

// Cancel is not the default button, so a dialog that sent every Enter to the default would return
// wxID_OK here. The "cancel " entry tells a real click from Escape, which gives the same result
// with an empty string.
TEST(ThemedDialog, EnterOnAFocusedButtonClicksThatButton) {
    FormDialog dialog;
    wxUIActionSimulator input;
    ModalScript script([&](wxDialog&) {
        dialog.cancel->SetFocus();
        pump(50);
        input.Char(WXK_RETURN);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dialog.clicked, "cancel ");
}

TEST(ThemedDialog, EnterDoesNothingSpecialWhenTheDefaultButtonIsDisabled) {
    FormDialog dialog;
    dialog.ok->Disable();
    wxUIActionSimulator input;
    ModalScript script([&](wxDialog& shown) {
        dialog.field->SetFocus();
        pump(50);
        input.Char(WXK_RETURN);
        // Leaves time for an unwanted click to show itself; it would end the dialog with wxID_OK
        // before the script ends it with wxID_CLOSE.
        pump(200);
        shown.EndModal(wxID_CLOSE);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CLOSE);
    EXPECT_EQ(dialog.clicked, "");
}

TEST(ThemedDialog, EscapeCancelsEvenWithoutACancelButton) {
    for (bool withCancel : {true, false}) {
        FormDialog dialog(withCancel);
        wxUIActionSimulator input;
        ModalScript script([&](wxDialog&) {
            // Without a window manager the keys go where the pointer is unless a window
            // takes the focus itself.
            dialog.ok->SetFocus();
            pump(50);
            input.Char(WXK_ESCAPE);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << withCancel;
        EXPECT_EQ(dialog.clicked, "") << "Escape ends the dialog without clicking";
    }
}

TEST(ThemedDialog, KeysInAnotherTopLevelWindowAreLeftAlone) {
    // A popup frame owned by the dialog passes its key hook up to the dialog; the
    // dialog must leave Enter to the popup.
    auto* dialog = new FormDialog;
    // Shown without a modal loop, so the form's handler would only note a click and the dialog
    // stays open for the checks below.
    dialog->Show();
    pumpUntil([&] { return dialog->ok->HasFocus(); });  // the default button's late focus request
    pump(100);
    auto* popup = new wxFrame(dialog, wxID_ANY, "popup", wxPoint(400, 60), wxSize(200, 80));
    auto* popupField = new wxTextCtrl(popup, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    bool popupSawEnter = false;
    popupField->Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent&) { popupSawEnter = true; });
    bool dialogSawHook = false;
    // Handlers bound last run first, so this one sees the key before the dialog's own handling.
    // Skip passes the event on; without it the behaviour under test would never run.
    dialog->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        dialogSawHook = true;
        event.Skip();
    });
    popup->Show();
    popup->Raise();
    popupField->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return popupField->HasFocus(); }));
    // Without a window manager the keyboard follows the pointer.
    wxUIActionSimulator input;
    themed_gui::moveToCentre(input, *popupField);
    pump(80);
    input.Char(WXK_RETURN);
    EXPECT_TRUE(pumpUntil([&] { return popupSawEnter; }));
    // Shows that the key hook did come up from the popup; otherwise the empty `clicked` below
    // would prove nothing about the dialog's restraint.
    EXPECT_TRUE(dialogSawHook);
    EXPECT_EQ(dialog->clicked, "");
    EXPECT_TRUE(dialog->IsShown());
    // A top-level window is deleted on a later turn of the loop, hence the pump. The popup is its
    // child and goes with it.
    dialog->Destroy();
    pump(50);
}

TEST(ThemedDialog, ChromeFollowsTheTheme) {
    struct Case {
        int theme;
        wxColour background;
        wxColour text;
        bool dark;
    };
    // The dark theme comes first, so the second pass also has to turn the title bar's dark
    // preference off again.
    const Case cases[] = {{3, wxColour(11, 8, 2), wxColour(240, 190, 120), true},
                          {0, wxColour(250, 250, 251), wxColour(40, 40, 44), false}};
    for (const Case& c : cases) {
        appearance::selectTheme(c.theme);
        // Built after selectTheme because the constructor applies the chrome and so picks up the
        // theme selected at that moment.
        FormDialog dialog;
        EXPECT_EQ(dialog.GetBackgroundColour(), c.background) << c.theme;
        EXPECT_EQ(dialog.GetForegroundColour(), c.text) << c.theme;
        EXPECT_EQ(ui::titleBarPrefersDark(), c.dark) << c.theme;
    }
    appearance::selectTheme(0);
}

TEST(ThemedDialog, ReapplyingTheSameChromeLeavesTheToolkitThemeAlone) {
    // Each change of the dark preference makes GTK reload its whole theme.
    appearance::selectTheme(1);
    // The constructor already applies theme 1's chrome, so any change this causes happens before
    // the handler is connected and is not counted.
    FormDialog dialog;
    int changes = 0;
    // The unary plus turns the lambda into the plain function pointer that G_CALLBACK needs. The
    // counter travels as the user data pointer.
    const gulong handler = g_signal_connect(
        gtk_settings_get_default(), "notify::gtk-application-prefer-dark-theme",
        G_CALLBACK(+[](GObject*, GParamSpec*, gpointer count) { ++*static_cast<int*>(count); }), &changes);
    dialog.applyChrome();
    FormDialog another;
    // Covers two repeats under theme 1: the explicit applyChrome and the one in the constructor of
    // `another`. The switch to the light theme 0 then gives exactly one notification.
    EXPECT_EQ(changes, 0);
    appearance::selectTheme(0);
    dialog.applyChrome();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ui::titleBarPrefersDark());
    // The settings object outlives the test while the handler points at the local `changes`, so it
    // must be disconnected before returning.
    g_signal_handler_disconnect(gtk_settings_get_default(), handler);
}

TEST(MessageDialog, QuestionAnswersNoOnEnterEscapeAndTheCloseBox) {
    wxUIActionSimulator input;
    // The first two send a key to whatever has the focus when the question opens; the last goes
    // through Close, as the title bar's close box does.
    const std::function<void(wxDialog&)> endings[] = {
        [&](wxDialog&) { input.Char(WXK_RETURN); },
        [&](wxDialog&) { input.Char(WXK_ESCAPE); },
        [](wxDialog& shown) { shown.Close(); },
    };
    for (std::size_t i = 0; i < std::size(endings); ++i) {
        // Made anew on each pass, because the start timer is spent once its script has run.
        ModalScript script(endings[i]);
        EXPECT_FALSE(ui::askYesNo(nullptr, "Question", "Remove the host?")) << i;
        EXPECT_EQ(ModalScript::activeDialog(), nullptr) << i;
    }
}

TEST(MessageDialog, QuestionAnswersYesFromTheYesButton) {
    wxUIActionSimulator input;
    {
        // The block ends this script and its guard timer before the next question opens, so the
        // old guard cannot end the new dialog.
        ModalScript script([&](wxDialog& shown) {
            // Enter on the opening focus answers no, so the focus has to be moved to Yes first.
            shown.FindWindow(wxID_YES)->SetFocus();
            pump(50);
            input.Char(WXK_RETURN);
        });
        EXPECT_TRUE(ui::askYesNo(nullptr, "Question", "Remove the host?"));
    }
    {
        ModalScript script([&](wxDialog& shown) {
            wxWindow* yes = shown.FindWindow(wxID_YES);
            themed_gui::moveToCentre(input, *yes);
            input.MouseClick();
        });
        EXPECT_TRUE(ui::askYesNo(nullptr, "Question", "Remove the host?"));
    }
}

TEST(MessageDialog, InformationClosesWithOkAndHasNoParent) {
    wxUIActionSimulator input;
    wxString title;
    // A non-null marker that is never dereferenced: the null check below passes only if the script
    // ran and stored the real parent.
    wxWindow* parent = reinterpret_cast<wxWindow*>(1);
    bool okIsDefault = false;
    ModalScript script([&](wxDialog& shown) {
        // The dialog lives inside showInfo, so its properties are copied out while it is still up.
        title = shown.GetTitle();
        parent = shown.GetParent();
        auto* ok = dynamic_cast<ui::ThemedButton*>(shown.FindWindow(wxID_OK));
        okIsDefault = ok && ok->isPrimary() && ok->HasFocus();
        input.Char(WXK_RETURN);
    });
    ui::showInfo(nullptr, "Skerrywatch", "Skerrywatch is already running.");
    EXPECT_EQ(title, "Skerrywatch");
    EXPECT_EQ(parent, nullptr);
    EXPECT_TRUE(okIsDefault);
    EXPECT_EQ(ModalScript::activeDialog(), nullptr);
}

TEST(MessageDialog, LongMessagesWrapAndGrowInHeight) {
    ui::MessageDialog shortOne(nullptr, "Short", "One line.", ui::MessageKind::Warning);
    wxString longText;
    // Forty sentences of 47 characters make 1880, far more than fits on one line at the wrap
    // width.
    for (int i = 0; i < 40; ++i) longText += "The target could not be saved to the database. ";
    ui::MessageDialog longOne(nullptr, "Long", longText, ui::MessageKind::Error);
    // Neither dialog is shown; the sizes are those the constructors gave them.
    const wxSize shortSize = shortOne.GetSize();
    const wxSize longSize = longOne.GetSize();
    EXPECT_GT(longSize.y, shortSize.y + 100);
    // Icon, gaps and margins around a message at most 320 wide.
    EXPECT_LE(longSize.x, 20 + 48 + 10 + 320 + 20 + 40);
    // "staticText" is the default name wxWidgets gives a wxStaticText, as "staticBitmap" is for a
    // wxStaticBitmap. A message control made under another name would not be found.
    auto* text = dynamic_cast<wxStaticText*>(longOne.FindWindowByName("staticText"));
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->GetSize().x, 330);
    EXPECT_NE(longOne.FindWindowByName("staticBitmap"), nullptr);
}

TEST(MessageDialog, ShowsAmpersandsOfTheMessageAsWritten) {
    // Short enough to stay on one line.
    const wxString message = "Remove \"R&D lab\"? A && B stay.";
    ui::MessageDialog dialog(nullptr, "Remove host", message, ui::MessageKind::Question);
    auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindowByName("staticText"));
    ASSERT_NE(text, nullptr);
    // GetLabelText drops mnemonic marks, so an unescaped label would read back with "RD lab" and
    // "A & B". Equality holds only if each ampersand was doubled before it was set.
    EXPECT_EQ(text->GetLabelText(), message);
}

TEST(MessageIcon, WarningInAmberIsDrawnInItsColourWithAHaloOnlyWithBloom) {
    appearance::selectTheme(3);
    const wxColour background = appearance::currentTheme()->DialogBackground();
    // At scale 1 the triangle's base runs at y = 4.8 + 0.94 * 38.4 = 40.9, stroked 3.3
    // wide; the widest glow ring reaches about 5 pixels below it.
    const wxPoint onOutline(24, 40);
    // Without glow the stroke ends near 40.9 + 3.3 / 2 = 42.6, above y = 44; the glow reaches to
    // about 45.9, so this pixel tells the two apart.
    const wxPoint belowOutline(24, 44);
    auto pixel = [](const wxImage& image, wxPoint at) {
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
    };
    for (bool glow : {false, true}) {
        appearance::setBloom(glow);
        // Scale 1.0 gives a 48 pixel icon, on which the fixed sample points depend; the width is
        // asserted before they are read.
        const wxImage image = ui::messageIconBitmap(ui::MessageKind::Warning, background, 1.0).ConvertToImage();
        ASSERT_EQ(image.GetWidth(), 48);
        EXPECT_EQ(pixel(image, wxPoint(0, 0)), background) << glow;
        if (glow) {
            EXPECT_NE(pixel(image, belowOutline), background);
        } else {
            // Exact only without glow: the dot's faint rings blend over the outline.
            EXPECT_EQ(pixel(image, onOutline), wxColour(255, 226, 138));
            EXPECT_EQ(pixel(image, belowOutline), background);
        }
    }
    appearance::setBloom(true);
    appearance::selectTheme(0);
}

// Tab follows the order in which FormDialog creates its children: field, OK, Cancel. Starting from
// the field, two presses visit both buttons.
TEST(ThemedDialog, TabMovesTheFocusThroughTheThemedButtons) {
    FormDialog dialog;
    wxUIActionSimulator input;
    std::vector<wxWindow*> visited;
    ModalScript script([&](wxDialog& shown) {
        dialog.field->SetFocus();
        pump(50);
        for (int i = 0; i < 2; ++i) {
            input.Char(WXK_TAB);
            // The focus moves only once the key has been handled, so it is read after a pump.
            pump(80);
            visited.push_back(wxWindow::FindFocus());
        }
        shown.EndModal(wxID_CLOSE);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CLOSE);
    ASSERT_EQ(visited.size(), 2u);
    EXPECT_EQ(visited[0], dialog.ok);
    EXPECT_EQ(visited[1], dialog.cancel);
}
