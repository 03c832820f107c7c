# The game binary's command line, run headless.
add_test(NAME app.options COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/options.sh $<TARGET_FILE:delvik>)
set_tests_properties(app.options PROPERTIES TIMEOUT 120
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
