# The web build's libraries (Emscripten). Nothing here downloads: Emscripten's ports are never
# used. Bullet is compiled from Debian's source package, which scripts/setup-web unpacks; the
# header-only libraries come from Debian's packages; GL ES 3 (WebGL 2) and OpenAL (WebAudio) are
# Emscripten's own.
set(TUBESLIDE_BULLET_SOURCE "${PROJECT_SOURCE_DIR}/build/web-deps/bullet" CACHE PATH
    "Bullet's source tree (apt-get source bullet; scripts/setup-web puts it here)")
set(TUBESLIDE_WEB_OUTPUT_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH
    "Where the web build gathers the page, the .js, the .wasm and the preloaded data")

# Emscripten's JS optimiser needs Debian's node modules (acorn), which the machine's own node
# (not Debian's) does not look in: every link gets NODE_PATH, however the build is started.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env NODE_PATH=/usr/share/nodejs)

set(bullet_src "${TUBESLIDE_BULLET_SOURCE}/src")
if(NOT EXISTS "${bullet_src}/btBulletDynamicsAll.cpp")
  message(FATAL_ERROR "Bullet's source is not at ${TUBESLIDE_BULLET_SOURCE}: run scripts/setup-web "
                      "(or set TUBESLIDE_BULLET_SOURCE to an unpacked `apt-get source bullet`)")
endif()
# The same three unity files Bullet's own build uses; the rest of the tree (soft bodies, OpenCL,
# Bullet3) is not needed by the game.
add_library(tubeslide_bullet STATIC
  "${bullet_src}/btLinearMathAll.cpp"
  "${bullet_src}/btBulletCollisionAll.cpp"
  "${bullet_src}/btBulletDynamicsAll.cpp")
target_include_directories(tubeslide_bullet SYSTEM PUBLIC "${bullet_src}")
# Bullet's code is not ours: its warnings stay quiet, and it is optimised even in a debug build
# because the physics step is the game's hottest loop.
target_compile_options(tubeslide_bullet PRIVATE -w -O2)
set_target_properties(tubeslide_bullet PROPERTIES CXX_STANDARD 14)

# glm, nlohmann-json and stb from Debian's packages, seen through a folder of links so that em++
# gets neither /usr/include on its path nor the host's libc headers with them.
set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}/stb")
foreach(header_dir IN ITEMS glm nlohmann)
  if(NOT EXISTS "/usr/include/${header_dir}")
    message(FATAL_ERROR "/usr/include/${header_dir} is missing: run scripts/setup (libglm-dev, nlohmann-json3-dev)")
  endif()
  file(CREATE_LINK "/usr/include/${header_dir}" "${web_include}/${header_dir}" SYMBOLIC)
endforeach()
file(GLOB stb_headers "/usr/include/stb/*.h")
if(NOT stb_headers)
  message(FATAL_ERROR "/usr/include/stb has no headers: run scripts/setup (libstb-dev)")
endif()
foreach(header IN LISTS stb_headers)
  get_filename_component(name "${header}" NAME)
  file(CREATE_LINK "${header}" "${web_include}/stb/${name}" SYMBOLIC)
endforeach()

add_library(tubeslide_web_headers INTERFACE)
target_include_directories(tubeslide_web_headers SYSTEM INTERFACE "${web_include}" "${web_include}/stb")
# C++20 library pieces Emscripten's libc++ lacks (our code only; Bullet is C++14).
target_compile_options(tubeslide_web_headers INTERFACE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web/LibcxxBackfill.h")

# The game's font, from Debian's fonts-dejavu-core, shipped at the same path inside the page's
# file system so Font's search finds it as it does on Linux.
set(TUBESLIDE_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
    "The .ttf packed into the web build's data")
if(NOT EXISTS "${TUBESLIDE_WEB_FONT}")
  message(FATAL_ERROR "${TUBESLIDE_WEB_FONT} is missing: run scripts/setup (fonts-dejavu-core)")
endif()
# Where the content's JSON resources live inside the page's file system.
set(TUBESLIDE_WEB_CONTENT_DIR "/content/resources")

# Emscripten's platform files leave out CMake's whole-archive link feature, which wasm-ld has
# (engine/floatmath is linked whole).
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
