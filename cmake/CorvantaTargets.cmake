# One static library per subsystem folder: every .cpp under the folder; its include root holds its own
# folder alone (see cv_include_root), so it reads only its headers and those of what it links.
#   cv_library(core DIR src/core DEPS tl::expected fmt::fmt)
# The target is named cv_<name>.
function(cv_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c)
  # Files a cv_file_library of this folder took.
  get_property(claimed DIRECTORY PROPERTY CV_CLAIMED_SOURCES)
  if(claimed)
    list(REMOVE_ITEM sources ${claimed})
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  # A nested folder with a CMakeLists.txt of its own is a library of its own.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${ARG_DIR}/*/CMakeLists.txt)
  foreach(n IN LISTS nested)
    get_filename_component(ndir ${n} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${ndir}/")
  endforeach()
  # The shared header is C++: a C file parses its own headers.
  set(c_sources ${sources})
  list(FILTER c_sources INCLUDE REGEX "\\.c$")
  if(c_sources)
    set_source_files_properties(${c_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  _cv_add_library(cv_${name} DIR ${ARG_DIR} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()

# A library of a few files of a folder whose other files make the folder's library: the records a
# service's callers store, below the service; the plain values of a drawing back-end, below it. Its
# include root holds its headers alone. Declared before the folder's cv_library, which leaves its
# .cpp files out.
#   cv_file_library(strava_records FILES project_strava.h project_strava.cpp DEPS cv_core)
function(cv_file_library name)
  cmake_parse_arguments(ARG "" "DIR" "FILES;DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(headers ${ARG_FILES})
  list(FILTER headers EXCLUDE REGEX "\\.cpp$")
  set(sources ${ARG_FILES})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(TRANSFORM sources PREPEND ${ARG_DIR}/)
  set_property(DIRECTORY APPEND PROPERTY CV_CLAIMED_SOURCES ${sources})
  _cv_add_library(cv_${name} DIR ${ARG_DIR} SOURCES ${sources} DEPS ${ARG_DEPS} FILES ${headers})
endfunction()

# A static library of the sources, or a headers-only one without any; its include root (the
# folder, or FILES of it alone) and its links public; the shared precompiled header unless it sets one.
function(_cv_add_library target)
  cmake_parse_arguments(ARG "" "DIR" "SOURCES;DEPS;FILES" ${ARGN})
  if(ARG_FILES)
    set(files FILES ${ARG_FILES})
  endif()
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    cv_include_root(${target} DIR ${ARG_DIR} ${files})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    if(TARGET cv_common_pch)
      # Decided once the whole tree is read: a library that sets a header of its own keeps it. A
      # deferred call reads its variables when it runs, so the name is written in now.
      cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL cv_use_common_pch [[${target}]])")
    endif()
  else()
    # Headers only so far.
    add_library(${target} INTERFACE)
    cv_include_root(${target} DIR ${ARG_DIR} ${files})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A library's include root is a folder of its own in the build tree holding links to its sources, so
# the spelling stays "core/x.h" while a header of a library it does not link is not found. A folder
# holding another library (its own CMakeLists.txt) is mirrored entry by entry without that library.
# FILES limits the root to a few headers of the folder (paths below it).
#   cv_include_root(cv_core DIR src/core)
#   cv_include_root(cv_project_enums DIR src/project FILES project_enums.h)
function(cv_include_root target)
  cmake_parse_arguments(ARG "" "DIR" "FILES" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Spelled from src/ for the subsystems, from the checkout for kelvo/ and panoweld/.
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${ARG_DIR})
  if(rel MATCHES "^\\.\\.")
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${ARG_DIR})
  endif()
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${ARG_DIR}/*/CMakeLists.txt)
  list(TRANSFORM nested REPLACE "/CMakeLists.txt$" "")
  if(ARG_FILES)
    _cv_clear_links(${root}/${rel})
    file(MAKE_DIRECTORY ${root}/${rel})
    foreach(f IN LISTS ARG_FILES)
      get_filename_component(sub ${root}/${rel}/${f} DIRECTORY)
      file(MAKE_DIRECTORY ${sub})
      file(CREATE_LINK ${ARG_DIR}/${f} ${root}/${rel}/${f} SYMBOLIC)
    endforeach()
  elseif(nested)
    _cv_mirror(${ARG_DIR} ${root}/${rel} "${nested}")
  else()
    _cv_link(${ARG_DIR} ${root}/${rel})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  set_property(TARGET ${target} PROPERTY CV_SOURCE_DIR ${ARG_DIR})
endfunction()

# One link, replacing what an earlier configure left there (a link is removed, never followed).
function(_cv_link from to)
  if(IS_SYMLINK ${to})
    file(READ_SYMLINK ${to} old)
    if(old STREQUAL from)
      return()
    endif()
    file(REMOVE ${to})
  elseif(IS_DIRECTORY ${to})
    _cv_clear_links(${to})
    file(REMOVE_RECURSE ${to})
  endif()
  get_filename_component(parent ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${from} ${to} SYMBOLIC)
endfunction()

# Removes the links under a mirrored folder (not what they point at), leaving empty folders.
function(_cv_clear_links dir)
  if(IS_SYMLINK ${dir})
    file(REMOVE ${dir})
    return()
  endif()
  file(GLOB entries LIST_DIRECTORIES true ${dir}/*)
  foreach(e IN LISTS entries)
    if(IS_SYMLINK ${e})
      file(REMOVE ${e})
    elseif(IS_DIRECTORY ${e})
      _cv_clear_links(${e})
    endif()
  endforeach()
endfunction()

# Mirrors a folder entry by entry, leaving out the nested libraries' folders. The listing is re-read
# at build time, so a new file beside them gets its link.
function(_cv_mirror from to nested)
  _cv_clear_links(${to})
  file(MAKE_DIRECTORY ${to})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${from}/*)
  foreach(e IN LISTS entries)
    get_filename_component(leaf ${e} NAME)
    if(e IN_LIST nested OR leaf STREQUAL "CMakeLists.txt")
      continue()
    endif()
    set(holds_nested OFF)
    foreach(n IN LISTS nested)
      string(FIND "${n}" "${e}/" at)
      if(at EQUAL 0)
        set(holds_nested ON)
      endif()
    endforeach()
    if(holds_nested)
      _cv_mirror(${e} ${to}/${leaf} "${nested}")
    else()
      file(CREATE_LINK ${e} ${to}/${leaf} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# A library reads the shared precompiled standard headers (cv_common_pch) unless it has a header
# of its own. GCC uses the header only when the flags that shape it match, so the library gets the
# header target's: fmt's and spdlog's defines and -pthread (which defines _REENTRANT; glibc ignores
# it once _GNU_SOURCE is set, as it always is for C++).
function(cv_use_common_pch target)
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(own OR reused)
    return()
  endif()
  target_link_libraries(${target} PRIVATE ${CORVANTA_COMMON_PCH_DEPS})
  target_compile_options(${target} PRIVATE ${CORVANTA_COMMON_PCH_FLAGS})
  # The header's own folder, for a compiler that parses it instead of reading it precompiled.
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include/cv_common_pch)
  cv_precompiled_header(${target} REUSE_FROM cv_common_pch)
endfunction()

# Every precompiled header is set up here: a target compiles one of its own (HEADER) or reads
# another target's (REUSE_FROM). Where a reader's flags differ from those the header was compiled
# with, GCC parses the header's text instead, about 4 s a file, and says so only as a warning:
# -Werror=invalid-pch makes that drift fail the build.
#   cv_precompiled_header(cv_app HEADER <app/precompiled.h>)
#   cv_precompiled_header(test_ui REUSE_FROM cv_test_pch)
function(cv_precompiled_header target)
  cmake_parse_arguments(ARG "" "HEADER;REUSE_FROM" "" ${ARGN})
  if(ARG_HEADER)
    target_precompile_headers(${target} PRIVATE ${ARG_HEADER})
  elseif(ARG_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
  else()
    message(FATAL_ERROR "cv_precompiled_header(${target}): HEADER or REUSE_FROM")
  endif()
  target_compile_options(${target} PRIVATE -Werror=invalid-pch)
endfunction()

# One test binary per folder under tests/: every .cpp in it, registered with CTest.
#   cv_test(core LIBS cv_core)
function(cv_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;PROPERTIES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${ARG_DIR}/*/CMakeLists.txt)
  foreach(n IN LISTS nested)
    get_filename_component(ndir ${n} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${ndir}/")
  endforeach()
  if(NOT sources)
    return()  # a folder whose tests are not written yet
  endif()
  add_executable(test_${name} ${sources})
  target_compile_options(test_${name} PRIVATE ${CORVANTA_TEST_DEBUG_FLAGS})
  cv_link_without_debug_info(test_${name})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The checkout's paths come from cv_test_paths: a path on the command line would make every
  # test object miss the cache in a clone elsewhere.
  # A program on the app reads the shared fixtures' state access (tests/common/app_state_access.h).
  if("cv_app" IN_LIST ARG_LIBS)
    list(APPEND ARG_LIBS cv_app_test_support)
  endif()
  # Its main gives the process a home of its own before any test runs (tests/common/private_home_main.cpp).
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} cv_test_paths cv_test_main GTest::gtest GTest::gmock)
  # Its precompiled header is chosen once every test is declared (cv_reuse_test_pch, cv_reuse_app_pch).
  set_property(TARGET test_${name} PROPERTY CV_TEST_PROGRAM ON)
  # Every test has a time limit, so one that hangs fails instead of holding CI until its own limit.
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 ${ARG_PROPERTIES})
endfunction()

