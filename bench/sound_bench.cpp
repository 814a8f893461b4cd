// What the game's sound costs.
// BM_SynthesizePiece: one music piece (menu, race, results) synthesized from its score, the work
//   done once per run when the sounds are made; `seconds_of_music` is how long the piece plays.
// BM_RecordFrame: one frame of --audio-out (1/60 s mixed by the loopback device, limited and
//   written) with the race music and the slide's hiss playing; `allocs_per_frame` must stay 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "app/AudioRecording.h"
#include "bench/support/AllocationCounter.h"
#include "content/audio/GameSounds.h"
#include "content/audio/Music.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace {

void BM_SynthesizePiece(benchmark::State& state) {
    const auto piece = static_cast<Music::Piece>(state.range(0));
    float seconds = 0.0f;
    for (auto _ : state) {
        const auto clip = Music::Make(piece);
        seconds = clip->length();
        benchmark::DoNotOptimize(clip);
    }
    state.counters["seconds_of_music"] = seconds;
}
BENCHMARK(BM_SynthesizePiece)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RecordFrame(benchmark::State& state) {
    Engine engine;
    const auto file = std::filesystem::temp_directory_path() / "tubeslide-sound-bench.wav";
    AudioRecording recording;
    if (const auto error = recording.Open(file.string())) {
        state.SkipWithError(error->c_str());
        return;
    }
    AudioSource& music = SceneObject::Create("Music").AddComponent<AudioSource>();
    music.clip = GameSounds::All().raceMusic;
    music.loop = true;
    music.Play();
    AudioSource& slide = SceneObject::Create("Slide").AddComponent<AudioSource>();
    slide.clip = GameSounds::All().slide;
    slide.loop = true;
    slide.Play();
    recording.Step(1.0);  // settle
    const long long before = AllocationCounter::Count();
    for (auto _ : state) recording.Step(1.0 / 60.0);
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
    recording.Close();
    std::filesystem::remove(file);
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
