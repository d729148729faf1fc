# The main window's network-interface section on prepared adapter trees, and the
# traffic monitor on a card, on a private X display.
sw_add_test(NAME network_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
add_dependencies(network_gui_tests catalogues)
