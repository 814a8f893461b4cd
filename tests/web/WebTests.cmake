# The web build's tests, registered in the native build (included from the top-level
# CMakeLists.txt). StoredValueText is plain C++ and is tested natively like the engine. The
# browser test needs the web toolchain (scripts/setup-web): em++, Debian's chromium-headless-shell, node and
# web/test's playwright-core; without them it is left out.
find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(web_platform_tests
  "${PROJECT_SOURCE_DIR}/tests/web/StoredValueTextTest.cpp"
  "${PROJECT_SOURCE_DIR}/engine/platform/web/StoredValueText.cpp")
target_include_directories(web_platform_tests PRIVATE "${PROJECT_SOURCE_DIR}")
target_link_libraries(web_platform_tests PRIVATE GTest::gtest GTest::gtest_main)
tubeslide_warnings(web_platform_tests)
gtest_discover_tests(web_platform_tests PROPERTIES LABELS engine DISCOVERY_TIMEOUT 60)

find_program(TUBESLIDE_EMXX em++)
find_program(TUBESLIDE_HEADLESS_SHELL chromium-headless-shell)
find_program(TUBESLIDE_NODE node)
set(playwright "${PROJECT_SOURCE_DIR}/web/test/node_modules/playwright-core")
if(NOT TUBESLIDE_EMXX OR NOT TUBESLIDE_HEADLESS_SHELL OR NOT TUBESLIDE_NODE OR NOT EXISTS "${playwright}/package.json")
  message(STATUS "web test: left out (needs em++, chromium-headless-shell, node and ${playwright}: scripts/setup-web)")
  return()
endif()

# Where the test's web build goes: the web preset's own folders unless told otherwise (a
# developer's private build tree may point them elsewhere).
set(TUBESLIDE_WEB_TEST_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/web-cmake" CACHE PATH
    "Build tree of the web build the browser test makes and drives")
set(TUBESLIDE_WEB_TEST_PAGE_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH
    "Page folder (index.html, tubeslide.js, .wasm, .data) the browser test serves")

add_test(NAME WebBuild
  COMMAND ${CMAKE_COMMAND} "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DBINARY=${TUBESLIDE_WEB_TEST_BUILD_DIR}"
          "-DOUTPUT=${TUBESLIDE_WEB_TEST_PAGE_DIR}" -P "${PROJECT_SOURCE_DIR}/tests/web/BuildWeb.cmake")
set_tests_properties(WebBuild PROPERTIES LABELS web FIXTURES_SETUP web_page TIMEOUT 1800)

# The web build's own tests (the game as wasm under node, the library backfill), run in its tree.
add_test(NAME WebBuildTests
  COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${TUBESLIDE_WEB_TEST_BUILD_DIR}" -L web --output-on-failure
          --no-tests=error)
set_tests_properties(WebBuildTests PROPERTIES LABELS web FIXTURES_REQUIRED web_page TIMEOUT 300)

add_test(NAME WebGameInPhoneBrowser
  COMMAND ${TUBESLIDE_NODE} "${PROJECT_SOURCE_DIR}/tests/web/browser_test.mjs"
          --web-dir "${TUBESLIDE_WEB_TEST_PAGE_DIR}" --out "${CMAKE_BINARY_DIR}/web-test"
          --chromium "${TUBESLIDE_HEADLESS_SHELL}" --playwright "${playwright}"
          --native $<TARGET_FILE:tubeslide>)
set_tests_properties(WebGameInPhoneBrowser PROPERTIES LABELS web FIXTURES_REQUIRED web_page TIMEOUT 900
  # Many frames of SwiftShader want the machine's cores to themselves.
  RUN_SERIAL TRUE)
