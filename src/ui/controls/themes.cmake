# The themed dialog, buttons and toggles, the message icon and the message dialog.
target_sources(skerrywatch_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/button_look.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_icon_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_check_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/themed_radio_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toggle_look.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toggle_painting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_chrome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../message_dialog.cpp)
