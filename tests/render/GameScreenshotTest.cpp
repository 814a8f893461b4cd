// The real game, played in-process by the robot player and photographed offscreen at the
// phone's 540 × 960, checked for what a person would see: a frame that is not blank, the HUD's
// progress bar and paint score at the start of a race, the player's colour painted on the tube
// behind its rider after 7 s, and the results lines drawn once a race is over. The pictures are
// written next to the test binary for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/RobotPlayer.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/OffscreenRenderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/race/FinishLineTrigger.h"
#include "game/race/Pillow.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"
#include "game/ui/GameUi.h"
#include "game/ui/HudUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/collection/SkinColorButton.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SkinColorUi.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/CanvasGroup.h"
#include "game/camera/RiderLabelLayout.h"
#include "support/EngineFixture.h"

namespace {

constexpr int W = 540, H = 960;
constexpr float kFrame = 1.0f / 60.0f;

// A frame read back once, with the few questions the checks ask of it.
class Picture {
public:
    explicit Picture(std::vector<std::uint8_t> rgba) : rgba_(std::move(rgba)) {}

    bool empty() const { return rgba_.empty(); }
    // y from the bottom, as the frame is read.
    Color At(int x, int y) const {
        const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    }
    // Pixels inside the rectangle (frame pixels, clipped to the frame) that pass `test`.
    int Count(Rect r, const std::function<bool(Color)>& test) const {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(H, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(W, static_cast<int>(r.x + r.width)); ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
    // How many distinct colours (to 4 bits a channel) the whole frame holds: a blank or
    // single-colour frame has one or two.
    int DistinctColours() const {
        std::vector<bool> seen(4096, false);
        int n = 0;
        for (std::size_t i = 0; i + 3 < rgba_.size(); i += 4) {
            const int key = (rgba_[i] >> 4) << 8 | (rgba_[i + 1] >> 4) << 4 | (rgba_[i + 2] >> 4);
            if (!seen[static_cast<std::size_t>(key)]) {
                seen[static_cast<std::size_t>(key)] = true;
                ++n;
            }
        }
        return n;
    }

private:
    std::vector<std::uint8_t> rgba_;
};

bool Near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The same hue and saturation as `paint` at some brightness: lighting scales a painted surface's
// colour (and fog lifts it a little), it does not turn it into another colour.
bool ShadeOf(Color pixel, Color paint) {
    const Vec3 p(pixel.r, pixel.g, pixel.b), c(paint.r, paint.g, paint.b);
    const float k = glm::dot(p, c) / glm::dot(c, c);
    return k > 0.45f && k < 1.5f && glm::length(p - k * c) < 0.07f;
}

// A UI element's rectangle in frame pixels (y from the bottom), for a screen-space canvas that
// covers the frame.
Rect FrameRectOf(const RectTransform& rect) {
    const Canvas* canvas = Canvas::Of(rect.sceneObject());
    const Rect r = rect.WorldRect();
    const Vec2 scale = canvas ? Vec2(W, H) / canvas->Size() : Vec2(1.0f);
    return {r.x * scale.x, r.y * scale.y, r.width * scale.x, r.height * scale.y};
}

// Where a rider's label shows on the frame: the glyphs of its place (and of "YOU") as laid out,
// projected from the label's canvas; empty when the label is not shown at all.
Rect LabelOnFrame(const Avatar& rider, const Camera& camera) {
    if (!rider.positionText || !rider.positionText->sceneObject().activeInHierarchy()) return {};
    if (CanvasGroup::AlphaOf(rider.positionText->sceneObject()) < 0.05f) return {};
    const Canvas* canvas = Canvas::Of(rider.positionText->sceneObject());
    Font* font = Font::Default();
    if (!canvas || !font) return {};
    Rect box;
    for (const Text* text : {rider.positionText.Get(), rider.youText.Get()}) {
        if (!text || !text->sceneObject().activeInHierarchy()) continue;
        TextLayoutResult glyphs;
        TextLayout::Layout(*text, text->rectTransform()->rect(), *font, 1.0f, glyphs);
        const Vec2 at = text->rectTransform()->anchoredPosition();
        const Rect r{glyphs.bounds.x + at.x, glyphs.bounds.y + at.y, glyphs.bounds.width, glyphs.bounds.height};
        box = box.width <= 0.0f ? r : Rect::MinMax(glm::min(box.min(), r.min()), glm::max(box.max(), r.max()));
    }
    return RiderLabelLayout::ScreenRect(camera, canvas->transform().position(), std::abs(canvas->transform().lossyScale().y), box);
}

// Names of the bot parts the camera draws less deep in its view than a label stops fading in at:
// a bot whose label is faded for nearness is a large shape across the picture.
std::vector<std::string> BotPartsDrawnNearTheLens(const LevelManager& level, const Camera& camera) {
    const Mat4 viewProjection = camera.ProjectionMatrix() * camera.worldToCameraMatrix();
    const DrawList::View view{camera.transform().position(), viewProjection, 1e30f, camera.nearFieldDistance,
                              camera.hasFocus, camera.focus, camera.focusRadius, camera.focusClearance, camera.clearTopBand};
    const Frustum frustum(viewProjection);
    std::vector<std::string> near;
    for (const Avatar* rider : level.avatars) {
        if (rider->isPlayer) continue;
        for (const MeshRenderer* r : rider->sceneObject().GetComponentsInChildren<MeshRenderer>(false)) {
            if (!r->enabled() || !r->mesh) continue;
            const Bounds box = TransformBounds(r->mesh->bounds(), r->transform().LocalToWorldMatrix());
            float depth = std::numeric_limits<float>::infinity();  // of its nearest corner, as labels fade by
            for (int i = 0; i < 8; ++i)
                depth = std::min(depth, (viewProjection * Vec4((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                                               (i & 4) ? box.max.z : box.min.z, 1.0f)).w);
            if (!frustum.Intersects(box) || depth >= UiRenderer::kNearFadeStart) continue;
            if (!r->clearsView || !DrawList::InTheWay(view, box)) near.push_back(r->sceneObject().name());
        }
    }
    return near;
}

bool Intersect(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class GameScreenshotTest : public EngineTest {
protected:
    void SetUp() override {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::string error;
        renderer = OffscreenRenderer::Create(W, H, &error);
        ASSERT_TRUE(renderer) << error;
        // The game's analytics log goes beside the pictures, not into the home folder.
        previousDataDir = Paths::DataDir();
        Paths::SetDataDir(std::filesystem::current_path() / "game_screenshot_data");
        ASSERT_EQ(Paths::EnsureDataDir(), std::nullopt);
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Clock::SetMode(Clock::Mode::Simulated);
        Random::InitState(3);
        engine.input().SetScreenSize(Vec2(W, H));
        Content::Register(engine);
    }
    void TearDown() override {
        renderer.reset();
        KeyValueStore::SetInstance(nullptr);
        TemplateRegistry::Clear();
        Paths::SetDataDir(previousDataDir);
    }

    // The robot's frame: it looks at the screens and presses, then the game steps.
    void Step() {
        robot.Step(engine);
        engine.StepFrame(kFrame);
    }
    // Steps until `done` holds; false when it never did within `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // The main scene with `level` as the current level, until the robot has started the race.
    LevelManager* StartRace(int level) {
        KeyValueStore::Instance().SetInt("CurrentLevel", level);
        engine.scenes().LoadScene("Main");
        const bool started = StepUntil([] { return LevelManager::Instance && LevelManager::Instance->raceStarted; }, 30.0f);
        EXPECT_TRUE(started) << "the robot never got a race going on level " << level;
        return started ? LevelManager::Instance : nullptr;
    }

    // Renders the frame, writes it beside the test binary and reads it back.
    Picture Shoot(const std::string& name) {
        EXPECT_TRUE(renderer->Render());
        const std::filesystem::path path = std::filesystem::current_path() / name;
        EXPECT_EQ(renderer->SaveScreenshot(path.string()), std::nullopt) << path;
        return Picture(renderer->ReadPixels());
    }

    // What a person sees of the HUD: the progress bar's badges and fill in the top band, and the
    // paint score's digits in their own colour inside the score's rectangle.
    void ExpectHud(const Picture& shot, const HudUi& hud, const char* where) {
        ASSERT_TRUE(hud.currentLevelText && hud.nextLevelText && hud.paintScore && hud.progressFill) << where;
        const Rect topBand{0, H * 0.8f, W, H * 0.2f};
        const Image* currentBadge = hud.currentLevelText->transform().parent()->sceneObject().GetComponent<Image>();
        const Image* nextBadge = hud.nextLevelText->transform().parent()->sceneObject().GetComponent<Image>();
        ASSERT_TRUE(currentBadge && nextBadge) << where;
        const auto near = [](Color c) { return [c](Color p) { return Near(p, c, 0.06f); }; };
        EXPECT_GT(shot.Count(topBand, near(currentBadge->color)), 1500) << where << ": the current level's badge";
        EXPECT_GT(shot.Count(topBand, near(nextBadge->color)), 1500) << where << ": the next level's badge";
        EXPECT_GT(shot.Count(FrameRectOf(*hud.currentLevelText->rectTransform()), near(Color::White())), 40)
            << where << ": the level number on its badge";
        const Rect score = FrameRectOf(*hud.paintScore->rectTransform());
        EXPECT_GT(shot.Count(score, near(hud.paintScore->color)), 150) << where << ": the paint score's digits";
    }

    // Half a second into the race (the HUD has faded in): a scene, the riders, the HUD.
    void ExpectRaceStart(int levelNumber, std::size_t riders, const char* file) {
        LevelManager* level = StartRace(levelNumber);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->avatars.size(), riders) << file;
        StepUntil([] { return false; }, 0.5f);
        const Picture shot = Shoot(file);
        ASSERT_FALSE(shot.empty());
        EXPECT_GT(shot.DistinctColours(), 40) << file << ": a scene, not a blank frame";
        const GameUi* ui = GameManager::Instance->gameUi.Get();
        ASSERT_TRUE(ui && ui->hudUi && ui->hudUi->IsShowing()) << file;
        ExpectHud(shot, *ui->hudUi, file);
        // Every rider's skin in the frame: the crowd is drawn, not just the player.
        int ridersSeen = 0;
        for (const Avatar* avatar : level->avatars) {
            const Color skin = avatar->PaintColor();
            if (shot.Count({0, 0, W, H * 0.7f}, [skin](Color p) { return ShadeOf(p, skin); }) > 20) ++ridersSeen;
        }
        EXPECT_GE(ridersSeen, static_cast<int>(riders) / 2) << file;
        ExpectReadableLabels(*level, file);
        std::printf("%s: %d draw calls, %lld triangles, %d of %zu riders' colours seen\n", file,
                    renderer->stats().drawCalls, renderer->stats().triangles, ridersSeen, riders);
    }

    // The labels on the frame read one by one: the player's wholly on the screen below the HUD,
    // no two shown labels over each other, none cut by the screen's edges.
    void ExpectReadableLabels(const LevelManager& level, const char* where) {
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        std::vector<std::pair<const Avatar*, Rect>> shown;
        for (const Avatar* rider : level.avatars) {
            const Rect r = LabelOnFrame(*rider, *camera);
            if (r.width > 0.0f) shown.push_back({rider, r});
        }
        const Rect player = LabelOnFrame(*level.playerAvatar, *camera);
        ASSERT_GT(player.width, 0.0f) << where << ": the player's label is shown";
        EXPECT_GE(player.x, 0.0f) << where;
        EXPECT_GE(player.y, 0.0f) << where;
        EXPECT_LE(player.x + player.width, W) << where;
        EXPECT_LE(player.y + player.height, H * 0.8f) << where << ": below the HUD";
        EXPECT_GT(player.height, 20.0f) << where << ": large enough to read";
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Rect& a = shown[i].second;
            EXPECT_TRUE(a.x >= -1.0f && a.y >= -1.0f && a.x + a.width <= W + 1.0f && a.y + a.height <= H + 1.0f)
                << where << ": " << shown[i].first->positionText->text() << " cut by the edge";
            EXPECT_LT(a.height, H * 0.08f) << where << ": " << shown[i].first->positionText->text() << " is huge";
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Intersect(a, shown[j].second))
                    << where << ": " << shown[i].first->positionText->text() << " over " << shown[j].first->positionText->text();
        }
        std::printf("%s: %zu of %zu labels shown\n", where, shown.size(), level.avatars.size());
    }

    std::unique_ptr<OffscreenRenderer> renderer;
    RobotPlayer robot{3};
    std::filesystem::path previousDataDir;
};

TEST_F(GameScreenshotTest, RaceStartOnLevelOneShowsTheTrackRidersAndHud) {
    ExpectRaceStart(1, 4, "game_level1_start.png");
}

TEST_F(GameScreenshotTest, RaceStartOnACrowdLevelShowsTheTrackRidersAndHud) {
    ExpectRaceStart(6, 20, "game_level6_crowd_start.png");
    // Ten seconds on, in the thick of the crowd; no bot fills the view on the way.
    int framesWithNearBots = 0;
    std::string firstNear;
    StepUntil(
        [&] {
            const std::vector<std::string> near = BotPartsDrawnNearTheLens(*LevelManager::Instance, *Camera::main());
            if (!near.empty() && framesWithNearBots++ == 0) firstNear = near.front();
            return false;
        },
        10.0f);
    EXPECT_EQ(framesWithNearBots, 0) << "frames drawing a bot near the lens, first its " << firstNear;
    const Picture shot = Shoot("game_level6_crowd_middle.png");
    EXPECT_GT(shot.DistinctColours(), 40);
    ExpectReadableLabels(*LevelManager::Instance, "game_level6_crowd_middle.png");
}

// Some 7 s in the player is flying over a jump on nearly every level, its last paint some 25
// units back and the chase camera some 16 behind it: none of its colour is in that picture. On
// level 16 it rides the waves, and the picture is taken at the first frame from 7 s on that ends
// 0.4 s of riding the tube it paints (by 8 s the rider, of mass 2, may have reached the funnel,
// whose nearly flat floor takes the light so fully that its paint reads lighter than the colour).
TEST_F(GameScreenshotTest, AfterSevenSecondsThePlayersColourIsOnTheTubeBehindIt) {
    constexpr int kLevel = 16;
    LevelManager* level = StartRace(kLevel);
    ASSERT_NE(level, nullptr);
    const Avatar& player = *level->playerAvatar;
    const Color paint = player.PaintColor();
    for (const Avatar* rider : level->avatars) {
        if (rider == &player) continue;
        ASSERT_FALSE(ShadeOf(rider->PaintColor(), paint)) << "a bot paints in the player's colour: the check cannot tell";
    }

    // The last frame in which the player's score rose: it was on the tube then.
    int lastPaintedFrame = -1;
    const int frames = static_cast<int>(7.0f / kFrame);
    // From 7 s on, the first frame that ends 0.4 s of riding on the tube (a hop over a crest
    // leaves a gap behind the rider).
    std::vector<bool> paintedIn;
    const auto riddenLastSecond = [&paintedIn] {
        if (paintedIn.size() < 24) return false;
        return std::count(paintedIn.end() - 24, paintedIn.end(), true) >= 20 && paintedIn.back();
    };
    int frame = 0;
    for (int score = player.PaintScore(); frame < frames || (!riddenLastSecond() && frame < frames + 360); ++frame) {
        Step();
        paintedIn.push_back(player.PaintScore() != score);
        if (paintedIn.back()) lastPaintedFrame = frame;
        score = player.PaintScore();
    }
    const Picture shot = Shoot("game_level16_after_7s.png");
    EXPECT_GT(shot.DistinctColours(), 40);
    EXPECT_GT(player.PaintScore(), 100) << "it has been painting";
    ASSERT_TRUE(riddenLastSecond()) << "on level " << kLevel << " the rider is off the tube from 7 s to 13 s";
    ASSERT_EQ(lastPaintedFrame, frame - 1);

    // Below the rider on the screen is the tube it has just ridden (the camera is behind and
    // above it); the rider itself, in the same colour, is above its feet.
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vec3 rider = camera->WorldToScreenPoint(player.transform().position());
    const Vec3 feet = camera->WorldToScreenPoint(player.transform().position() - Vec3(0, 0.6f, 0));
    ASSERT_GT(rider.z, 0.0f) << "the rider is in front of the camera";
    const auto shadeOfPaint = [paint](Color p) { return ShadeOf(p, paint); };
    const int painted = shot.Count({0, 0, W, feet.y - 20}, shadeOfPaint);
    // The stretch of the last second is some 20 units of tube filling the lower frame: tens of
    // thousands of pixels (none on a frame taken in mid-air).
    EXPECT_GT(painted, 8000) << "the player's colour below the rider at " << rider.x << ", " << rider.y;
    const Rect sky{0, H * 0.75f, W, H * 0.05f};
    EXPECT_EQ(shot.Count(sky, shadeOfPaint), 0) << "not everywhere: the sky has none";
    std::printf("game_level16_after_7s.png: paint score %d, %d pixels of the player's colour below it\n",
                player.PaintScore(), painted);
}

// The colour screen with three colours won: their swatches, and a padlock slot for every colour
// still to win, laid out as the whole palette.
TEST_F(GameScreenshotTest, TheColourScreenShowsTheWholePaletteWithLockedSlots) {
    KeyValueStore::Instance().SetInt("ColorSkinsUnlocked", 3);
    engine.scenes().LoadScene("Main");
    ASSERT_TRUE(StepUntil([] { return GameManager::Instance && GameManager::Instance->gameUi; }, 10.0f));
    GameUi& ui = *GameManager::Instance->gameUi;
    Frames(2);
    ui.mainMenuUi->Show(false);
    ui.skinColorUi->Show(true);
    Frames(2);
    const Picture shot = Shoot("game_colour_screen.png");
    int unlocked = 0, locked = 0;
    for (const Ref<SkinColorButton>& button : ui.skinColorUi->buttons) {
        const Rect r = FrameRectOf(*button->sceneObject().GetComponent<RectTransform>());
        const Rect middle{r.x + r.width * 0.3f, r.y + r.height * 0.3f, r.width * 0.4f, r.height * 0.4f};
        const int area = static_cast<int>(middle.width) * static_cast<int>(middle.height);
        const Color colour = button->image->color;
        const int own = shot.Count(middle, [colour](Color p) { return Near(p, colour, 0.05f); });
        if (button->sceneObject().activeSelf()) {
            ++unlocked;
            EXPECT_GT(own, area * 8 / 10) << "swatch " << button->Index() << " in its colour";
        } else {
            ++locked;
            EXPECT_LT(own, area / 10) << "a locked slot, not the colour";
            EXPECT_GT(shot.Count(middle, [](Color p) { return p.r > 0.45f && std::abs(p.r - p.b) < 0.12f; }), area / 2)
                << "a grey padlock slot where colour " << locked + unlocked - 1 << " will come";
        }
    }
    EXPECT_EQ(unlocked, 3);
    EXPECT_EQ(locked, static_cast<int>(ui.skinColorUi->buttons.size()) - 3);
}

TEST_F(GameScreenshotTest, ResultsScreenShowsTheResultLines) {
    LevelManager* level = StartRace(1);
    ASSERT_NE(level, nullptr);
    // Past the line, gliding over the multipliers: the player's label stands clear of the
    // multipliers' labels and of its pillow's readout.
    const Avatar& player = *level->playerAvatar;
    ASSERT_TRUE(StepUntil([&] { return player.FinishedRace(); }, 90.0f)) << "the player never crossed the line";
    StepUntil([] { return false; }, 0.8f);
    Shoot("game_level1_finish.png");
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Rect label = LabelOnFrame(player, *camera);
    ASSERT_GT(label.width, 0.0f) << "the player's label over the run-out";
    std::vector<const Text*> others;
    for (const Ref<Text>& text : level->finishLine->finishLineTexts) others.push_back(text.Get());
    if (level->finishLine->playerPillow) others.push_back(level->finishLine->playerPillow->distanceText.Get());
    Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    int shown = 0;
    for (const Text* text : others) {
        if (!text || !text->sceneObject().activeInHierarchy() || CanvasGroup::AlphaOf(text->sceneObject()) < 0.05f) continue;
        TextLayoutResult glyphs;
        TextLayout::Layout(*text, text->rectTransform()->rect(), *font, 1.0f, glyphs);
        const Canvas* canvas = Canvas::Of(text->sceneObject());
        const Vec2 at = text->rectTransform()->anchoredPosition();
        const Rect box{glyphs.bounds.x + at.x, glyphs.bounds.y + at.y, glyphs.bounds.width, glyphs.bounds.height};
        const Rect r = RiderLabelLayout::ScreenRect(*camera, canvas->transform().position(),
                                                    std::abs(canvas->transform().lossyScale().y), box);
        if (r.width <= 0.0f) continue;
        ++shown;
        EXPECT_FALSE(Intersect(r, label)) << "'" << text->text() << "' over the player's label";
    }
    EXPECT_GE(shown, 2) << "the readout and a multiplier ahead are in view";

    const GameUi* ui = GameManager::Instance->gameUi.Get();
    ASSERT_TRUE(ui && ui->levelCompleteUi);
    const LevelCompleteUi& results = *ui->levelCompleteUi;
    // Up to the moment the continue button is offered, before the robot presses it.
    const auto offered = [&] {
        if (!results.IsShowing() || !results.button || !results.button->activeInHierarchy()) return false;
        return true;
    };
    ASSERT_TRUE(StepUntil(offered, 120.0f)) << "the race never ended in its results";
    const Picture shot = Shoot("game_level1_results.png");
    EXPECT_GT(shot.DistinctColours(), 20);

    int lines = 0;
    for (const Ref<Text>& line : results.playerTimeTexts) {
        if (!line || line->text().empty() || !line->sceneObject().activeInHierarchy()) continue;
        ++lines;
        const Rect r = FrameRectOf(*line->rectTransform());
        // Ordinals are white; the text has a dark edge or shadow around it.
        const int white = shot.Count(r, [](Color p) { return Near(p, Color::White(), 0.08f); });
        EXPECT_GT(white, 60) << "'" << line->text() << "' drawn in its rectangle";
    }
    EXPECT_EQ(lines, 4) << "one line per rider of level 1";
    ASSERT_TRUE(results.positionTitle && results.paintScoreText);
    for (const Text* title : {results.positionTitle.Get(), results.paintScoreText.Get()}) {
        const Color c = title->color;
        EXPECT_GT(shot.Count(FrameRectOf(*title->rectTransform()), [c](Color p) { return Near(p, c, 0.08f); }), 60)
            << "'" << title->text() << "'";
    }
}

}  // namespace
