/*
 * Switches themes while the main frame is open and checks that the separators and GTK's tooltip
 * styling take the new colours. The selected theme is shared by the process: selectTheme changes
 * it, and applyAppearance on the frame carries it to the existing windows and the tooltip style.
 * Expected colours are therefore read from themeForPainting after each switch.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/controls/themed_separator.h"
#include "ui/main_frame.h"

namespace {

using themed_gui::pump;

// Walks the window tree depth first, a parent before its children, and appends to the list without
// clearing it.
void collectSeparators(wxWindow* window, std::vector<ui::ThemedSeparator*>& found) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* line = dynamic_cast<ui::ThemedSeparator*>(child)) found.push_back(line);
        collectSeparators(child, found);
    }
}

// GTK channels run from 0 to 1. Adding 0.5 before the cast rounds to the nearest step instead of
// truncating: 0.5 becomes 127.5, then 128.
wxColour fromRgba(const GdkRGBA& rgba) {
    return wxColour(static_cast<unsigned char>(rgba.red * 255 + 0.5), static_cast<unsigned char>(rgba.green * 255 + 0.5),
                    static_cast<unsigned char>(rgba.blue * 255 + 0.5), static_cast<unsigned char>(rgba.alpha * 255 + 0.5));
}

// The colour GTK's style sheets give a property of a tooltip, or of the label inside one.
wxColour tooltipColour(const char* property, bool label) {
    // Describes a tooltip by type, node name and class without creating one, so the style sheets
    // match it as they would a real tooltip.
    GtkWidgetPath* path = gtk_widget_path_new();
    gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
    gtk_widget_path_iter_set_object_name(path, 0, "tooltip");
    gtk_widget_path_iter_add_class(path, 0, "background");
    if (label) {
        gtk_widget_path_append_type(path, GTK_TYPE_LABEL);
        gtk_widget_path_iter_set_object_name(path, 1, "label");
    }
    GtkStyleContext* context = gtk_style_context_new();
    // Style providers installed for a screen reach only contexts tied to that screen.
    gtk_style_context_set_screen(context, gdk_screen_get_default());
    gtk_style_context_set_path(context, path);
    GdkRGBA* rgba = nullptr;
    // GTK hands back an allocated copy, freed below. If none comes back, the result is an invalid
    // wxColour.
    gtk_style_context_get(context, GTK_STATE_FLAG_NORMAL, property, &rgba, nullptr);
    const wxColour colour = rgba ? fromRgba(*rgba) : wxColour();
    if (rgba) gdk_rgba_free(rgba);
    g_object_unref(context);
    gtk_widget_path_unref(path);
    return colour;
}

class MainWindowTheme : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the frame is built, and again in TearDown, so no test inherits another's
        // theme.
        appearance::selectTheme(0);
        config = std::make_shared<AppConfig>((home.path() / "skerrywatch.conf").string());
        frame = new ui::MainFrame(config, nullptr, registry, systemClock());
        frame->Show();
        pump(200);
    }
    void TearDown() override {
        frame->Destroy();
        appearance::selectTheme(0);
        pump(50);
    }

    testsupport::TempDir home;
    std::shared_ptr<AppConfig> config;
    TargetRegistry registry;
    ui::MainFrame* frame = nullptr;
};

TEST_F(MainWindowTheme, AThemeChangeRecoloursTheSeparators) {
    std::vector<ui::ThemedSeparator*> separators;
    collectSeparators(frame, separators);
    ASSERT_EQ(separators.size(), 4u);
    const wxColour defaultField = appearance::themeForPainting().Field();
    for (const ui::ThemedSeparator* line : separators) EXPECT_EQ(line->GetBackgroundColour(), defaultField);

    appearance::selectTheme(3);
    frame->applyAppearance();
    const wxColour amberField = appearance::themeForPainting().Field();
    // Without a difference between the two colours, the loop below would pass even if nothing had
    // been recoloured.
    ASSERT_NE(amberField, defaultField);
    for (const ui::ThemedSeparator* line : separators) EXPECT_EQ(line->GetBackgroundColour(), amberField);
}

TEST_F(MainWindowTheme, TooltipsFollowTheTheme) {
    for (int index : {0, 3}) {
        appearance::selectTheme(index);
        frame->applyAppearance();
        const appearance::Theme& theme = appearance::themeForPainting();
        EXPECT_EQ(tooltipColour(GTK_STYLE_PROPERTY_BACKGROUND_COLOR, false), theme.Surface()) << "theme " << index;
        EXPECT_EQ(tooltipColour(GTK_STYLE_PROPERTY_COLOR, true), theme.Text()) << "theme " << index;
    }
}

}  // namespace
