# brenta_man_page(PAGE): installs the manual page PAGE (a file beside the
# CMakeLists.txt that calls this, e.g. brenta-sim.1) compressed, as a
# package carries it, into its section's folder.
include_guard(GLOBAL)

function(brenta_man_page page)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${page})
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND gzip -9nc ${source} > ${gz}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${name}-manpage ALL DEPENDS ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
