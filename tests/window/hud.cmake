# The heads-up display test scene's screenshot (the game binary with Mesa's software GL, no X server).
add_test(NAME window.hud_screenshot COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/hud_screenshot.sh $<TARGET_FILE:delvik>)
set_tests_properties(window.hud_screenshot PROPERTIES LABELS window TIMEOUT 120
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
# The game scene and the perk screen in Russian and German.
add_test(NAME window.languages_screenshot
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/languages_screenshot.sh $<TARGET_FILE:delvik>)
set_tests_properties(window.languages_screenshot PROPERTIES LABELS window TIMEOUT 180
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
