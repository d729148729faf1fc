# The target editor, the service catalogue and the service editor on a real database,
# and the main window's commands that open them.
sw_add_test(NAME editor_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/target_editor_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/service_catalogue_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_frame_targets_gui_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../net/loopback_servers.cpp
  LIBS skerrywatch_ui SQLite::SQLite3
  LABELS gui)
