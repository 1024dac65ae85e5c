# The Windows build (scripts/windows.sh --tests, in build-win/ or
# BRENTA_WINDOWS_BUILD) under Wine, each test with a Wine prefix of its own
# below this build tree, so they run side by side; skipped (77) without Wine
# or without that build.
set(wine_build "${CMAKE_SOURCE_DIR}/build-win")
if(DEFINED ENV{BRENTA_WINDOWS_BUILD})
  get_filename_component(wine_build "$ENV{BRENTA_WINDOWS_BUILD}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
endif()
set(BRENTA_WINDOWS_BUILD "${wine_build}" CACHE PATH "The Windows build the Wine tests run")
set(wine_dir ${CMAKE_CURRENT_SOURCE_DIR}/wine)
set(wine_work ${CMAKE_CURRENT_BINARY_DIR}/wine)
add_test(NAME wine_cli COMMAND bash ${wine_dir}/wine_cli.sh ${BRENTA_WINDOWS_BUILD} ${wine_work}/cli
                               $<TARGET_FILE:brenta-sim> $<TARGET_FILE:brenta-cli>)
add_test(NAME wine_units COMMAND bash ${wine_dir}/wine_units.sh ${BRENTA_WINDOWS_BUILD} ${wine_work}/units)
set_tests_properties(wine_cli wine_units PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
add_test(NAME wine_installer COMMAND bash ${wine_dir}/wine_installer.sh ${BRENTA_WINDOWS_BUILD} ${wine_work}/installer)
set_tests_properties(wine_installer PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
add_test(NAME wine_window COMMAND bash ${wine_dir}/wine_window.sh ${BRENTA_WINDOWS_BUILD} ${wine_work}/window
                                  $<TARGET_FILE:brenta-sim> $<TARGET_FILE:brenta-cli>)
set_tests_properties(wine_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
