# The libraries but the app, and the test programs not built on the app, compile their files in
# batches, one translation unit per batch: the batch parses its headers and instantiates the
# templates its files share once, a third to a half less compiler time than file by file. The app
# and its tests stay one file per job: each already takes up to a gigabyte with the app's
# precompiled header, and a change to one handler recompiles that file alone.
#
# A batch includes its files by their path below the checkout (CMake's own unity files name them by
# absolute path), so a clone in another folder still hits the cache. A file with compile properties
# of its own, or listed in cmake/unity_skip.txt, is compiled alone. Files of one batch share one
# translation unit: their file-local helpers need distinct names (tests/common/unity_names_check.sh
# checks it, as a test). A batch is named after its first file, and a file added or removed changes
# only the batches next to it (see cmake/unity_batches.sh): the others keep their objects in the cache.
set(CORVANTA_UNITY_BATCH 8 CACHE STRING "Files per batch (0 or 1: every file alone)")
set(CORVANTA_UNITY_SKIP_FILE ${CMAKE_CURRENT_LIST_DIR}/unity_skip.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVANTA_UNITY_SKIP_FILE})

# Batches the targets of dir and of every folder below it: "tests" takes the test programs not built
# on the app, "libraries" the libraries but the app.
function(cv_unity dir what)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(kind ${t} TYPE)
    get_target_property(is_test ${t} CV_TEST_PROGRAM)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(what STREQUAL "tests" AND is_test AND NOT (libs AND "cv_app" IN_LIST libs))
      # Only test code: a library's own files, compiled into a test, stay the code the library is.
      _cv_unity_batch(${t} ${dir} "^tests/")
    elseif(what STREQUAL "libraries" AND kind STREQUAL "STATIC_LIBRARY" AND t MATCHES "^cv_"
           AND NOT t STREQUAL "cv_app")
      _cv_unity_batch(${t} ${dir} "^(src|kelvo|panoweld)/")
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    cv_unity(${child} ${what})
  endforeach()
endfunction()

function(_cv_unity_batch target dir allowed)
  # A program whose files are heavy sets a smaller batch (CV_UNITY_BATCH), so no batch needs a gigabyte.
  get_target_property(size ${target} CV_UNITY_BATCH)
  if(NOT size OR size GREATER CORVANTA_UNITY_BATCH)
    set(size ${CORVANTA_UNITY_BATCH})
  endif()
  if(size LESS 2)
    file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/unity/${target})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  file(STRINGS ${CORVANTA_UNITY_SKIP_FILE} skip REGEX "^[^#]")
  list(TRANSFORM skip PREPEND ${PROJECT_SOURCE_DIR}/)
  set(batchable "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${dir}/${src})
    endif()
    get_source_file_property(defs ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    get_source_file_property(opts ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(no_pch ${path} TARGET_DIRECTORY ${target} SKIP_PRECOMPILE_HEADERS)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(defs OR opts OR no_pch OR path IN_LIST skip OR NOT rel MATCHES "${allowed}")
      continue()
    endif()
    list(APPEND batchable ${rel})
  endforeach()
  set(out_dir ${CMAKE_BINARY_DIR}/unity/${target})
  list(LENGTH batchable count)
  if(count LESS 2)
    file(REMOVE_RECURSE ${out_dir})
    return()
  endif()
  list(SORT batchable)
  execute_process(COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/unity_batches.sh plan ${size} ${batchable}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE plan RESULT_VARIABLE failed
                  ERROR_QUIET)
  if(failed)
    message(STATUS "${target}: every file compiled alone (batches need ctags: universal-ctags)")
    file(REMOVE_RECURSE ${out_dir})
    return()
  endif()
  string(REPLACE "\n" ";" plan "${plan}")
  set(batches "")
  foreach(line IN LISTS plan)
    if(line MATCHES "^([A-Za-z0-9_]+) (.+)$")
      string(APPEND text_${CMAKE_MATCH_1} "#include \"${CMAKE_MATCH_2}\"\n")
      list(APPEND members_${CMAKE_MATCH_1} ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_2})
      list(APPEND batches ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES batches)
  # A file alone in its batch compiles as itself.
  set(units "")
  set(batched "")
  foreach(b IN LISTS batches)
    list(LENGTH members_${b} n)
    if(n GREATER 1)
      _cv_unity_write(${out_dir}/batch_${b}.cpp "${text_${b}}")
      list(APPEND units ${out_dir}/batch_${b}.cpp)
      list(APPEND batched ${members_${b}})
    endif()
  endforeach()
  if(NOT units)
    file(REMOVE_RECURSE ${out_dir})
    return()
  endif()
  # Batches of an earlier configure that are no longer listed would only confuse a reader.
  file(GLOB stale ${out_dir}/batch_*.cpp)
  list(REMOVE_ITEM stale ${units})
  if(stale)
    file(REMOVE ${stale})
  endif()
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${units})
  # The batches find their files through a link to the target's own folder, not the checkout: the
  # checkout as an include folder would let its files read any library's headers.
  file(RELATIVE_PATH dir_rel ${PROJECT_SOURCE_DIR} ${dir})
  _cv_link(${dir} ${CMAKE_BINARY_DIR}/unity_root/${target}/${dir_rel})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/unity_root/${target})
endfunction()

# Rewritten only when its list changes, so a configure run rebuilds no batch.
function(_cv_unity_write file text)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()
