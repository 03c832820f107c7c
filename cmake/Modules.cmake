# One static library per module; sources are globbed so that adding a file needs no edit here.
#   delvik_module(<target> <folder>... [DEPS <targets>...])
# Each module gets an include root of its own that holds only its folders, under the names they are
# included by ("engine/Core/...", "Porthex/Modules/...", "Delvik/Systems/..."): a staged folder of
# links in the build tree. Its users see it through the link, so a module sees its own headers and
# those of the modules it depends on, and an include that runs the wrong way does not compile.
function(delvik_module target)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Made anew at each configure, so a folder that left the module leaves its root too (the links are
  # removed, never followed).
  file(REMOVE_RECURSE ${root})
  set(sources)
  foreach(folder ${M_UNPARSED_ARGUMENTS})
    get_filename_component(dir ${folder} ABSOLUTE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
    file(RELATIVE_PATH spelled ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "^src/" "" spelled ${spelled})
    get_filename_component(parent ${root}/${spelled} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${root}/${spelled} SYMBOLIC)
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  else()
    # Not written yet: an empty module still resolves as a dependency.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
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
