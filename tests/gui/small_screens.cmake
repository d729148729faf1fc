# The main window on a laptop screen (1366 × 768) under a window manager.
sw_add_test(NAME small_screen_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/small_screen_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui
  WINDOW_MANAGER
  SCREEN 1366x768)
