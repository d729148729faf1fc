#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialog_script.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"

// A real database with the built-in catalogue in a temporary home, and a registry of
// the test's own loaded from it.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open((home.home() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->migrate());
        database->seedDefaultServices();
        registry.load(database);
        ASSERT_FALSE(registry.catalogue().empty());
    }
    void TearDown() override { themed_gui::pump(30); }

    // The catalogue index of the entry with this name, or -1.
    int catalogueIndex(const std::string& name) const {
        const auto& catalogue = registry.catalogue();
        for (std::size_t i = 0; i < catalogue.size(); ++i)
            if (catalogue[i].name == name) return static_cast<int>(i);
        return -1;
    }

    testsupport::TestHome home;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    dialog_script::ModalGuard guard;
};
