#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/art/Logo.h"
#include "content/art/LogoPainter.h"
#include "content/art/Patterns.h"
#include "content/scenes/LevelCompleteScreen.h"
#include "content/scenes/WarmUp.h"
#include "content/scenes/SplashScene.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/core/Url.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/TempDir.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/Ease.h"
#include "game/flow/PersistentKeys.h"
#include "game/flow/QuillbrookSplashScreen.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using Quillbrook::QuillbrookSplashScreen;

namespace {

// The policy the game ships with, content/resources/PrivacyPolicy.html, which the shipped
// settings name.
std::filesystem::path ShippedPolicy() { return Resources::Root() / QuillbrookSplashScreen::kShippedPrivacyPolicy; }

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points Resources at a folder of the test's own for as long as it lives.
class ScratchResources {
public:
    ScratchResources() : previous_(Resources::Root()) { Resources::SetRoot(dir_.path); }
    ~ScratchResources() { Resources::SetRoot(previous_); }
    ScratchResources(const ScratchResources&) = delete;
    ScratchResources& operator=(const ScratchResources&) = delete;

    void WriteSettings(const std::string& text) {
        std::ofstream(dir_.path / "Settings.json", std::ios::binary) << text;
        Resources::ClearCache();
    }
    void WriteFile(const char* name, const std::string& text) { std::ofstream(dir_.path / name) << text; }
    const std::filesystem::path& path() const { return dir_.path; }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

// The splash scene as the game builds it, followed by a stand-in "Main" that counts its loads.
class SplashTest : public EngineTest {
protected:
    void SetUp() override {
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        engine.input().SetScreenSize(Canvas::kReferenceSize);
        engine.scenes().SetBuildList({{"Splash", SplashScene::Build}, {"Main", [this] { ++mainBuilds; }}});
        QuillbrookSplashScreen::SetUrlOpener([this](const std::string& url) { openedUrls.push_back(url); });
    }
    void TearDown() override {
        QuillbrookSplashScreen::SetUrlOpener(nullptr);
        KeyValueStore::SetInstance(nullptr);
    }

    // Builds the splash scene now; its presentation starts in the next frame. Call it inside
    // ASSERT_NO_FATAL_FAILURE: a test goes on only with a splash to look at.
    void OpenSplash() {
        engine.scenes().LoadScene(0);
        engine.scenes().ProcessPendingLoad();
        splash = engine.FindObjectOfType<QuillbrookSplashScreen>();
        ASSERT_TRUE(splash) << "the splash scene has its component";
        ASSERT_TRUE(splash->logo && splash->text && splash->fade && splash->gdprContainer) << "and its references";
    }

    // False once the splash has gone (its scene replaced), so a test that wrongly left it fails
    // instead of reading a destroyed component.
    bool PanelShown() const { return splash && splash->gdprContainer && splash->gdprContainer->activeSelf(); }

    void Click(const char* buttonName) {
        Button* button = nullptr;
        for (SceneObject* o : engine.objects())
            if (o && o->name() == buttonName) button = o->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << buttonName;
        // The screen is the canvas's reference size, so canvas units are pixels.
        const Vec2 point = button->GetComponent<RectTransform>()->WorldRect().center();
        engine.input().PushPointerDown(point);
        Frames(1);
        engine.input().PushPointerUp(point);
        Frames(1);
    }

