# Lists, choices, value controls, sidebar and pager widgets, and the arithmetic they
# paint and hit-test with.
target_sources(skerrywatch_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/animation_gate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animation_pace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cairo_glow_mask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cairo_text_outline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chevron_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/focus_mark.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_press.cpp
  ${CMAKE_CURRENT_LIST_DIR}/circle_icon_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glyph_ink_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_box_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_indicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_indicator_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pager_arrow_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse_logo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse_logo_motion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse_logo_painter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scroll_bar_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sidebar_action_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sidebar_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slider_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spin_value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_field_style_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_list_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_scroll_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_separator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_slider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_spin_ctrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_coverage_gtk.cpp)
