# The one date a release carries, in seconds since 1970 (UTC), so that two
# builds of the same source give the same bytes: SOURCE_DATE_EPOCH when the
# builder sets it; else the time of the last commit; else, in a source tree
# without git (an unpacked tarball), the date of the latest entry of the
# Debian changelog, which is written with each release. Sets
# TARNIX_SOURCE_DATE_EPOCH.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(TARNIX_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(source_date_from "SOURCE_DATE_EPOCH")
else()
  set(TARNIX_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      OUTPUT_VARIABLE TARNIX_SOURCE_DATE_EPOCH
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    set(source_date_from "the last commit")
  endif()
  if(NOT TARNIX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    set(changelog "${PROJECT_SOURCE_DIR}/packaging/changelog")
    file(STRINGS "${changelog}" trailer REGEX "^ -- .*  [A-Z][a-z][a-z], " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*  " "" changelog_date "${trailer}")
    # date reads an empty text as today.
    if(NOT changelog_date STREQUAL "")
      execute_process(COMMAND date --utc --date "${changelog_date}" +%s
        OUTPUT_VARIABLE TARNIX_SOURCE_DATE_EPOCH
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
      set(source_date_from "the changelog (${changelog_date})")
    endif()
  endif()
endif()
if(NOT TARNIX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  if(source_date_from STREQUAL "SOURCE_DATE_EPOCH")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${TARNIX_SOURCE_DATE_EPOCH}\": it must be a number of seconds since 1970.")
  endif()
  message(FATAL_ERROR "No source date: neither git nor packaging/changelog gave one. Set SOURCE_DATE_EPOCH to the "
                      "source's date in seconds since 1970.")
endif()
message(STATUS "Source date: ${TARNIX_SOURCE_DATE_EPOCH}, from ${source_date_from}")
