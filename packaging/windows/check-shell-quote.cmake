# Values quoted by shell_quote, as the release settings are, come back from
# the shell as they went in: quotes, blanks and what the shell would expand.
#   cmake -P packaging/windows/check-shell-quote.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/shell_quote.cmake)
set(values "/home/o'brien/keys" "two '' quotes and  blanks" "\$HOME \"double\" `date` \\ & | < > * ?" "'")
foreach(value IN LISTS values)
  shell_quote(quoted "${value}")
  execute_process(COMMAND sh -c "printf %s ${quoted}" OUTPUT_VARIABLE back RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT back STREQUAL value)
    message(FATAL_ERROR "[${value}], quoted as [${quoted}], came back from the shell as [${back}]")
  endif()
endforeach()
