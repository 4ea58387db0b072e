# What both MinGW-w64 cross toolchains share; each toolchain file sets
# TARNIX_MINGW_TARGET (the compiler's target triplet) and includes this.
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX threads flavour of the compiler: GoogleTest needs std::mutex,
# which the Win32 threads flavour lacks. Linked statically, it brings no
# library the program would have to carry.
set(CMAKE_C_COMPILER ${TARNIX_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNIX_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNIX_MINGW_TARGET}-windres)

# Headers and libraries come from the MinGW sysroot only, programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TARNIX_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime is linked in, so a program and its DLLs run on
# any Windows (and under Wine) without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
