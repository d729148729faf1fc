# Input and event behaviour of the lists, value controls and sidebar widgets on a
# private X display.
sw_add_test(NAME widgets_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_widgets_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pulse_logo_glow_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
