# The warning that scan results are not being kept, on a private X display.
sw_add_test(NAME storage_warning_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storage_warning_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
