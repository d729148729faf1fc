# The detail popup's ranges without a window: their spans, the time axis in two
# languages and the chart data from results and days.
sw_add_test(NAME detail_range_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/time_axis_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/time_chart_data_test.cpp
  LIBS skerrywatch_ui)
add_dependencies(detail_range_tests catalogues)
