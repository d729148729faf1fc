# Lists, choices, value controls, sidebar and pager widgets, and the arithmetic they
# paint and hit-test with.
target_sources(skerrywatch_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cairo_text_outline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chevron_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glyph_ink_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_box_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_indicator_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse_logo_motion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scroll_bar_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sidebar_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slider_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spin_value.cpp)
