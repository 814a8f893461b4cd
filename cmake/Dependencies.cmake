# Every library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# OpenGL ES 3.0 through EGL (Mesa): offscreen rendering works without a display.
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
find_package(SQLite3 REQUIRED)
# Sound through OpenAL Soft (engine/audio only).
find_package(OpenAL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
# The window and its input (engine/platform/sdl only).
find_package(SDL2 REQUIRED)
