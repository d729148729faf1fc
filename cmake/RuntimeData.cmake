# Copies assets/ and help/ next to the executable so the program runs from the
# build tree, and installs them under share/skerrywatch.
foreach(dir assets help)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir})
    add_custom_target(copy_${dir} ALL
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/${dir} ${SW_RUNTIME_DIR}/${dir}
      COMMENT "Copying ${dir}/ next to the executable")
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skerrywatch/${dir})
  endif()
endforeach()
