# The zoom transition of popups and the window pictures it animates.
target_sources(skerrywatch_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window_picture_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zoom_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zoom_transition.cpp)
