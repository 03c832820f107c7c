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
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest_main)
  # Whole: the harness sets the headless video/audio drivers and the assets root before main.
  delvik_link_whole(${target} test_support ${T_WHOLE})
  include(GoogleTest)
  # Labelled by executable, so a preset can run one module's tests (the ThreadSanitizer run does).
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${target})
endfunction()
