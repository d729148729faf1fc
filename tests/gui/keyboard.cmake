# The main window's shortcuts, pressed as keys on a private X display.
sw_add_test(NAME keyboard_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
