# Precompiled headers: the wx and GoogleTest headers are parsed once per build tree and kind of
# target instead of once per source (about a fifth of a tree's compile time). Every target of
# ours that compiles C++ reuses the precompiled header of its kind, chosen by what it links:
#   wx_base, wx_gui          libraries and programs on wxBase / the wx GUI
#   wx_base_test, wx_gui_test, test   the same with GoogleTest, and plain C++ tests
# GCC takes a precompiled header only where the flags agree, and a kind's flags do; a target
# whose own flags change these headers' meaning sets the property VELMARA_NO_PCH. A wxBase
# target gets no GUI header, so the layers stay as their links make them. Targets that link
# neither wx nor GoogleTest compile quickly as they are.
# velmara_precompile_headers() runs once, after every target exists.
option(VELMARA_PCH "Precompile the wx and GoogleTest headers" ON)

set(VELMARA_PCH_STD <algorithm> <atomic> <chrono> <functional> <map> <memory> <mutex> <string>
  <thread> <vector>)
set(VELMARA_PCH_WX_BASE <wx/string.h> <wx/event.h> <wx/intl.h> <wx/thread.h> <wx/utils.h>
  <wx/filename.h>)
set(VELMARA_PCH_WX_GUI ${VELMARA_PCH_WX_BASE} <wx/app.h> <wx/frame.h> <wx/panel.h> <wx/dc.h>
  <wx/dcclient.h> <wx/dcmemory.h> <wx/graphics.h> <wx/menu.h> <wx/button.h> <wx/listctrl.h>
  <wx/timer.h> <wx/aui/aui.h>)
set(VELMARA_PCH_GTEST <gtest/gtest.h>)

# Every target `target` links, directly or through others.
function(_velmara_pch_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue cur)
    if(cur IN_LIST seen OR NOT TARGET ${cur})
      continue()
    endif()
    list(APPEND seen ${cur})
    get_target_property(type ${cur} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${cur} LINK_LIBRARIES)
    endif()
    get_target_property(ilinks ${cur} INTERFACE_LINK_LIBRARIES)
    foreach(l ${links} ${ilinks})
      if(l AND NOT l MATCHES "NOTFOUND$")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Every target defined in `dir` and below.
function(_velmara_pch_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _velmara_pch_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The target that builds a kind's precompiled header, made on first use.
function(_velmara_pch_donor kind links headers)
  set(donor velmara_pch_${kind})
  if(NOT TARGET ${donor})
    set(source ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
    file(WRITE ${source} "")
    add_library(${donor} OBJECT ${source})
    target_link_libraries(${donor} PRIVATE ${links})
    velmara_warnings(${donor})
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
endfunction()

function(velmara_precompile_headers)
  if(NOT VELMARA_PCH)
    return()
  endif()
  _velmara_pch_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(opted_out ${t} VELMARA_NO_PCH)
    # Fuzz targets have sanitizer flags of their own.
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR t MATCHES "^velmara_pch_"
       OR opted_out OR "${options}" MATCHES "fuzzer")
      continue()
    endif()
    _velmara_pch_closure(${t} closure)
    set(kind "")
    set(links "")
    set(headers "")
    if(velmara_wx_gui IN_LIST closure)
      set(kind wx_gui)
      set(links velmara_wx_gui)
      set(headers ${VELMARA_PCH_WX_GUI})
    elseif(velmara_wx_base IN_LIST closure)
      set(kind wx_base)
      set(links velmara_wx_base)
      set(headers ${VELMARA_PCH_WX_BASE})
    endif()
    if(GTest::gtest IN_LIST closure OR GTest::gtest_main IN_LIST closure)
      if(kind)
        string(APPEND kind "_")
      endif()
      string(APPEND kind "test")
      list(APPEND links GTest::gtest)
      list(APPEND headers ${VELMARA_PCH_GTEST})
    endif()
    if(NOT kind)
      continue()
    endif()
    _velmara_pch_donor(${kind} "${links}" "${headers};${VELMARA_PCH_STD}")
    target_precompile_headers(${t} REUSE_FROM velmara_pch_${kind})
  endforeach()
endfunction()
