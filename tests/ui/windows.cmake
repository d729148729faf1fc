# Plain logic of the detail popup, the zoom transition, the log and help windows.
sw_add_test(NAME windows_logic_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/popup_placement_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zoom_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_page_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/service_detail_rows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log_follower_test.cpp
  LIBS skerrywatch_ui)