    Ref<QuillbrookSplashScreen> splash;  // empty once its scene is gone
    int mainBuilds = 0;
    std::vector<std::string> openedUrls;
};

float OutQuad(float t) { return Evaluate(Ease::OutQuad, t); }

TEST_F(SplashTest, StoredConsentDecidesBetweenMainAndThePanel) {
    const struct {
        std::optional<int> stored;
        bool straightToMain;
    } cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        if (c.stored) PersistentKeys::GDPR.Write(*c.stored);
        mainBuilds = 0;
        const std::string row = c.stored ? std::to_string(*c.stored) : "absent";

        ASSERT_NO_FATAL_FAILURE(OpenSplash());
        Seconds(3.9f);
        EXPECT_FALSE(PanelShown()) << row;
        EXPECT_EQ(mainBuilds, 0) << row << ": nothing follows before the 4 s are over";
        Seconds(0.2f);
        EXPECT_EQ(mainBuilds, c.straightToMain ? 1 : 0) << row;
        EXPECT_EQ(engine.scenes().ActiveSceneName(), c.straightToMain ? "Main" : "Splash") << row;
        if (!c.straightToMain) {
            EXPECT_TRUE(PanelShown()) << row;
            Seconds(10.0f);
            EXPECT_EQ(mainBuilds, 0) << row << ": without acceptance the game waits for ever";
        }
    }
}

TEST_F(SplashTest, PresentationFollowsItsTimeline) {
    ASSERT_NO_FATAL_FAILURE(OpenSplash());
    const QuillbrookSplashScreen& s = *splash;
    const Color logoColor = s.logo->color;
    const Vec3 logoPosition = s.logo->transform().position();
    const Vec3 textEnd = s.text->transform().position();
    Frames(1);  // Start: the set-up, and t = 0 of the presentation
    ASSERT_TRUE(splash);

    EXPECT_FALSE(s.gdprContainer->activeSelf());
    EXPECT_EQ(s.logo->color, Color(logoColor.r, logoColor.g, logoColor.b, 0.0f)) << "alpha only, colour kept";
    EXPECT_EQ(s.text->color.a, 0.0f);
    EXPECT_EQ(s.fade->color, Color(0, 0, 0, 1));
    EXPECT_NEAR(glm::distance(s.text->transform().position(), logoPosition), 0.0f, 1e-3f);

    // fade 0.5 s → logo 1 s → text moves 1 s (fading in over its first 0.5 s) → 1 s → fade 0.5 s.
    const struct {
        float time, fade, logo, text, textTravel;
    } timeline[] = {
        {0.25f, 1 - OutQuad(0.5f), 0, 0, 0},
        {0.50f, 0, 0, 0, 0},
        {1.00f, 0, OutQuad(0.5f), 0, 0},
        {1.50f, 0, 1, 0, 0},
        {1.75f, 0, 1, OutQuad(0.5f), OutQuad(0.25f)},
        {2.00f, 0, 1, 1, OutQuad(0.5f)},
        {2.50f, 0, 1, 1, 1},
        {3.25f, 0, 1, 1, 1},
        {3.75f, OutQuad(0.5f), 1, 1, 1},
    };
    const float dt = 1.0f / 60.0f;
    int framesDone = 0;
    const float travel = glm::distance(logoPosition, textEnd);
    ASSERT_GT(travel, 1.0f) << "the scene places the text image away from the logo";
    for (const auto& row : timeline) {
        const int frame = static_cast<int>(row.time / dt + 0.5f);
        Frames(frame - framesDone);
        framesDone = frame;
        ASSERT_TRUE(splash) << "the splash is still up at t=" << row.time;
        const float tolerance = 0.005f;  // frame stepping is exact; this is float rounding
        EXPECT_NEAR(s.fade->color.a, row.fade, tolerance) << "t=" << row.time;
        EXPECT_NEAR(s.logo->color.a, row.logo, tolerance) << "t=" << row.time;
        EXPECT_NEAR(s.text->color.a, row.text, tolerance) << "t=" << row.time;
        EXPECT_NEAR(glm::distance(s.text->transform().position(), logoPosition) / travel, row.textTravel, tolerance)
            << "t=" << row.time;
        EXPECT_FALSE(s.gdprContainer->activeSelf()) << "t=" << row.time;
    }
}

// The logo's pictures are drawn over the first frames, behind the black; whenever an image shows,
// its picture is complete and registered: on a device with time to spare, and on one too slow to
// draw more than a row a frame (no time at all), whose pictures are finished on the spot.
TEST_F(SplashTest, LogoPicturesAreCompleteWheneverTheyShow) {
    const struct {
        float budgetMs;
        bool badgeBeforeItShows;
    } cases[] = {{1e9f, true}, {0.0f, false}};  // all the time it needs; none
    for (const auto& c : cases) {
        SpriteAtlas::Clear();
        ASSERT_NO_FATAL_FAILURE(OpenSplash());
        LogoPainter* painter = engine.FindObjectOfType<LogoPainter>();
        ASSERT_TRUE(painter);
        painter->budgetMs = c.budgetMs;
        const auto badge = Logo::DrawBadge(256);
        bool badgeShown = false, badgeEarly = false;
        for (int frame = 0; frame < 230; ++frame) {
            Frames(1);
            const bool badgeShows = splash->logo->DrawColor().a > 0.0f;
            const Texture2D* drawn = SpriteAtlas::Find(Logo::kBadgeSprite);
            if (!badgeShown && !badgeShows && drawn) badgeEarly = true;
            badgeShown = badgeShown || badgeShows;
            if (badgeShows) {
                ASSERT_TRUE(drawn) << c.budgetMs << " ms, frame " << frame;
                EXPECT_EQ(drawn->RawBytes()[static_cast<std::size_t>(128 * 256 + 128) * 4 + 3], 255)
                    << "frame " << frame << ": the middle is drawn";
            }
            if (splash->text->DrawColor().a > 0.0f) {
                ASSERT_TRUE(SpriteAtlas::Find(Logo::kNameSprite)) << frame;
            }
        }
        EXPECT_TRUE(badgeShown);
        EXPECT_EQ(badgeEarly, c.badgeBeforeItShows) << c.budgetMs << " ms";
        EXPECT_TRUE(painter->Done());
        ASSERT_TRUE(SpriteAtlas::Find(Logo::kBadgeSprite));
        EXPECT_TRUE(std::ranges::equal(SpriteAtlas::Find(Logo::kBadgeSprite)->RawBytes(), badge->RawBytes()));
    }
}

// Once the logo is drawn, the splash makes what the main and level scenes would make in their
// first frame, a step a frame, long before its 4 s are over.
TEST_F(SplashTest, WarmsUpTheLaterScenesAfterTheLogoAStepAFrame) {
    SpriteAtlas::Clear();
    ASSERT_NO_FATAL_FAILURE(OpenSplash());
    LogoPainter* painter = engine.FindObjectOfType<LogoPainter>();
    WarmUp* warmUp = engine.FindObjectOfType<WarmUp>();
    ASSERT_TRUE(painter && warmUp);
    ASSERT_GE(warmUp->steps.size(), 2u);
    // The whole logo in the first frame, however slow the machine (a sanitizer build on two busy
    // cores took over a second).
    painter->budgetMs = 1e9f;
    const auto ready = [] {
        return SpriteAtlas::Contains(LevelCompleteScreen::kMedalSprites[0]) && SpriteAtlas::Contains(Patterns::kStripes);
    };
    Frames(1);
    EXPECT_TRUE(painter->Done());
    EXPECT_EQ(engine.physics(), nullptr) << "nothing else in the logo's frame";
    EXPECT_FALSE(ready());
    Frames(1);
    EXPECT_NE(engine.physics(), nullptr) << "the physics world first";
    EXPECT_FALSE(warmUp->Done()) << "one step a frame";
    for (int frame = 0; frame < 600 && !warmUp->Done(); ++frame) Frames(1);
    EXPECT_TRUE(warmUp->Done());
    EXPECT_TRUE(ready());
    EXPECT_EQ(mainBuilds, 0);
}

TEST_F(SplashTest, PanelScalesInWithOvershoot) {
    ASSERT_NO_FATAL_FAILURE(OpenSplash());
    Frames(1);
    while (splash && !PanelShown() && Time::time() < 5.0f) Frames(1);
    ASSERT_TRUE(PanelShown());
    const QuillbrookSplashScreen& s = *splash;
    EXPECT_NEAR(Time::time(), 4.0f + 1.0f / 60.0f, 2.5f / 60.0f);
    EXPECT_LT(s.gdprContainer->transform().localScale().x, 0.1f);
    float largest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        ASSERT_TRUE(splash);
        largest = std::max(largest, s.gdprContainer->transform().localScale().x);
    }
    EXPECT_GT(largest, 1.05f) << "out-back passes the target before settling";
    EXPECT_EQ(s.gdprContainer->transform().localScale(), Vec3(1.0f));
}

