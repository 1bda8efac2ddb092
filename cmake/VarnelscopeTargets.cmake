# Helpers that every folder uses to declare its libraries and tests, so that
# each folder's CMakeLists.txt stays a short list of its own sources.

# varnelscope_core_library(NAME SOURCES... [LIBS ...]): portable code, built natively and for Windows.
function(varnelscope_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# varnelscope_shell_library(NAME SOURCES... [LIBS ...]): Windows-only code; nothing on a native build.
function(varnelscope_shell_library name)
  if(WIN32)
    varnelscope_core_library(${name} ${ARGN})
  endif()
endfunction()

# varnelscope_core_test(NAME SOURCES... [LIBS ...] [LABELS ...]): a GoogleTest program over portable code.
# Runs natively, under the sanitizers, and under Wine in the Windows build.
function(varnelscope_core_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} varnelscope_test_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "core;${ARG_LABELS}" TIMEOUT 600)
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_env)
  endif()
endfunction()

# varnelscope_win_test(NAME SOURCES... [LIBS ...] [LABELS ...]): a GoogleTest program over Windows code,
# run under Wine. Nothing on a native build.
function(varnelscope_win_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} varnelscope_test_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "win;${ARG_LABELS}" TIMEOUT 600 FIXTURES_REQUIRED wine_env)
endfunction()

# varnelscope_object_library(NAME SOURCES...): Windows-only sources compiled once, for a
# program's library and for the tests that build them over stand-ins of the parts
# below; so it links nothing itself. Nothing on a native build.
function(varnelscope_object_library name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
