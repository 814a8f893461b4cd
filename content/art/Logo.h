#pragma once
// The game's own logo, drawn in code: a badge (a white half-pipe on a blue tile with a rider's
// painted stripe) and the name "TUBESLIDE" in chunky letters. The splash, the main menu and the
// web page's icons all draw it from here, at whatever size they need, so it exists once.
#include <chrono>
#include <memory>
#include <vector>

class Texture2D;

namespace Logo {

inline constexpr const char* kName = "TUBESLIDE";
inline constexpr const char* kBadgeSprite = "LogoBadge";
inline constexpr const char* kNameSprite = "LogoName";
// The name's picture is this many times as wide as it is high.
inline constexpr float kNameAspect = 55.0f / 9.0f;

// The badge, `size` pixels square, transparent outside its rounded corners.
std::shared_ptr<Texture2D> DrawBadge(int size);
// The name, `height` pixels high and kNameAspect times as wide: white letters with a dark edge
// and a drop shadow, on transparent.
std::shared_ptr<Texture2D> DrawName(int height);
// Puts both in the sprite atlas under the names above (once), drawing what is missing now.
void Register();

class Picture;

// Draws the badge, then the name, a slice at a time, and puts each in the sprite atlas as soon as
// it is complete (one already there is left as it is): the splash spreads the logo over its
// first frames, while it fades in from black, so no frame pays for the whole of it.
class Painting {
public:
    Painting();
    ~Painting();
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

    // Draws rows until `budget` has passed (at least one row); whether both are in the atlas.
    bool Continue(std::chrono::microseconds budget);
    // Draws what is left of `sprite` (kBadgeSprite or kNameSprite) at once and registers it.
    void Finish(const char* sprite);
    bool Done() const;

private:
    std::vector<std::unique_ptr<Picture>> pictures_;  // in the order they are drawn
};

}  // namespace Logo
