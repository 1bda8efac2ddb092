# Device, text renderer, frame composition, matrices and label layout.

# The portable part: sizes, lost-device decisions (Matrix.cpp is listed by the folder).
target_sources(vs_render_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DeviceSizes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceLoss.cpp)

if(WIN32)
  add_library(vs_render STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Device.cpp)
  target_include_directories(vs_render PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vs_render PUBLIC vs_render_core vs_analysis vs_platform d3d9 gdi32 user32)
endif()
