# The main window, the target editor and the message dialog in each offered language,
# with the shipped catalogues and headline fonts.
sw_add_test(NAME languages_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/languages_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
add_dependencies(languages_gui_tests catalogues)
