# Window tests: they run the game binary itself, with Mesa's software GL.
set(window_dir ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME window.cubes_screenshot COMMAND sh ${window_dir}/cubes_screenshot.sh $<TARGET_FILE:delvik>)
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
if(XVFB_RUN AND XDOTOOL)
  add_test(NAME window.click_block
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" sh ${window_dir}/click_block.sh $<TARGET_FILE:delvik>)
  add_test(NAME window.tap_block
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" sh ${window_dir}/tap_block.sh $<TARGET_FILE:delvik>)
endif()
set_tests_properties(window.cubes_screenshot PROPERTIES LABELS window TIMEOUT 120
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
if(TEST window.click_block)
  set_tests_properties(window.click_block window.tap_block PROPERTIES LABELS window TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
endif()
