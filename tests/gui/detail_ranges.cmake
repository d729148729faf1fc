# The detail popup's ranges opened from the main window on a database seeded with a
# year of history: statistics, chart and time labels of each range, the CSV it saves.
sw_add_test(NAME detail_range_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/detail_ranges_gui_test.cpp
  LIBS skerrywatch_ui SQLite::SQLite3
  LABELS gui)
add_dependencies(detail_range_gui_tests catalogues)
