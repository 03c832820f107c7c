# Window tests: they run the game binary itself, with Mesa's software GL.
set(window_dir ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME window.cubes_screenshot COMMAND sh ${window_dir}/cubes_screenshot.sh $<TARGET_FILE:delvik>)
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
if(XVFB_RUN AND XDOTOOL)
  add_test(NAME window.click_block
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" sh ${window_dir}/click_block.sh $<TARGET_FILE:delvik>)
  add_test(NAME window.dialog_click
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" sh ${window_dir}/dialog_click.sh $<TARGET_FILE:delvik>)
  add_test(NAME window.debug_panel
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" sh ${window_dir}/debug_panel.sh $<TARGET_FILE:delvik>)
  set_tests_properties(window.dialog_click window.debug_panel PROPERTIES LABELS window TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
  add_test(NAME window.tap_block
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" sh ${window_dir}/tap_block.sh $<TARGET_FILE:delvik>)
endif()
set_tests_properties(window.cubes_screenshot PROPERTIES LABELS window TIMEOUT 120
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
if(TEST window.click_block)
  set_tests_properties(window.click_block window.tap_block PROPERTIES LABELS window TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
endif()
# The window on a 1280 x 800 display: whole on the screen at start, and the whole map and instruments
# bar after resizing to a landscape and a narrow shape.
if(XVFB_RUN AND XDOTOOL)
  add_test(NAME window.window_fit
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" sh ${window_dir}/window_fit.sh $<TARGET_FILE:delvik>)
  set_tests_properties(window.window_fit PROPERTIES LABELS window TIMEOUT 180
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
endif()
# The game's interstitial drawn over the game area and closed by the player's click; a chest's rewarded
# advertisement skipped (no reward) and watched (the booster).
if(XVFB_RUN AND XDOTOOL)
  add_test(NAME window.ad_overlay
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" sh ${window_dir}/ad_overlay.sh $<TARGET_FILE:delvik>
      ${window_dir}/ad_overlay_device.json)
  add_test(NAME window.ad_rewarded
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" sh ${window_dir}/ad_rewarded.sh $<TARGET_FILE:delvik>
      ${window_dir}/ad_rewarded_device.json)
  set_tests_properties(window.ad_overlay window.ad_rewarded PROPERTIES LABELS window TIMEOUT 180
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
endif()
