// Costs of rendering offscreen on Mesa's software rasteriser: a frame of a low-poly scene, and
// the paint strip's per-frame upload. Each also counts heap allocations in its timed loop.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/AllocationCounter.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/OffscreenRenderer.h"
#include "engine/scene/Engine.h"

namespace {

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations()));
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

}  // namespace

BENCHMARK_MAIN();
