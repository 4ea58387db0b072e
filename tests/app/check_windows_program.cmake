# Fails unless PROGRAM, as OBJDUMP (the MinGW objdump) and WINDRES read it, is
# the program an operator can run as it is: a GUI program (no console
# window), or with CONSOLE set the console program, importing only libraries
# every Windows has (no MF1.dll, which is loaded by name when first called,
# and no compiler or toolkit runtime), with a manifest and a version resource
# naming the product; and each function it imports listed in IMPORTS with the
# oldest Windows that has it, none later than Windows 7.
#   cmake -DOBJDUMP=... -DWINDRES=... -DPROGRAM=... -DIMPORTS=... [-DCONSOLE=ON] -P check_windows_program.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()

if(CONSOLE)
  set(subsystem "00000003[ \t]+\\(Windows CUI\\)")
  set(kind "console program")
else()
  set(subsystem "00000002[ \t]+\\(Windows GUI\\)")
  set(kind "GUI program")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+${subsystem}")
  message(FATAL_ERROR "${PROGRAM} is not a ${kind}")
endif()

# Compared without regard to case, as Windows finds them.
set(system_libraries KERNEL32.DLL USER32.DLL GDI32.DLL COMCTL32.DLL MSVCRT.DLL)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" library "${import}")
  string(STRIP "${library}" library)
  string(TOUPPER "${library}" library)
  if(NOT library IN_LIST system_libraries)
    message(FATAL_ERROR "${PROGRAM} imports ${library}; only [${system_libraries}] may be imported")
  endif()
endforeach()

# Each imported function, with the oldest Windows that has it as IMPORTS
# lists it, no later than the oldest Windows the program runs on.
set(windows_versions 2000 XP Vista 7 8 8.1 10)
set(oldest_supported 7)
list(FIND windows_versions ${oldest_supported} oldest_supported_index)
file(STRINGS ${IMPORTS} listed REGEX "^[^#]")
set(oldest_needed 2000)
string(REPLACE "\n" ";" header_lines "${headers}")
set(library "")
foreach(line IN LISTS header_lines)
  if(line MATCHES "DLL Name: ([^ \t]+)")
    string(TOUPPER "${CMAKE_MATCH_1}" library)
  elseif(library AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+  ([A-Za-z0-9_@]+)$")
    set(function ${CMAKE_MATCH_1})
    set(version "")
    foreach(entry IN LISTS listed)
      if(entry MATCHES "^${library} +${function} +([^ ]+)$")
        set(version ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(version STREQUAL "")
      message(FATAL_ERROR "${PROGRAM} imports ${library} ${function}, which ${IMPORTS} does not list: add it with "
                          "the oldest Windows that has it, as Microsoft's documentation gives it")
    endif()
    list(FIND windows_versions ${version} index)
    if(index EQUAL -1 OR index GREATER oldest_supported_index)
      message(FATAL_ERROR "${PROGRAM} imports ${library} ${function}, which needs Windows ${version}; the program "
                          "runs on Windows ${oldest_supported} and later, so look it up at run time instead")
    endif()
    list(FIND windows_versions ${oldest_needed} needed_index)
    if(index GREATER needed_index)
      set(oldest_needed ${version})
    endif()
  endif()
endforeach()

execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${WINDRES} could not read the resources of ${PROGRAM}")
endif()
# The manifest of a window asks for the visual styles and DPI awareness as
# well; every program's, for the operator's own rights.
set(expected_resources "asInvoker" "VALUE \"ProductName\", \"Tarnix V2\"" "VALUE \"ProductVersion\", \"${VERSION}\"")
if(NOT CONSOLE)
  list(APPEND expected_resources "Microsoft.Windows.Common-Controls" "PerMonitorV2")
endif()
foreach(expected IN LISTS expected_resources)
  string(FIND "${resources}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the resources of ${PROGRAM} lack ${expected}")
  endif()
endforeach()
message(STATUS "${PROGRAM}: a ${kind} importing [${imports}], which Windows ${oldest_needed} has, "
               "with its manifest and version")
