# Pictures of the detail popup and the log, help and about windows for
# `make screenshots`; they use the gallery's screen capture.
add_executable(window_screenshots
  ${CMAKE_CURRENT_LIST_DIR}/window_screenshots.cpp
  ${CMAKE_SOURCE_DIR}/src/tools/gallery/window_snapshot.cpp)
target_include_directories(window_screenshots PRIVATE ${CMAKE_SOURCE_DIR}/src/tools/gallery)
target_link_libraries(window_screenshots PRIVATE skerrywatch_ui sw_warnings)
