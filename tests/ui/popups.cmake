# When a closed popup may open again.
sw_add_test(NAME popup_logic_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_reopen_guard_test.cpp
  LIBS skerrywatch_ui)
