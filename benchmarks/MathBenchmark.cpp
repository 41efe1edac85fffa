// Costs of the per-frame helpers: a checked array access against a plain one,
// spline evaluation, the random family and the UTF-8 walk of an edit field.
#include "Utilites/DynamicArray.h"
#include "Utilites/Math.h"
#include "Utilites/SplinePath.h"
#include "Utilites/StaticArray2D.h"
#include "Utilites/Utf8.h"

#include <benchmark/benchmark.h>

#include <vector>

// This is the same 1024-element sum as PlainVectorSum, so the gap between the two is the cost of
// At over plain indexing.
static void CheckedDynamicArraySum(benchmark::State& state)
{
    DynamicArray<int> a(1024, 3);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < a.GetSize(); ++i) {
            sum += a.At(i);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(CheckedDynamicArraySum);

static void PlainVectorSum(benchmark::State& state)
{
    std::vector<int> a(1024, 3);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < static_cast<int>(a.size()); ++i) {
            sum += a[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(PlainVectorSum);

// Each iteration reads all 17 x 13 = 221 cells through the two At calls, hence the item count.
static void BoardWalk(benchmark::State& state)
{
    StaticArray2D<int, 17, 13> board;
    for (auto _ : state) {
        int sum = 0;
        for (int x = 0; x < 17; ++x) {
            for (int y = 0; y < 13; ++y) {
                sum += board.At(x).At(y);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 17 * 13);
}
BENCHMARK(BoardWalk);

static void SplineGlobalFrame(benchmark::State& state)
{
    SplinePath<float> path;
    for (float k : {0.0f, 1.0f, 0.5f, 2.0f, 0.0f}) {
        path.addKey(k);
    }
    // The gradient is computed once, after all five keys are added and outside the timed loop.
    path.CalculateGradient(false);
    float t = 0.0f;
    // t advances by 0.001 per call and wraps to 0 once it passes 1.0, so the evaluations sweep the
    // whole path in about a thousand steps.
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.getGlobalFrame(t));
        t += 0.001f;
        if (t > 1.0f) {
            t = 0.0f;
        }
    }
}
BENCHMARK(SplineGlobalFrame);

static void RandomFloat(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(Math::random(0.5f, 2.0f));
    }
}
BENCHMARK(RandomFloat);

static void Utf8Substr(benchmark::State& state)
{
    // Multi-byte characters come before the ASCII part, so the character offsets 3 and 8 fall at
    // byte positions other than 3 and 8.
    const std::string text = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, player one";
    for (auto _ : state) {
        benchmark::DoNotOptimize(utils::Utf8_Substr(text, 3, 8));
    }
}
BENCHMARK(Utf8Substr);

BENCHMARK_MAIN();
