# The game killed with SIGKILL at random moments and during saves; its save must always read back.
add_test(NAME app.crash_safety COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/crash_safety.sh $<TARGET_FILE:delvik>)
set_tests_properties(app.crash_safety PROPERTIES TIMEOUT 300
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SDL_AUDIODRIVER=dummy;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
