# The Windows benchmark programs, run under Wine by the measuring scripts.

# The frame loop's rate under a stream of posted messages (frame_loop_rate.cpp),
# built from a tree's own loop and record; with VARNELSCOPE_LOOP_RATE_OTHER_TREE
# set to another checkout, also from that one's (frame_loop_rate_other.exe), for
# figures before and after a change. And the stream itself for the running
# analyser (message_stream.cpp).
function(varnelscope_loop_rate name root)
  # A tree from before shell/ had sub-folders keeps its loop in shell/ itself.
  set(loop ${root}/shell/loop)
  if(NOT EXISTS ${loop}/FrameLoop.cpp)
    set(loop ${root}/shell)
  endif()
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/frame_loop_rate.cpp ${loop}/FrameLoop.cpp
    ${root}/state/AppState.cpp ${root}/state/FrameLoopWake.cpp)
  # Trees from before the record held the analysis output have no source for it.
  if(EXISTS ${root}/state/AnalysisOutput.cpp)
    target_sources(${name} PRIVATE ${root}/state/AnalysisOutput.cpp)
  endif()
  # Trees from before the loop kept the display going under modal loops lack it.
  if(EXISTS ${loop}/ModalLoops.cpp)
    target_sources(${name} PRIVATE ${loop}/ModalLoops.cpp)
  endif()
  target_include_directories(${name} BEFORE PRIVATE ${root})
  # The benchmark names the loop's and the renderer's headers where they are
  # now; for such a tree, headers of those names lead to where it keeps them.
  if(NOT EXISTS ${root}/shell/loop/FrameLoop.h)
    set(paths ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths)
    file(WRITE ${paths}/shell/loop/FrameLoop.h "#include \"shell/FrameLoop.h\"\n")
    file(WRITE ${paths}/render/renderer/Renderer.h "#include \"render/Renderer.h\"\n")
    target_include_directories(${name} PRIVATE ${paths})
  endif()
  target_link_libraries(${name} PRIVATE user32 pthread)
endfunction()
varnelscope_loop_rate(frame_loop_rate ${PROJECT_SOURCE_DIR})
if(VARNELSCOPE_LOOP_RATE_OTHER_TREE)
  varnelscope_loop_rate(frame_loop_rate_other ${VARNELSCOPE_LOOP_RATE_OTHER_TREE})
endif()
add_executable(message_stream message_stream.cpp)
target_link_libraries(message_stream PRIVATE user32)
# The smallest Direct3D 9 program that resets its device after each resize as the
# analyser does, the reference for the analyser's memory across resets
# (tests/e2e/measure_reset_memory.py).
add_executable(reset_reference WIN32 reset_reference.cpp)
target_link_libraries(reset_reference PRIVATE d3d9 user32)
# The floor under any Direct3D 9 program's frames, one clear and one present a frame,
# whole or a band of rows, at a given rate (measure_session_cpu.py).
add_executable(present_reference present_reference.cpp)
target_link_libraries(present_reference PRIVATE d3d9 user32)
# How soon wave-in hands a program each tone onset (measure_latency.py --capture).
add_executable(wavein_onsets wavein_onsets.cpp)
target_link_libraries(wavein_onsets PRIVATE winmm)
# The least a window pays for the pointer's moves over it, the reference for the
# analyser's cost under a flood of moves (frame_pacing_cpu.py).
add_executable(idle_window idle_window.cpp)
target_link_libraries(idle_window PRIVATE user32 gdi32)
