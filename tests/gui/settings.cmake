# The settings dialog and the Colors popup, alone and opened from the main window, on a
# real settings file and database in a temporary home.
sw_add_test(NAME settings_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
