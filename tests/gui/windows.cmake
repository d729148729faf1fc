# Pictures of the detail popup and the log, help and about windows for
# `make screenshots`; they use the gallery's screen capture.
add_executable(window_screenshots
  ${CMAKE_CURRENT_LIST_DIR}/window_screenshots.cpp
  ${CMAKE_SOURCE_DIR}/src/tools/gallery/window_snapshot.cpp)
target_include_directories(window_screenshots PRIVATE ${CMAKE_SOURCE_DIR}/src/tools/gallery)
target_link_libraries(window_screenshots PRIVATE skerrywatch_ui sw_warnings)

# The detail popup, the log, help and about windows on a private X display, on real
# files and a real database.
sw_add_test(NAME windows_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/detail_popup_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log_window_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_about_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zoom_transition_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
