# Each section of the main window built alone in a plain frame, on a private X display.
sw_add_test(NAME main_window_sections_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_sections_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