TEST_F(SplashTest, AcceptingStoresConsentAndOpensMainThenLaterRunsSkipThePanel) {
    ASSERT_NO_FATAL_FAILURE(OpenSplash());
    Seconds(4.7f);
    ASSERT_TRUE(PanelShown());
    Click("AcceptButton");
    EXPECT_EQ(PersistentKeys::GDPR.Read(), 1);
    EXPECT_EQ(mainBuilds, 1);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Main");

    // The next run, same store.
    ASSERT_NO_FATAL_FAILURE(OpenSplash());
    Seconds(4.2f);
    EXPECT_EQ(mainBuilds, 2);
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(SplashTest, PrivacyPolicyOpensTheShippedPolicyEachTimeAndStoresNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenSplash());
    Seconds(4.7f);
    ASSERT_TRUE(PanelShown());
    for (int i = 0; i < 3; ++i) Click("PrivacyPolicyButton");
    ASSERT_EQ(openedUrls.size(), 3u);
    for (const std::string& url : openedUrls) EXPECT_EQ(url, Url::FromFile(ShippedPolicy()));
    EXPECT_FALSE(KeyValueStore::Instance().HasKey(PersistentKeys::GDPR.name));
    EXPECT_TRUE(PanelShown());
    Seconds(1.0f);
    EXPECT_EQ(mainBuilds, 0);

    // The page opened is our policy, and it says what the game keeps and that it sends nothing.
    const std::string policy = ReadText(ShippedPolicy());
    for (const char* says : {"<title>Tubeslide: Privacy Policy</title>", "prefs.db", "analytics.jsonl", ".dat",
                             "Art/ScreenShots/", "local storage", "sends nothing anywhere"})
        EXPECT_NE(policy.find(says), std::string::npos) << says;

    // With no browser installed (headless) the address is only logged.
    QuillbrookSplashScreen::SetUrlOpener(nullptr);
    LogCapture log;
    ASSERT_TRUE(splash);
    splash->_OnPrivacyPolicyClicked();
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_NE(log.infos[0].find(Url::FromFile(ShippedPolicy())), std::string::npos);
    EXPECT_TRUE(log.errors.empty());
}

