# Our own code builds clean with warnings as errors; third-party headers are included as system
# headers so their warnings stay theirs.
function(tubeslide_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(EMSCRIPTEN)
    # Emscripten's clang 14: coroutines come from <experimental/coroutine>, which it calls
    # deprecated, and it takes a coroutine's endless loop for endless recursion. g++ keeps
    # checking both natively.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)
  endif()
endfunction()

# Sources of one layer: every .cpp under the given folders, so adding a file needs no edit here.
function(tubeslide_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  # Work in progress can be left out of a local build: -DTUBESLIDE_EXCLUDE=<regex>.
  if(TUBESLIDE_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${TUBESLIDE_EXCLUDE}")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
