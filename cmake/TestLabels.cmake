# Labels for the tests discovered into `list_var` (gtest_discover_tests ... TEST_LIST list_var).
# Set after discovery: a list value such as "gui;tsan" given through gtest_discover_tests'
# PROPERTIES splits into separate words. Extra arguments are further test properties.
function(velmara_test_labels list_var labels)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${list_var}_labels.cmake)
  file(WRITE ${file} "if(${list_var})\n"
    "  set_tests_properties(\${${list_var}} PROPERTIES LABELS \"${labels}\" ${ARGN})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
