# The bar that shows how far a long piece of work has come.
target_sources(skerrywatch_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/themed_progress_bar.cpp)
