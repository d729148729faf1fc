# Which key stands for which command of the main window, and what the movement keys do
# in the self-drawn controls.
sw_add_test(NAME keyboard_shortcut_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_shortcuts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_list_keys_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_keys_test.cpp
  LIBS skerrywatch_ui)
