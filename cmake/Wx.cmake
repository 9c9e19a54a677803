# Two interface targets so that layers link only what they may use:
#   velmara_wx_base - wxBase only (no GUI, no display)
#   velmara_wx_gui  - core, aui, propgrid and base
function(velmara_wx_target name)
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(${name} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
velmara_wx_target(velmara_wx_base)
unset(wxWidgets_LIBRARIES)
unset(wxWidgets_INCLUDE_DIRS)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS aui propgrid core base)
velmara_wx_target(velmara_wx_gui)
