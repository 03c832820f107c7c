# One static library per module folder; sources are globbed so that adding a file needs no edit here.
#   delvik_module(<target> <folder> [DEPS <targets>...])
function(delvik_module target folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  else()
    # Not written yet: an empty module still resolves as a dependency.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# Modules whose objects register themselves at start-up (templates, start-up hooks) must be linked
# whole, or the linker drops the registrars.
function(delvik_link_whole target)
  foreach(lib ${ARGN})
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
      # The same library also arrives plainly through other modules' dependencies (porthex under
      # delvik_game): link it whole everywhere, or CMake refuses the mix.
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
    else()
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()

# A GoogleTest executable from every .cpp under <folder>, registered with ctest.
#   delvik_test(<target> <folder> [DEPS <targets>...] [WHOLE <targets>...])
function(delvik_test target folder)
  cmake_parse_arguments(T "" "" "DEPS;WHOLE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE test_support ${T_DEPS} GTest::gmock GTest::gtest_main)
  delvik_link_whole(${target} ${T_WHOLE})
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;DELVIK_ASSETS=${DELVIK_ASSETS_DIR}")
endfunction()
