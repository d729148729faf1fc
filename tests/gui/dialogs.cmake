# Where the dialogs open under a window manager (openbox), also after another window
# was open; skipped when none is installed.
sw_add_test(NAME dialog_placement_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_placement_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui
  WINDOW_MANAGER)
