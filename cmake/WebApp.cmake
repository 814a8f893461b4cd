# The web executable (included from app/CMakeLists.txt in the Emscripten build): tubeslide.js,
# .wasm and .data gathered with the page into TUBESLIDE_WEB_OUTPUT_DIR (build/web).

# The app's portable parts; the window and headless loops need SDL and EGL.
file(GLOB app_web_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
list(FILTER app_web_sources EXCLUDE REGEX "/app/(main|HeadlessLoop|WindowLoop|LevelPicture)\\.cpp$")
add_library(tubeslide_app_web STATIC ${app_web_sources})
target_link_libraries(tubeslide_app_web PUBLIC tubeslide_content)
tubeslide_warnings(tubeslide_app_web)

# The browser's entry: app/web (WebMain.cpp holds main).
file(GLOB web_entry CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp")
if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/web/WebMain.cpp")
  message(FATAL_ERROR "app/web/WebMain.cpp is missing: the web build has no entry point")
endif()
add_executable(tubeslide ${web_entry})
target_link_libraries(tubeslide PRIVATE tubeslide_app_web)
tubeslide_warnings(tubeslide)

file(GLOB_RECURSE web_resources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/resources/*")
set_target_properties(tubeslide PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${TUBESLIDE_WEB_OUTPUT_DIR}"
  # The packed data changes when a resource does.
  LINK_DEPENDS "${web_resources};${TUBESLIDE_WEB_FONT}")
target_link_options(tubeslide PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sMEMORY_GROWTH_LINEAR_STEP=1MB
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
  # IDBFS keeps the save files across reloads; the page's store is localStorage.
  -lidbfs.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content/resources@${TUBESLIDE_WEB_CONTENT_DIR}"
  "SHELL:--preload-file ${TUBESLIDE_WEB_FONT}@${TUBESLIDE_WEB_FONT}")

# The page itself (web/*.html, .js, .css; web/test is the browser test's own), and the privacy
# policy shipped with the game as a page beside it, which the consent panel opens.
file(GLOB web_page CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/web/*.html" "${PROJECT_SOURCE_DIR}/web/*.js" "${PROJECT_SOURCE_DIR}/web/*.css")
list(APPEND web_page "${PROJECT_SOURCE_DIR}/content/resources/PrivacyPolicy.html")
if(web_page)
  set(copied)
  foreach(file IN LISTS web_page)
    get_filename_component(name "${file}" NAME)
    add_custom_command(OUTPUT "${TUBESLIDE_WEB_OUTPUT_DIR}/${name}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${file}" "${TUBESLIDE_WEB_OUTPUT_DIR}/${name}"
      DEPENDS "${file}" VERBATIM)
    list(APPEND copied "${TUBESLIDE_WEB_OUTPUT_DIR}/${name}")
  endforeach()
  add_custom_target(tubeslide_web_page ALL DEPENDS ${copied})
endif()

# The installable, offline game: icons, manifest, the service worker with this build's version,
# and .gz/.br copies of every file for the server (web/tools/package-web.mjs).
find_program(TUBESLIDE_WEB_NODE node REQUIRED)
find_program(TUBESLIDE_BROTLI brotli)
if(NOT TUBESLIDE_BROTLI)
  message(FATAL_ERROR "brotli is missing: run scripts/setup-web (Debian's brotli package)")
endif()
set(TUBESLIDE_WEB_LOGO "" CACHE FILEPATH
    "A PNG the home-screen icons show (8-bit RGB or RGBA); empty: the mark drawn by web/tools/icons.mjs")
file(GLOB web_tools CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/web/tools/*.mjs")
set(package_stamp "${CMAKE_CURRENT_BINARY_DIR}/web-packaged.stamp")
set(logo_args)
if(TUBESLIDE_WEB_LOGO)
  set(logo_args --logo "${TUBESLIDE_WEB_LOGO}")
endif()
add_custom_command(OUTPUT "${package_stamp}"
  COMMAND "${TUBESLIDE_WEB_NODE}" "${PROJECT_SOURCE_DIR}/web/tools/package-web.mjs"
          --out "${TUBESLIDE_WEB_OUTPUT_DIR}" --worker "${PROJECT_SOURCE_DIR}/web/service-worker.js.in"
          --brotli "${TUBESLIDE_BROTLI}" ${logo_args}
  COMMAND ${CMAKE_COMMAND} -E touch "${package_stamp}"
  DEPENDS tubeslide ${copied} ${web_tools} "${PROJECT_SOURCE_DIR}/web/service-worker.js.in" ${TUBESLIDE_WEB_LOGO}
  VERBATIM)
add_custom_target(tubeslide_web_package ALL DEPENDS "${package_stamp}")
add_dependencies(tubeslide_web_package tubeslide tubeslide_web_page)

# The game under node, no browser: one robot race, its data built into the wasm; it fails when
# the race does not end or nothing was painted. ctest runs it in this build tree (label web).
add_executable(tubeslide_autoplay "${PROJECT_SOURCE_DIR}/cmake/web/AutoplayMain.cpp")
target_link_libraries(tubeslide_autoplay PRIVATE tubeslide_app_web)
tubeslide_warnings(tubeslide_autoplay)
set_target_properties(tubeslide_autoplay PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web_resources};${TUBESLIDE_WEB_FONT}")
target_link_options(tubeslide_autoplay PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=node
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/content/resources@${TUBESLIDE_WEB_CONTENT_DIR}"
  "SHELL:--embed-file ${TUBESLIDE_WEB_FONT}@${TUBESLIDE_WEB_FONT}")
# Node 18+ has fetch, which Emscripten 3.1.6 would use for the .wasm path; it must read the file.
add_test(NAME web.autoplay_node COMMAND node --no-experimental-fetch $<TARGET_FILE:tubeslide_autoplay>)
set_tests_properties(web.autoplay_node PROPERTIES LABELS web)

# The C++20 library pieces the web build supplies itself (cmake/web/LibcxxBackfill.h).
add_executable(tubeslide_backfill_check "${PROJECT_SOURCE_DIR}/cmake/web/LibcxxBackfillCheck.cpp")
target_link_libraries(tubeslide_backfill_check PRIVATE tubeslide_web_headers)
tubeslide_warnings(tubeslide_backfill_check)
set_target_properties(tubeslide_backfill_check PROPERTIES SUFFIX ".js")
target_link_options(tubeslide_backfill_check PRIVATE -sENVIRONMENT=node)
add_test(NAME web.libcxx_backfill COMMAND node --no-experimental-fetch $<TARGET_FILE:tubeslide_backfill_check>)
set_tests_properties(web.libcxx_backfill PROPERTIES LABELS web)
