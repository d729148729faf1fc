# The main window's placement under a real window manager (openbox) on a private X
# display; skipped when none is installed.
sw_add_test(NAME mainwindow_placement_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_placement_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui
  WINDOW_MANAGER)

# The animated logo's pace as its window is minimised, covered and left for another.
sw_add_test(NAME animation_pace_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animation_pace_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui
  WINDOW_MANAGER)
