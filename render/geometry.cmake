# Display geometry: row arithmetic and the ring of kept rows in the portable core,
# BuildGeometry and DrawRows over the device's buffers on Windows.
target_sources(varnelscope_render_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RowGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowRing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowHistory.cpp)

if(WIN32)
  target_sources(varnelscope_render PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Geometry.cpp)
endif()

varnelscope_core_test(geometry_rows_test SOURCES ../tests/unit/geometry_rows_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(geometry_ring_test SOURCES ../tests/unit/geometry_ring_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(row_history_test SOURCES ../tests/unit/row_history_test.cpp LIBS varnelscope_render_core)
varnelscope_win_test(geometry_test SOURCES ../tests/win/geometry_test.cpp LIBS varnelscope_render)
