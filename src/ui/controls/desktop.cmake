# Where the widgets meet the desktop: the default browser, tooltip colours and the
# word mark's font size.
target_sources(skerrywatch_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/browser_launch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tooltip_style_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/word_mark_font.cpp)
