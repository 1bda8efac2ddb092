# Display geometry: row arithmetic in the portable core, BuildGeometry and DrawRows
# over the device's buffers on Windows.
target_sources(vs_render_core PRIVATE RowGeometry.cpp)

if(WIN32 AND TARGET vs_render)
  target_sources(vs_render PRIVATE Geometry.cpp)
  if(TARGET vs_analysis)
    target_link_libraries(vs_render PUBLIC vs_analysis)
  endif()
endif()

vs_core_test(geometry_rows_test SOURCES ../tests/unit/geometry_rows_test.cpp LIBS vs_render_core)
