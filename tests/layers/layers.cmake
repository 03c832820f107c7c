# The layers the build enforces: a probe is one source that makes one include from a layer, built
# with exactly what that layer's own sources see. An include that runs the wrong way must fail to
# compile on that header; one that runs the right way (the control) must build.
#   name|the layer's target|the header|WRONG or RIGHT
set(layer_probes
  "systems_see_no_screens|delvik_systems|Delvik/UI/HUD/Scripts/BoosterTimerController.h|WRONG"
  "systems_see_no_providers|delvik_systems|Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobileStorageProvider.h|WRONG"
  "screens_see_no_scene|delvik_ui|Delvik/Scene/Hud.h|WRONG"
  "facades_see_no_providers|porthex|Porthex/Dependencies/MobilePlatform/Mobile/Runtime/MobileStorageProvider.h|WRONG"
  "facades_see_no_sdk|porthex|sdk/Device/Profile.h|WRONG"
  "physics_sees_no_renderer|engine_physics|engine/Render/Mesh.h|WRONG"
  "engine_sees_no_game|engine|Delvik/Systems/Services/StorageService.h|WRONG"
  "sdk_sees_no_porthex|sdk|Porthex/Modules/Storage/XStorage.h|WRONG"
  "scene_sees_no_app|delvik_scene|app/scenes/CubeField.h|WRONG"
  "screens_see_systems|delvik_ui|Delvik/Systems/Services/IBoosterBanner.h|RIGHT")
foreach(row ${layer_probes})
  string(REPLACE "|" ";" probe "${row}")
  list(GET probe 0 name)
  list(GET probe 1 layer)
  list(GET probe 2 header)
  list(GET probe 3 way)
  # A header that is gone would fail "No such file" for the wrong reason.
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header} AND NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${header})
    message(FATAL_ERROR "Layer probe ${name}: ${header} is not in the source tree")
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/layer_probes/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  add_library(layer_probe_${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(layer_probe_${name} PRIVATE ${layer})
  add_test(NAME layers.${name}
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_${name})
  # One build at a time in the tree.
  set_tests_properties(layers.${name} PROPERTIES RESOURCE_LOCK build_tree)
  if(way STREQUAL "WRONG")
    string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${header}")
    set_tests_properties(layers.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}: No such file")
  endif()
endforeach()

# Includes are spelled from a layer's root; one that climbs out of its folder ("../") would reach
# past the include roots, so none may.
add_test(NAME layers.no_climbing_includes
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/NoClimbingIncludes.cmake)
