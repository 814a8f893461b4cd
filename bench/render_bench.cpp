// Costs of rendering offscreen on Mesa's software rasteriser: a frame of a low-poly scene, a
// frame of the real game's crowd race at the phone's 540 × 960, the paint strip's per-frame
// upload, the UI (its geometry on the CPU, and a whole frame of it), and particles. Each also
// counts heap allocations in its timed loop. llvmpipe takes its thread count from
// LP_NUM_THREADS; the crowd race's figure is quoted with LP_NUM_THREADS=2. The crowd race also
// reports process_cpu_ms, the CPU time of every thread (llvmpipe's rasteriser threads too) in
// its timed part: the work itself, which a busy machine stretches less than the wall time.
// BM_FirstStartDrawn: a first start drawn as in a window, from the splash through the main menu
//   to the first second of the first race, frames paced at 60 a second; each frame is its
//   update, its drawing and the wait for llvmpipe to finish it. `worst_ms` is the dearest frame,
//   at `worst_frame`; `splash_ms`, `menu_ms` and `race_ms` the dearest of each part. What the
//   driver compiles once stays compiled: run it once per process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/RobotPlayer.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchGame.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UiMeshBuilder.h"
#include "engine/render/gl/OffscreenRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/LevelLoader.h"
#include "game/race/LevelManager.h"

namespace {

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations()));
}

// CPU time of every thread of the process, so the rasteriser's threads count too.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::shared_ptr<Mesh> Box() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    const Vec3 normals[] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vec3& n : normals) {
        const Vec3 up = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 right = glm::cross(n, up);
        const auto b = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {(n - right - up) * 0.5f, (n - right + up) * 0.5f, (n + right + up) * 0.5f, (n + right - up) * 0.5f});
        t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    mesh->RecalculateNormals();
    return mesh;
}

// One frame of `range(0)` lit boxes, fogged, at 256 × 256.
void BM_RenderBoxes(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    Engine engine;
    auto renderer = OffscreenRenderer::Create(256, 256);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    Camera& camera = SceneObject::Create("camera").AddComponent<Camera>();
    camera.transform().SetPosition({0, 3, -8});
    camera.transform().LookAt({0, 0, 10});
    SceneObject::Create("sun").AddComponent<Light>().transform().SetEulerAngles({50, 30, 0});
    SceneObject::Create("environment").AddComponent<RenderSettings>().look.fog = true;
    auto mesh = Box();
    auto material = std::make_shared<Material>();
    material->color = {1, 0.5f, 0.1f, 1};
    for (int i = 0; i < state.range(0); ++i) {
        MeshRenderer& r = SceneObject::Create("box").AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.SetSharedMaterial(material);
        r.transform().SetPosition({static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10) * 2.0f});
    }
    renderer->Render();
    renderer->ReadPixels();  // settle the first uploads
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        renderer->Render();
        benchmark::DoNotOptimize(renderer->GetPixel(128, 128));  // waits for the frame
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RenderBoxes)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The crowd race: level 6, twenty riders, the player holding from the start, eight seconds in
// (the crowd still close together behind the player's camera), at 540 × 960. Each iteration
// steps one game frame untimed, then times drawing it and reading a pixel back (which waits for
// llvmpipe to finish). The counters are the last frame's draw calls and triangles.
void BM_RenderCrowdRace(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    constexpr float kFrame = 1.0f / 60.0f;
    Paths::SetDataDir(std::filesystem::temp_directory_path() / "tubeslide-render-bench");
    Paths::EnsureDataDir();
    KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
    Clock::SetMode(Clock::Mode::Simulated);
    Random::InitState(3);
    {
        Engine engine;
        auto renderer = OffscreenRenderer::Create(540, 960);
        if (!renderer) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        engine.input().SetScreenSize(Vec2(540, 960));
        Content::Register(engine);
        KeyValueStore::Instance().SetInt("CurrentLevel", 6);
        engine.scenes().LoadScene("Main");
        for (int i = 0; i < 3000; ++i) {
            const LevelManager* level = LevelManager::Instance;
            if (level && level->levelLoader && level->levelLoader->IsBuilt()) break;
            engine.StepFrame(kFrame);
        }
        engine.input().PushPointerDown(Vec2(270, 600));
        for (int i = 0; i < static_cast<int>(8.0f / kFrame); ++i) engine.StepFrame(kFrame);
        if (!LevelManager::Instance || !LevelManager::Instance->raceStarted) {
            state.SkipWithError("the crowd race did not start");
            return;
        }
        renderer->Render();
        renderer->ReadPixels();  // settle the first uploads
        std::uint64_t allocations = 0;  // the drawing's own, not the game's
        double processSeconds = 0.0;    // every thread's, llvmpipe's included
        for (auto _ : state) {
            state.PauseTiming();
            engine.StepFrame(kFrame);
            const auto before = AllocationCounter::Count();
            const double cpuBefore = ProcessCpuSeconds();
            state.ResumeTiming();
            renderer->Render();
            benchmark::DoNotOptimize(renderer->GetPixel(270, 480));
            processSeconds += ProcessCpuSeconds() - cpuBefore;
            allocations += AllocationCounter::Count() - before;
        }
        state.counters["process_cpu_ms"] = 1000.0 * processSeconds / static_cast<double>(state.iterations());
        state.counters["allocs_per_iter"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        state.counters["draw_calls"] = renderer->stats().drawCalls;
        state.counters["triangles"] = static_cast<double>(renderer->stats().triangles);
        state.counters["renderers"] = renderer->lastDrawCount();
        const char* threads = std::getenv("LP_NUM_THREADS");
        state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "default"));
    }
    KeyValueStore::SetInstance(nullptr);
    TemplateRegistry::Clear();
}
BENCHMARK(BM_RenderCrowdRace)->Iterations(240)->Unit(benchmark::kMillisecond);

