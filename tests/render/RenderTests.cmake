# Extra wiring of render_tests (included from tests/CMakeLists.txt): the app's command line, SDL
# for the window test's own events, the game's executable for the window test to start, and the
# window test itself, run under a virtual X display (xdotool presses the game's window there).
# stb_image reads back the pictures the game writes.
target_link_libraries(render_tests PRIVATE tubeslide_app SDL2::SDL2 PkgConfig::STB)
target_compile_definitions(render_tests PRIVATE TUBESLIDE_EXECUTABLE="$<TARGET_FILE:tubeslide>")
add_dependencies(render_tests tubeslide)
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
if(XVFB_RUN)
  add_test(NAME WindowUnderXvfb
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x1280x24" $<TARGET_FILE:render_tests> --gtest_filter=Window.*:WindowGame.*)
  set_tests_properties(WindowUnderXvfb PROPERTIES LABELS render
    ENVIRONMENT "TUBESLIDE_WINDOW_TEST=1;TUBESLIDE_XDOTOOL=${XDOTOOL};MESA_SHADER_CACHE_DISABLE=true")
endif()
