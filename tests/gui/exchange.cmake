# The main window's Export and Import commands on a real database, on a private X display.
sw_add_test(NAME exchange_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_exchange_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