// A 1 × 600 float paint strip changed and uploaded once per frame, as a painted tube does.
void BM_PaintStripApply(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    auto renderer = OffscreenRenderer::Create(8, 8);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    Texture2D strip(1, 600, TextureFormat::RGBAFloat);
    strip.filterMode = FilterMode::Point;
    strip.Apply();
    int row = 0;
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        strip.SetPixel(0, row, {1, 0, 0, 1});
        row = (row + 1) % 600;
        strip.Apply();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PaintStripApply)->Unit(benchmark::kMicrosecond);

// A HUD-like canvas: `labels` text labels (some outlined, some with rich text) over as many
// panels, and a radial meter.
Canvas& BuildHud(int labels) {
    Canvas& canvas = Canvas::Create("hud");
    for (int i = 0; i < labels; ++i) {
        RectTransform& panel = RectTransform::Create("panel", &canvas.transform());
        panel.SetLayout(Vec2(0), Vec2(0), Vec2(0.5f), Vec2(540, 100 + 90 * i), Vec2(900, 80));
        panel.sceneObject().AddComponent<Image>().color = {0.1f, 0.1f, 0.2f, 0.6f};
        RectTransform& rect = RectTransform::Create("label", &panel.transform());
        rect.StretchToParent();
        Text& text = rect.sceneObject().AddComponent<Text>();
        text.fontSize = 56;
        text.SetText(i % 2 ? "<color=#ffb02e>1st</color> 12.34s" : "PAINT 12,345");
        if (i % 3 == 0) rect.sceneObject().AddComponent<Outline>();
    }
    RectTransform& meter = RectTransform::Create("meter", &canvas.transform());
    meter.SetLayout(Vec2(0), Vec2(0), Vec2(0.5f), Vec2(900, 1700), Vec2(200, 200));
    Image& fill = meter.sceneObject().AddComponent<Image>();
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Radial360;
    fill.SetFillAmount(0.6f);
    return canvas;
}

