// Save round trip: Lumo_SaveSystem::SaveProgress() then LoadProgress() on a
// record with ten characters. Goal: under 1 ms. The disk part (the atomic
// replace with its flush, then the read) is measured on its own with the
// same bytes, and the rest (JSON, digest twice, parse) without the disk.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "data/json_record.h"
#include "data/sha256.h"
#include "framework/lumo_save_system.h"
#include "framework/save_data.h"
#include "storage/data_folder.h"
#include "storage/files.h"

namespace {

// The reporter fills these three in microseconds and main prints them after the run; a benchmark
// that a command-line filter leaves out keeps its 0.
double g_roundTripUs = 0.0;
double g_diskUs = 0.0;
double g_memoryUs = 0.0;
std::string g_folder;

// Puts a new SaveData in place of the shared one, so each benchmark starts from the same contents
// whatever ran before it. Of the ten characters, the first four (i = 0 to 3) are built with true
// and the other six with false.
void FillRecord() {
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData& s = *SaveData::Instance;
    s.Level = 7;
    s.Coins = 4321;
    s.MusicVolume = 0.8f;
    for (int i = 0; i < 10; ++i) s.PlayersData.emplace_back(i < 4);
}

void BM_SaveRoundTrip(benchmark::State& state) {
    FillRecord();
    for (auto _ : state) {
        Lumo_SaveSystem::SaveProgress();
        Lumo_SaveSystem::LoadProgress();
    }
    // Compared with the coins FillRecord set, and only after the loop, so the check adds nothing
    // to the measured time.
    if (SaveData::Instance->Coins != 4321) state.SkipWithError("the round trip lost progress");
}
BENCHMARK(BM_SaveRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_DiskOnly(benchmark::State& state) {
    FillRecord();
    // One untimed save puts a real record on disk, and its text is read back once. The loop then
    // rewrites that ready text, so no JSON or digest work enters the disk figure.
    Lumo_SaveSystem::SaveProgress();
    const std::string path = Lumo_SaveSystem::GetSavePath();
    std::string text;
    kiln::files::ReadText(path, text);
    for (auto _ : state) {
        kiln::files::ReplaceAtomically(path, text);
        std::string back;
        kiln::files::ReadText(path, back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_DiskOnly)->Unit(benchmark::kMicrosecond);

// Everything the round trip does but the file access.
void BM_MemoryOnly(benchmark::State& state) {
    FillRecord();
    SaveData& s = *SaveData::Instance;
    for (auto _ : state) {
        // The digest has to be in the record before WriteRecord runs, so that the text carries it
        // and the comparison after parsing has something to compare with.
        s.hashOfSaveData = Lumo_SaveSystem::HashGenerator(Lumo_SaveSystem::SaveObjectJSON());
        std::string text = kiln::json::WriteRecord(s, true);
        kiln::json::Json parsed;
        kiln::json::Parse(text, parsed);
        kiln::json::FromJson(parsed, s);
        bool ok = Lumo_SaveSystem::HashGenerator(Lumo_SaveSystem::SaveObjectJSON()) == s.hashOfSaveData;
        // The result is not reported; this only keeps the compiler from dropping the second digest
        // and the comparison.
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_MemoryOnly)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Real time rather than CPU time, so that waiting for the disk counts.
            const double us = r.GetAdjustedRealTime();  // time unit is microseconds
            if (r.run_name.function_name == "BM_SaveRoundTrip") g_roundTripUs = us;
            if (r.run_name.function_name == "BM_DiskOnly") g_diskUs = us;
            if (r.run_name.function_name == "BM_MemoryOnly") g_memoryUs = us;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // mkdtemp overwrites the six X characters in place, so the string must be writable and
    // afterwards holds the folder's real name. The data path must be set before any benchmark
    // runs, since their saves go there.
    std::string pattern = (std::filesystem::temp_directory_path() / "sandglide-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    g_folder = pattern;
    kiln::SetPersistentDataPath(g_folder);

    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::error_code ec;
    // With the error_code overload a failed cleanup does not throw, so the headline is still
    // printed.
    std::filesystem::remove_all(g_folder, ec);
    // For example, 400 us of disk in a 500 us round trip gives 80 %. The test avoids dividing by
    // zero when the round trip was not run.
    const double share = g_roundTripUs > 0 ? 100.0 * g_diskUs / g_roundTripUs : 0.0;
    std::printf(
        "headline: save round trip %.1f us (goal: < 1000 us); disk part %.1f us (%.0f%%, atomic replace "
        "with flush and read, in %s), JSON and digests %.1f us\n",
        g_roundTripUs, g_diskUs, share, g_folder.c_str(), g_memoryUs);
    return 0;
}
