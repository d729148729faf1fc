# The main window's readouts: cards from the first result on and after a language
# change, and the tray choice on a desktop without a notification area.
sw_add_test(NAME readouts_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readouts_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
add_dependencies(readouts_gui_tests catalogues)
