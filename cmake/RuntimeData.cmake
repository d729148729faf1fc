# Copies assets/ and help/ next to the executable so the program runs from the
# build tree, and installs them under share/skerrywatch.
foreach(dir assets help)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir})
    add_custom_target(copy_${dir} ALL
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/${dir} ${SW_RUNTIME_DIR}/${dir}
      COMMENT "Copying ${dir}/ next to the executable")
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skerrywatch/${dir}
            PATTERN "*.desktop" EXCLUDE)
  endif()
endforeach()

# The desktop menu entry and its icon for the hicolor theme.
install(FILES ${CMAKE_SOURCE_DIR}/assets/org.skerrywatch.Skerrywatch.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/skerrywatch-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME skerrywatch.png)
endforeach()
