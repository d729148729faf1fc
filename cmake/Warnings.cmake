# Warnings for our own targets; the build stays clean of them. -Wnull-dereference is
# left out: it fires inside inlined toolkit code that system includes cannot hide.
add_library(sw_warnings INTERFACE)
target_compile_options(sw_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wformat=2)
