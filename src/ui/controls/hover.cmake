# Hover looks that end when their window stops being the active one.
target_sources(skerrywatch_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hover_tracking.cpp)
