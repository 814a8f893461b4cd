# Extra wiring of render_tests (included from tests/CMakeLists.txt): the app's command line, SDL
# for the window test's own events, and the window test itself, run under a virtual X display.
target_link_libraries(render_tests PRIVATE tubeslide_app SDL2::SDL2)
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME WindowUnderXvfb
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" $<TARGET_FILE:render_tests> --gtest_filter=Window.*)
  set_tests_properties(WindowUnderXvfb PROPERTIES LABELS render
    ENVIRONMENT "TUBESLIDE_WINDOW_TEST=1;MESA_SHADER_CACHE_DISABLE=true")
endif()
