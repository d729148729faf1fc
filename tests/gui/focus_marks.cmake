# Self-drawn controls from the keyboard, and their focus marks.
sw_add_test(NAME focus_marks_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/focus_marks_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
