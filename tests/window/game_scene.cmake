# The game as it starts with no --scene: the level comes up over the packaged map and draws it.
add_test(NAME window.game_scene
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/game_scene_check.sh $<TARGET_FILE:delvik> ${CMAKE_CURRENT_BINARY_DIR}/window_game_scene)
set_tests_properties(window.game_scene PROPERTIES LABELS window TIMEOUT 120
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;DELVIK_ASSETS=${DELVIK_ASSETS_DIR};ASAN_OPTIONS=detect_leaks=0")

# A loaded banner lifts the instruments bar by its height.
add_test(NAME window.banner_offset
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/banner_offset.sh $<TARGET_FILE:delvik> ${CMAKE_CURRENT_BINARY_DIR}/window_banner_offset)
set_tests_properties(window.banner_offset PROPERTIES LABELS window TIMEOUT 120
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;DELVIK_ASSETS=${DELVIK_ASSETS_DIR};ASAN_OPTIONS=detect_leaks=0")
