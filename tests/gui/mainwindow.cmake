# The main window on a real database in a temporary folder, driven on a private X
# display; results arrive through the real scheduler on a scripted sensor.
sw_add_test(NAME mainwindow_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_widgets_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_icon_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_theme_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)

# Seeds the database that `make screenshots` starts the program on.
add_executable(mainwindow_screenshot_seed ${CMAKE_CURRENT_LIST_DIR}/screenshot_seed.cpp)
target_link_libraries(mainwindow_screenshot_seed PRIVATE skerrywatch_core sw_warnings)

# Outage marks in the host list and the Outages window, on the main window's real parts.
sw_add_test(NAME outages_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outages_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
add_dependencies(outages_gui_tests catalogues)
