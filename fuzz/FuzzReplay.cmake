# Replays a fuzz target's corpus as an ordinary CTest test, with or without TABRIX_FUZZ.
# tabrix_add_fuzz_replay(NAME SOURCE CORPUS): SOURCE defines LLVMFuzzerTestOneInput and CORPUS is
# the folder under fuzz/corpus/.
function(tabrix_add_fuzz_replay name source corpus)
  add_executable(${name} ${source} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_link_libraries(${name} PRIVATE tabrix::engine)
  add_test(NAME ${name} COMMAND ${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${corpus})
endfunction()
