# Pages of the lists and choices, the value controls and the sidebar and pager widgets.
target_sources(gallery PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lists_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sidebar_widgets_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_controls_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_input.cpp)
