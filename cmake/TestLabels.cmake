# Labels for the tests of executable `target` discovered into `list_var` (gtest_discover_tests
# ... TEST_LIST list_var). Set after discovery: a list value such as "gui;tsan" given through
# gtest_discover_tests' PROPERTIES splits into separate words. Extra arguments are further test
# properties. The executable also joins the build target label-<label> of each of its labels, so
# that a test stage builds only what it runs (cmake --build DIR --target label-tsan).
function(velmara_test_labels target list_var labels)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "velmara_test_labels(${target} ...): name the test executable first, "
      "then the TEST_LIST variable and the labels")
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${list_var}_labels.cmake)
  file(WRITE ${file} "if(${list_var})\n"
    "  set_tests_properties(\${${list_var}} PROPERTIES LABELS \"${labels}\" ${ARGN})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  velmara_label_target(${target} "${labels}")
endfunction()

# Adds `target` to the build target label-<label> of each label (labels set some other way).
function(velmara_label_target target labels)
  foreach(label ${labels})
    if(NOT TARGET label-${label})
      add_custom_target(label-${label})
    endif()
    add_dependencies(label-${label} ${target})
  endforeach()
endfunction()
