# Cross toolchain: 64-bit Windows programs built on Linux with mingw-w64.
# The posix thread model gives std::thread and std::mutex (winpthreads is linked statically).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNELSCOPE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNELSCOPE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNELSCOPE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNELSCOPE_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VARNELSCOPE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
