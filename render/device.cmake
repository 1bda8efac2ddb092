# Device, text renderer, frame composition, matrices and label layout.

# The portable part: sizes, label layout, lost-device decisions (Matrix.cpp is
# listed by the folder).
target_sources(varnelscope_render_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/core/DeviceSizes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/DeviceLoss.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay/Labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay/HelpLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay/Readout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay/NoteNames.cpp)

if(WIN32)
  add_library(varnelscope_render STATIC
    ${CMAKE_CURRENT_LIST_DIR}/device/Device.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device/TextFont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device/GlyphAtlas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device/FontFaces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatusLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PointerReadout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device/ReadoutBacking.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device/FrameLog.cpp)
  target_include_directories(varnelscope_render PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(varnelscope_render PUBLIC varnelscope_render_core varnelscope_analysis varnelscope_settings_core varnelscope_platform d3d9 gdi32 user32 usp10)
endif()

varnelscope_core_test(matrix_test SOURCES ../tests/unit/matrix_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(labels_test SOURCES ../tests/unit/labels_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(readout_test SOURCES ../tests/unit/readout_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(device_loss_test SOURCES ../tests/unit/device_loss_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(device_sizes_test SOURCES ../tests/unit/device_sizes_test.cpp LIBS varnelscope_render_core)

varnelscope_win_test(device_test SOURCES ../tests/win/device_test.cpp LIBS varnelscope_render)
varnelscope_win_test(text_test SOURCES ../tests/win/text_test.cpp LIBS varnelscope_render)
varnelscope_win_test(frame_test SOURCES ../tests/win/frame_test.cpp LIBS varnelscope_render)
varnelscope_win_test(status_line_test SOURCES ../tests/win/status_line_test.cpp LIBS varnelscope_render)
varnelscope_win_test(pointer_readout_test SOURCES ../tests/win/pointer_readout_test.cpp LIBS varnelscope_render)

# Import tables: both programs, and the device test programs (which prove that the
# text renderer needs no D3DX), may import only DLLs that ship with Windows.
add_test(NAME imports_check_selftest COMMAND sh ${PROJECT_SOURCE_DIR}/tests/imports/check_imports_selftest.sh)
set_tests_properties(imports_check_selftest PROPERTIES LABELS "core;imports")
if(WIN32)
  find_program(VARNELSCOPE_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)
  add_test(NAME imports_programs
    COMMAND ${CMAKE_COMMAND} -E env OBJDUMP=${VARNELSCOPE_OBJDUMP}
            sh ${PROJECT_SOURCE_DIR}/tests/imports/check_imports.sh
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/analyser.exe ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/saver.scr)
  add_test(NAME imports_device_tests
    COMMAND ${CMAKE_COMMAND} -E env OBJDUMP=${VARNELSCOPE_OBJDUMP}
            sh ${PROJECT_SOURCE_DIR}/tests/imports/check_imports.sh
            $<TARGET_FILE:device_test> $<TARGET_FILE:text_test> $<TARGET_FILE:frame_test>)
  set_tests_properties(imports_programs imports_device_tests PROPERTIES LABELS "win;imports")
endif()
