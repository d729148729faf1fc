# How the target and service editors map their controls and describe services, and
# the resolver behind the target editor's OK; no display needed.
sw_add_test(NAME target_form_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/target_form_rules_test.cpp
  LIBS skerrywatch_ui)
