# The Debian package (`make deb`): what a desktop user installs. The manual pages,
# the changelog and the copyright go where Debian keeps them; dependencies come from
# the binaries through dpkg-shlibdeps.
set(SW_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(SW_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# gzip -n leaves no time stamp in the archives, so a rebuild gives the same bytes.
find_program(SW_GZIP gzip REQUIRED)
set(sw_gzipped "")
foreach(source skerrywatch.1 skerrywatch-probe.1 changelog)
  set(output ${SW_PACKAGING_OUT}/${source}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SW_PACKAGING_OUT}
    COMMAND ${SW_GZIP} -n -9 -c ${SW_PACKAGING_DIR}/${source} > ${output}
    DEPENDS ${SW_PACKAGING_DIR}/${source}
    COMMENT "Compressing ${source}")
  list(APPEND sw_gzipped ${output})
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${sw_gzipped})

install(FILES ${SW_PACKAGING_OUT}/skerrywatch.1.gz ${SW_PACKAGING_OUT}/skerrywatch-probe.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SW_PACKAGING_DIR}/copyright ${SW_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${SW_PACKAGING_DIR}/org.skerrywatch.Skerrywatch.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# What lintian is told to accept, each with the reason.
install(FILES ${SW_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME skerrywatch)
# The monitor without a window, as a systemd user service.
install(FILES ${SW_PACKAGING_DIR}/skerrywatch-headless.service DESTINATION lib/systemd/user)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skerrywatch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Skerrywatch developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop monitor for hosts and their network services")
set(CPACK_PACKAGE_DESCRIPTION
  "Skerrywatch watches hosts and the services they offer (ICMP echo, TCP,
UDP, HTTP and HTTPS) from a pool of worker threads, stores every result in
a local SQLite database, and shows uptime, latency charts and outage alarms
in a themed window with a tray icon and desktop notifications.
skerrywatch-probe runs one probe from the command line, as the monitor
sees it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Skerrywatch maintainers <maintainers@skerrywatch.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://skerrywatch.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# setcap for the maintainer scripts; the PulseAudio backend so that alarms are heard.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${SW_PACKAGING_DIR}/postinst ${SW_PACKAGING_DIR}/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
