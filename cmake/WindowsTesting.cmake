# GoogleTest for the Windows-side tests, built with the mingw toolchain from Debian's sources.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Every test under Wine needs the environment that scripts/with-winenv sets up
# (prefix, virtual screen, audio server); this check fails early when it is missing.
add_test(NAME wine_env_present COMMAND sh -c "test -n \"$WINEPREFIX\" && test -d \"$WINEPREFIX\"")
set_tests_properties(wine_env_present PROPERTIES FIXTURES_SETUP wine_env)
