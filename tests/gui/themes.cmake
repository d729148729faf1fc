# The themed dialog, buttons, toggles and message dialog driven with simulated input on
# a private X display; the headline fonts need the display's font machinery.
sw_add_test(NAME themed_controls_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/themed_controls_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/themed_dialog_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
sw_add_test(NAME headline_fonts_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headline_fonts_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
