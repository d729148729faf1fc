# Geometry, value rules and animation maths of the lists, value controls and widgets;
# no display needed.
sw_add_test(NAME widget_geometry_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/list_box_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_indicator_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widget_shapes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pulse_logo_motion_test.cpp
  LIBS skerrywatch_ui)
