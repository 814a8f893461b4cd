# The browser test's setup (cmake -P): configures and builds the web preset, so the test drives
# the code as it is now. -DSOURCE=<tree> -DBINARY=<build tree> -DOUTPUT=<page folder>.
foreach(var SOURCE BINARY OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildWeb.cmake needs -D${var}=...")
  endif()
endforeach()
# Emscripten's optimiser finds its node modules only there while the machine's node is not Debian's.
set(ENV{NODE_PATH} "/usr/share/nodejs")
execute_process(
  COMMAND ${CMAKE_COMMAND} --preset web -S "${SOURCE}" -B "${BINARY}" "-DTUBESLIDE_WEB_OUTPUT_DIR=${OUTPUT}"
  WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the web build in ${BINARY} failed")
endif()
include(ProcessorCount)
ProcessorCount(jobs)
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BINARY}" -j ${jobs} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the web build in ${BINARY} failed")
endif()
