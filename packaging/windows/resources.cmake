# The Windows program's resources: its icon (res/brenta.png in an .ico) and
# its version, for Explorer, the Start menu and the installer. Sets
# BRENTA_WINDOWS_RC, the resource script brenta.exe is built with.
set(_brenta_ico ${CMAKE_BINARY_DIR}/brenta.ico)
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/png2ico.sh ${CMAKE_SOURCE_DIR}/res/brenta.png ${_brenta_ico}
                RESULT_VARIABLE _brenta_ico_result)
if(NOT _brenta_ico_result EQUAL 0)
  message(FATAL_ERROR "the icon could not be made from res/brenta.png")
endif()
set(BRENTA_ICO ${_brenta_ico})
set(BRENTA_WINDOWS_RC ${CMAKE_BINARY_DIR}/brenta.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/brenta.rc.in ${BRENTA_WINDOWS_RC} @ONLY)
