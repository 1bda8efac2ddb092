# Display geometry: row arithmetic, the ring over History and the picture cache's layout in the
# portable core; BuildGeometry, DrawRows, the row stream and the picture cache on Windows.
target_sources(varnelscope_render_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/core/RowGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/FrequencyAxis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/VertexBins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/RowRing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/RowHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/LiveRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/CacheLayout.cpp)

if(WIN32)
  target_sources(varnelscope_render PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RowScene.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device/RowStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device/PictureCache.cpp)
endif()

varnelscope_core_test(geometry_rows_test SOURCES ../tests/unit/geometry_rows_test.cpp ../tests/support/RowsStraight.cpp LIBS varnelscope_render_core)
varnelscope_core_test(frequency_axis_test SOURCES ../tests/unit/frequency_axis_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(vertex_bins_test SOURCES ../tests/unit/vertex_bins_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(cache_layout_test SOURCES ../tests/unit/cache_layout_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(live_row_test SOURCES ../tests/unit/live_row_test.cpp LIBS varnelscope_render_core)
varnelscope_core_test(row_history_test SOURCES ../tests/unit/row_history_test.cpp LIBS varnelscope_render_core)
varnelscope_win_test(geometry_test SOURCES ../tests/win/geometry_test.cpp LIBS varnelscope_render)
varnelscope_win_test(picture_cache_test SOURCES ../tests/win/picture_cache_test.cpp ../tests/support/RowsStraight.cpp LIBS varnelscope_render)
