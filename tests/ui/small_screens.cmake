# Fitting the main window to small screens: the work area and the sidebar's drag.
sw_add_test(NAME main_window_fit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/main_window_fit_test.cpp
  LIBS skerrywatch_ui)