// The UI's geometry for one frame, CPU only (layout, glyphs, outlines, batches).
void BM_UiGeometry(benchmark::State& state) {
    Engine engine;
    engine.input().SetScreenSize({540, 960});
    Canvas& canvas = BuildHud(static_cast<int>(state.range(0)));
    Font* font = Font::Default();
    if (!font) {
        state.SkipWithError("no font installed");
        return;
    }
    UiMeshBuilder builder;
    builder.AddCanvas(canvas, Mat4(1.0f), 0.5f, font);  // bakes the font size
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        builder.Clear();
        builder.AddCanvas(canvas, Mat4(1.0f), 0.5f, font);
        benchmark::DoNotOptimize(builder.TriangleCount());
    }
    state.counters["triangles"] = static_cast<double>(builder.TriangleCount());
    state.counters["batches"] = static_cast<double>(builder.batches().size());
    ReportAllocations(state, before);
}
BENCHMARK(BM_UiGeometry)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// A whole 540 × 960 frame of the same UI over a cleared background.
void BM_RenderUiFrame(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    Engine engine;
    engine.input().SetScreenSize({540, 960});
    auto renderer = OffscreenRenderer::Create(540, 960);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    Camera& camera = SceneObject::Create("camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    BuildHud(static_cast<int>(state.range(0)));
    renderer->Render();
    renderer->ReadPixels();
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        renderer->Render();
        benchmark::DoNotOptimize(renderer->GetPixel(270, 480));
    }
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    ReportAllocations(state, before);
}
BENCHMARK(BM_RenderUiFrame)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// `range(0)` live particles drawn as one instanced batch at 256 × 256.
void BM_RenderParticles(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    Engine engine;
    auto renderer = OffscreenRenderer::Create(256, 256);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    Camera& camera = SceneObject::Create("camera").AddComponent<Camera>();
    camera.transform().SetPosition({0, 0, -5});
    ParticleSystem& effect = SceneObject::Create("confetti").AddComponent<ParticleSystem>();
    effect.settings.maxParticles = static_cast<int>(state.range(0));
    effect.settings.lifetime = 1000.0f;
    effect.Emit(static_cast<int>(state.range(0)));
    renderer->Render();
    renderer->ReadPixels();
    const auto before = AllocationCounter::Count();
    for (auto _ : state) {
        renderer->Render();
        benchmark::DoNotOptimize(renderer->GetPixel(128, 128));
    }
    state.counters["particles"] = effect.particleCount();
    ReportAllocations(state, before);
}
BENCHMARK(BM_RenderParticles)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_FirstStartDrawn(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    using SteadyClock = std::chrono::steady_clock;
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kMaxFrames = 60 * 60;
    constexpr int kRaceFrames = 60;
    double worst = 0.0, splash = 0.0, menu = 0.0, race = 0.0;
    int worstFrame = 0, frames = 0, raceFrames = 0;
    for (auto _ : state) {
        BenchGame game(false);
        // As the game starts: content registered, then the window's renderer made, before the
        // first frame.
        Content::Register(game.engine());
        auto renderer = OffscreenRenderer::Create(540, 960);
        if (!renderer) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        RobotPlayer robot(1);
        game.engine().scenes().LoadScene(0);
        const auto begin = SteadyClock::now();
        for (frames = 0, raceFrames = 0; frames < kMaxFrames && raceFrames < kRaceFrames; ++frames) {
            std::this_thread::sleep_until(begin + std::chrono::microseconds(static_cast<long long>(frames * 1e6 / 60)));
            robot.Step(game.engine());
            const auto start = SteadyClock::now();
            game.engine().StepFrame(kFrame);
            renderer->Render();
            benchmark::DoNotOptimize(renderer->GetPixel(270, 480));
            const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
            if (ms > worst) {
                worst = ms;
                worstFrame = frames;
            }
            const LevelManager* level = LevelManager::Instance;
            double& part = game.engine().scenes().ActiveSceneName() == "Splash" ? splash
                           : level && level->raceStarted                       ? race
                                                                               : menu;
            part = std::max(part, ms);
            if (level && level->raceStarted) ++raceFrames;
        }
    }
    if (raceFrames < kRaceFrames) {
        state.SkipWithError("the first race never started");
        return;
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_frame"] = worstFrame;
    state.counters["splash_ms"] = splash;
    state.counters["menu_ms"] = menu;
    state.counters["race_ms"] = race;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_FirstStartDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
