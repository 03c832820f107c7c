# The map scene in a real GL context: the packaged map drawn from the top layer by the map renderer,
# its screenshot checked for the sky, the grass top and two differently lit side faces.
add_test(NAME window.map_scene
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/map_scene_check.sh $<TARGET_FILE:delvik> ${CMAKE_CURRENT_BINARY_DIR}/window_map_scene)
set_tests_properties(window.map_scene PROPERTIES LABELS window TIMEOUT 120
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;DELVIK_ASSETS=${DELVIK_ASSETS_DIR};ASAN_OPTIONS=detect_leaks=0")
