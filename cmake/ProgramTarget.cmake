# `program`: what `make run` builds, the executable and the data it loads next to
# it, without the tests, tools and benchmarks that `all` also builds. Included last,
# once every target exists.
add_custom_target(program)
add_dependencies(program skerrywatch)
foreach(data copy_assets copy_help catalogues)
  if(TARGET ${data})
    add_dependencies(program ${data})
  endif()
endforeach()

# Every executable target of the build, for the check that `program` needs none of
# them but the program itself.
function(sw_collect_executables directory result)
  set(found)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    sw_collect_executables(${subdirectory} more)
    list(APPEND found ${more})
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

sw_collect_executables(${CMAKE_SOURCE_DIR} executables)
list(JOIN executables "\n" executable_lines)
file(WRITE ${CMAKE_BINARY_DIR}/executable-targets.txt "${executable_lines}\n")

# The check reads the dependency rules of the Makefile generator.
if(CMAKE_GENERATOR STREQUAL "Unix Makefiles")
  add_test(NAME program_target_builds_only_the_program
           COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/check-program-target ${CMAKE_BINARY_DIR})
endif()
