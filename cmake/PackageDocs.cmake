# What a Debian package documents: the copyright, the changelog and a manual page for each
# program, made from the program's own --help so that it never falls behind its options.
set(VELMARA_MAINTAINER
    "Seed 344398c6 maintainers <maintainers@users.noreply.c-seed-344398c6.example>"
    CACHE STRING "The package's Maintainer (the changelog's entries are signed by it)")
set(VELMARA_HOMEPAGE "" CACHE STRING "The package's Homepage (none when empty)")

set(velmara_docdir ${CMAKE_INSTALL_DATADIR}/doc/velmara)
set(velmara_docs ${CMAKE_CURRENT_BINARY_DIR}/package-docs)
install(FILES packaging/copyright DESTINATION ${velmara_docdir})

# Sanitizer builds are for tests: their programs are not run to write pages.
if(VELMARA_ASAN OR VELMARA_TSAN)
  return()
endif()
find_program(VELMARA_HELP2MAN help2man)
if(NOT VELMARA_HELP2MAN)
  message(WARNING "help2man not found: the package will have no manual pages "
                  "(scripts/setup-deps.sh installs it)")
endif()

set(velmara_doc_outputs ${velmara_docs}/changelog.gz)
add_custom_command(
  OUTPUT ${velmara_docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${velmara_docs}
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
          ${velmara_docs}/changelog.gz
  DEPENDS packaging/changelog
  VERBATIM)
install(FILES ${velmara_docs}/changelog.gz DESTINATION ${velmara_docdir})

set(velmara_summary_velmara "set up, calibrate and watch instrumented data gloves")
set(velmara_summary_velmara-export "turn Velmara recordings into EDF+ files")
set(velmara_summary_velmara-glove-sim "play a data glove on a virtual serial port")
set(velmara_summary_velmara-project "show or create the gloves of a Velmara project file")
set(velmara_summary_velmara-report "write the quality report of a Velmara recording")
if(VELMARA_HELP2MAN)
  foreach(program IN LISTS velmara_programs)
    set(page ${velmara_docs}/${program}.1)
    # WINDIR: the page is made without reading or writing the builder's own project.
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${velmara_docs}/windir
      COMMAND ${CMAKE_COMMAND} -E env WINDIR=${velmara_docs}/windir ${VELMARA_HELP2MAN} -N
              --no-discard-stderr --version-string=${PROJECT_VERSION}
              "--name=${velmara_summary_${program}}" -o ${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program}
      VERBATIM)
    list(APPEND velmara_doc_outputs ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
endif()
add_custom_target(velmara_package_docs ALL DEPENDS ${velmara_doc_outputs})
