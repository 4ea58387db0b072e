# Fails unless PROGRAM, as OBJDUMP (the MinGW objdump) and WINDRES read it, is
# the program an operator can run as it is: a GUI program (no console
# window), importing only libraries every Windows has (no MF1.dll, which is
# loaded by name when first called, and no compiler or toolkit runtime),
# with a manifest and a version resource naming the product.
#   cmake -DOBJDUMP=... -DWINDRES=... -DPROGRAM=... -P check_windows_program.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()

if(NOT headers MATCHES "Subsystem[ \t]+00000002[ \t]+\\(Windows GUI\\)")
  message(FATAL_ERROR "${PROGRAM} is not a GUI program")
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

execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${WINDRES} could not read the resources of ${PROGRAM}")
endif()
foreach(expected
    "Microsoft.Windows.Common-Controls"  # the manifest: visual styles,
    "PerMonitorV2"                       # DPI awareness,
    "asInvoker"                          # the operator's own rights
    "VALUE \"ProductName\", \"Tarnix V2\""
    "VALUE \"ProductVersion\", \"${VERSION}\"")
  string(FIND "${resources}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the resources of ${PROGRAM} lack ${expected}")
  endif()
endforeach()
message(STATUS "${PROGRAM}: a GUI program importing [${imports}], with its manifest and version")
