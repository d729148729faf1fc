# Where the dialogs open under a window manager (openbox), also after another window
# was open; skipped when none is installed.
sw_add_test(NAME dialog_placement_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_cases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_placement_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui
  WINDOW_MANAGER)
# Every dialog and popup from the keyboard: Tab in reading order, Escape closes.
sw_add_test(NAME dialog_keys_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_cases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/visual_order.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_keys_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
# Hover looks of the buttons that open modal dialogs, after those close.
sw_add_test(NAME hover_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hover_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui)
# Every dialog fits a laptop screen (1366 × 768) under a window manager.
sw_add_test(NAME dialog_small_screen_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/themed_gui_environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_cases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_small_screen_gui_test.cpp
  LIBS skerrywatch_ui
  LABELS gui
  WINDOW_MANAGER
  SCREEN 1366x768)
