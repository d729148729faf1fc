# The main window's arithmetic: host list, charts, gauges, pages, texts.
sw_add_test(NAME mainwindow_logic_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/host_list_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_paging_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/result_texts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/certificate_row_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metric_card_layout_test.cpp
  LIBS skerrywatch_ui)
add_dependencies(mainwindow_logic_tests catalogues)