# Test, driver and bench programs link without the libraries' debug info (mostly the name tables split
# DWARF always emits): an app test link took 2.3 GB and 47 s with it, 0.3 GB and 6 s without. Symbols
# stay, so a stack or a profile still names its functions. CORVANTA_TEST_DEBUG_INFO keeps it.
function(cv_link_without_debug_info target)
  if(NOT CORVANTA_TEST_DEBUG_INFO)
    target_link_options(${target} PRIVATE LINKER:--strip-debug)
    set_target_properties(${target} PROPERTIES JOB_POOL_LINK test_link_pool)
  endif()
endfunction()

# A benchmark program under bench/ (built, not run by CI).
function(cv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  if("cv_app" IN_LIST ARG_LIBS)
    list(APPEND ARG_LIBS cv_app_test_support)
  endif()
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  cv_link_without_debug_info(bench_${name})
endfunction()

# Adds every child folder of the current one that has a CMakeLists.txt, so a new subsystem
# needs no edit of a shared list.
function(cv_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Programs built on the app (the editor, its tests, drivers and benches) read the app's precompiled
# state and messages instead of parsing them per file. The header is compiled position-independent
# for the library, so the programs compile with -fPIC too: as PIE they could not use it.
function(cv_reuse_app_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(kind ${t} TYPE)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(kind STREQUAL "EXECUTABLE" AND libs AND "cv_app" IN_LIST libs)
      set_target_properties(${t} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${t} PRIVATE -fPIC)
      if(NOT t STREQUAL "corvanta" AND NOT t MATCHES "^(test|bench)_")
        cv_link_without_debug_info(${t})
      endif()
      # Every program but the editor links without debug info, so its files need no more than line
      # tables. The library has no more unless CORVANTA_FULL_DEBUG_INFO is on: then they read a copy
      # of the header compiled with line tables (a quarter of a gigabyte less per file). The tests'
      # -Og reads the library's -O2 header as it is: GCC accepts it and the code follows -Og.
      if(NOT t STREQUAL "corvanta")
        target_compile_options(${t} PRIVATE ${CORVANTA_TEST_DEBUG_FLAGS})
      endif()
      # Test programs read the copy that holds gtest too (see tests/common/CMakeLists.txt).
      get_target_property(is_test ${t} CV_TEST_PROGRAM)
      if(is_test AND TARGET cv_app_test_pch)
        cv_precompiled_header(${t} REUSE_FROM cv_app_test_pch)
      elseif(NOT t STREQUAL "corvanta" AND TARGET cv_app_lines_pch)
        cv_precompiled_header(${t} REUSE_FROM cv_app_lines_pch)
      else()
        cv_precompiled_header(${t} REUSE_FROM cv_app)
      endif()
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    cv_reuse_app_pch(${child})
  endforeach()
endfunction()

# Test programs not built on the app read one precompiled header of gtest and the standard library
# (tests/common/test_precompiled.h). It was compiled with -pthread, and GCC refuses it to a file
# compiled without: the programs get -pthread too, which costs nothing.
function(cv_reuse_test_pch dir)
  if(NOT TARGET cv_test_pch)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(is_test ${t} CV_TEST_PROGRAM)
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    if(is_test AND NOT (libs AND "cv_app" IN_LIST libs) AND NOT own)
      target_compile_options(${t} PRIVATE -pthread)
      target_link_libraries(${t} PRIVATE fmt::fmt tl::expected)
      cv_precompiled_header(${t} REUSE_FROM cv_test_pch)
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    cv_reuse_test_pch(${child})
  endforeach()
endfunction()
