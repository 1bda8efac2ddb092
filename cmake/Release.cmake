# The release download, target "release": dist/varnelscope-<version>-win64.zip
# in the build directory, holding the two programs, the files delivered beside
# them and their checksums. The same tree gives the same bytes (see
# scripts/package_zip.py); scripts/package builds it and copies it out.
#
# Python runs the packing and the tests of the built files: Debian's own when
# cross-building (its pytest is the one the tests use), the one found on the
# path when building on Windows.
if(CMAKE_CROSSCOMPILING)
  set(VARNELSCOPE_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with pytest, for the release and the tests of the built files")
else()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(VARNELSCOPE_PYTHON ${Python3_EXECUTABLE} CACHE FILEPATH "Python with pytest, for the release and the tests of the built files")
endif()

set(VARNELSCOPE_RELEASE_ZIP ${CMAKE_BINARY_DIR}/dist/varnelscope-${PROJECT_VERSION}-win64.zip)
add_custom_target(release
  COMMAND ${VARNELSCOPE_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/package_zip.py $<TARGET_FILE_DIR:analyser> ${VARNELSCOPE_RELEASE_ZIP}
          ${PROJECT_SOURCE_DIR}
  COMMENT "Packing ${VARNELSCOPE_RELEASE_ZIP}"
  VERBATIM)
add_dependencies(release analyser saver)
