#pragma once
// The one place the coroutine header is included: some toolchains (Emscripten's libc++) still
// ship it as <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace co = std;
#else
#include <experimental/coroutine>
namespace co = std::experimental;
#endif
