# Pages of the palette, the buttons and toggles and the message dialogs.
target_sources(gallery PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/palette_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buttons_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_dialog_pages.cpp)