TEST(PrivacyPolicySetting, IsAWebAddressOrTheShippedPolicyAndAnythingElseIsReported) {
    const struct {
        const char* what;
        const char* file;  // nullptr: no settings file at all
        bool policyShipped;
        const char* url;   // nullptr: nothing to open; "shipped": the shipped policy's address
        const char* says;
    } cases[] = {
        {"the shipped policy", R"({"privacyPolicyUrl": "PrivacyPolicy.html"})", true, "shipped", nullptr},
        {"a web address", R"({"privacyPolicyUrl": "https://tubeslide.example/other"})", false,
         "https://tubeslide.example/other", nullptr},
        {"other entries beside it", R"({"volume": 3, "privacyPolicyUrl": "http://a.example/"})", false,
         "http://a.example/", nullptr},
        {"the shipped policy missing", R"({"privacyPolicyUrl": "PrivacyPolicy.html"})", false, nullptr, "missing"},
        {"another local file", R"({"privacyPolicyUrl": "Settings.json"})", true, nullptr, "must be"},
        {"a path to it", R"({"privacyPolicyUrl": "./PrivacyPolicy.html"})", true, nullptr, "must be"},
        {"a path out of the content", R"({"privacyPolicyUrl": "../PrivacyPolicy.html"})", true, nullptr, "must be"},
        {"a file address", R"({"privacyPolicyUrl": "file:///etc/passwd"})", true, nullptr, "must be"},
        {"another scheme", R"j({"privacyPolicyUrl": "javascript:alert(1)"})j", true, nullptr, "must be"},
        {"a control character", R"({"privacyPolicyUrl": "https://x.example/\n--help"})", true, nullptr, "must be"},
        {"no file", nullptr, true, nullptr, "not found"},
        {"malformed", R"({"privacyPolicyUrl": "https://x)", true, nullptr, "malformed"},
        {"no entry", R"({"privacyPolicy": "https://x.example/"})", true, nullptr, "privacyPolicyUrl"},
        {"not a string", R"({"privacyPolicyUrl": 42})", true, nullptr, "privacyPolicyUrl"},
        {"empty", R"({"privacyPolicyUrl": ""})", true, nullptr, "privacyPolicyUrl"},
        {"not an object", R"(["https://x.example/"])", true, nullptr, "privacyPolicyUrl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchResources resources;
        if (c.file) resources.WriteSettings(c.file);
        if (c.policyShipped) resources.WriteFile(QuillbrookSplashScreen::kShippedPrivacyPolicy, "<p>policy</p>");
        LogCapture log;
        const std::optional<std::string> url = QuillbrookSplashScreen::LoadPrivacyPolicyUrl();
        if (c.url == nullptr) EXPECT_EQ(url, std::nullopt);
        else if (std::string(c.url) == "shipped") EXPECT_EQ(url, Url::FromFile(resources.path() / "PrivacyPolicy.html"));
        else EXPECT_EQ(url, std::string(c.url));
        if (c.says) {
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors[0].find(c.says), std::string::npos) << log.errors[0];
        } else {
            EXPECT_TRUE(log.errors.empty());
        }
    }
}

TEST_F(SplashTest, WithoutASettingThePrivacyButtonSaysSoOnceAndDoesNothing) {
    ScratchResources resources;  // holds no settings
    ASSERT_NO_FATAL_FAILURE(OpenSplash());
    Seconds(4.7f);
    ASSERT_TRUE(PanelShown());
    LogCapture log;
    for (int i = 0; i < 3; ++i) Click("PrivacyPolicyButton");
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(KeyValueStore::Instance().HasKey(PersistentKeys::GDPR.name));
}

}  // namespace
