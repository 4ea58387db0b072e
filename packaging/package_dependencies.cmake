# Read by cpack before it packs: the package's Depends, as dpkg-shlibdeps
# finds them in the binaries the package carries (see CMakeLists.txt).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# CPack's Debian packages take every time from SOURCE_DATE_EPOCH.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_TARNIX_SOURCE_DATE_EPOCH}")
file(STRINGS "${CPACK_TARNIX_BINARIES_FILE}" binaries)
# dpkg-shlibdeps wants to run where a debian/control is.
set(work "${CPACK_TARNIX_SHLIBDEPS_DIR}")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps -O ${binaries}
  WORKING_DIRECTORY "${work}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "(^|\n)shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps ${binaries} gave no dependencies (${result}):\n${errors}")
endif()
# The ODBC driver manager is loaded by name when a register is first opened,
# so no binary names it for dpkg-shlibdeps to find.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_2}, libodbc2")
