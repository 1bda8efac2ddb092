# GoogleTest for the Windows-side tests. Cross-building on Debian, it is built with
# the mingw toolchain from Debian's sources; on Windows (MSYS2) the installed
# package is used.
set(VARNELSCOPE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build with the toolchain")
if(CMAKE_CROSSCOMPILING AND EXISTS ${VARNELSCOPE_GTEST_SOURCE}/CMakeLists.txt)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${VARNELSCOPE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# Every test under Wine needs the environment that scripts/with-winenv sets up
# (prefix, virtual screen, audio server); this check fails early when it is
# missing. Built on Windows, the tests run natively and need nothing of it.
if(CMAKE_CROSSCOMPILING)
  add_test(NAME wine_env_present COMMAND sh -c "test -n \"$WINEPREFIX\" && test -d \"$WINEPREFIX\"")
else()
  add_test(NAME wine_env_present COMMAND ${CMAKE_COMMAND} -E true)
endif()
set_tests_properties(wine_env_present PROPERTIES FIXTURES_SETUP wine_env)
