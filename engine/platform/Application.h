#pragma once
// Run-wide settings the app loop reads: the frame rate to aim for and whether the game asked to
// quit. One shared instance (Instance()); tests may make their own.
class Application {
public:
    static constexpr int kDefaultTargetFrameRate = 60;

    static Application& Instance();

    // Frames per second the loop paces itself to; 0 or less means "as fast as the platform
    // allows" (vsync in a window, unpaced when headless).
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // Asks the loop to end after the current frame; the loop polls IsQuitRequested.
    void Quit() { quitRequested_ = true; }
    bool IsQuitRequested() const { return quitRequested_; }

    // Back to the defaults (between tests).
    void Reset() { *this = Application(); }

private:
    int targetFrameRate_ = kDefaultTargetFrameRate;
    bool quitRequested_ = false;
};
