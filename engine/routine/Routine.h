#pragma once
// Routines: behaviour that spans frames, written as C++20 coroutines owned by a component.
//
//   Routine Coin::IPickUp() {
//       co_await Seconds{0.3f};
//       ...
//   }
//   StartRoutine(IPickUp());
//
// Waits: NextFrame (resumes after the next frame's Update), Frames{n}, Seconds{t} (scaled game
// time; frozen while the time scale is 0), NextFixedStep (after the next physics step). A routine
// never resumes in the frame it suspended in.
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/routine/Coroutine.h"
#include "engine/routine/RoutineFramePool.h"

struct NextFrame {};
struct Frames {
    int count = 1;
};
struct Seconds {
    float seconds = 0.0f;
};
struct NextFixedStep {};

enum class WaitKind : std::uint8_t { None, NextFrame, Frames, Seconds, NextFixedStep };

struct RoutineHandle {
    std::uint32_t id = 0;
    bool IsValid() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0.0f;
        int frames = 0;

        static void* operator new(std::size_t size) { return RoutineFramePool().Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RoutineFramePool().Release(frame, size); }

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        co::suspend_always await_transform(NextFrame) {
            wait = WaitKind::NextFrame;
            return {};
        }
        co::suspend_always await_transform(Frames f) {
            wait = WaitKind::Frames;
            frames = f.count;
            return {};
        }
        co::suspend_always await_transform(Seconds s) {
            wait = WaitKind::Seconds;
            seconds = s.seconds;
            return {};
        }
        co::suspend_always await_transform(NextFixedStep) {
            wait = WaitKind::NextFixedStep;
            return {};
        }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, nullptr); }
    bool IsValid() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_ = nullptr;
};
