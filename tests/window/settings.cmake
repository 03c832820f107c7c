# The settings dialog's screenshot (the game binary with Mesa's software GL, no X server).
add_test(NAME window.settings_screenshot COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/settings_screenshot.sh $<TARGET_FILE:delvik>)
set_tests_properties(window.settings_screenshot PROPERTIES LABELS window TIMEOUT 120
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
