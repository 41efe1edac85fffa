// Pooled allocation of object-model instances against the general heap, and
// the cost of the owning and weak pointers on top of it.
#include "Utilites/ObjectSmartPointer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct PooledNode : public Interface {
    int value = 0;
    double weight = 0.0;
};

// The same payload outside the object model: plain new and delete.
struct PlainNode {
    virtual ~PlainNode() = default;
    void* links[3] = {};
    int value = 0;
    double weight = 0.0;
};

const int BATCH = 256;

template <class T>
void AllocateAndRelease(benchmark::State& state)
{
    std::vector<T*> nodes(BATCH);
    for (auto _ : state) {
        for (T*& node : nodes) {
            node = new T;
            benchmark::DoNotOptimize(node);
        }
        for (T* node : nodes) {
            delete node;
        }
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

void PooledObjectNewDelete(benchmark::State& state) { AllocateAndRelease<PooledNode>(state); }
void PlainNewDelete(benchmark::State& state) { AllocateAndRelease<PlainNode>(state); }

void OwningPointerAdoptAndRelease(benchmark::State& state)
{
    std::vector<HardPointer<PooledNode>> nodes(BATCH);
    for (auto _ : state) {
        for (auto& node : nodes) {
            node = HardPointer<PooledNode>(new PooledNode);
        }
        for (auto& node : nodes) {
            node = nullptr;
        }
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

void WeakPointerCopy(benchmark::State& state)
{
    HardPointer<PooledNode> owner(new PooledNode);
    for (auto _ : state) {
        WeakPointer<PooledNode> weak = owner;
        benchmark::DoNotOptimize(weak.Get()->value);
    }
}

} // namespace

BENCHMARK(PooledObjectNewDelete);
BENCHMARK(PlainNewDelete);
BENCHMARK(OwningPointerAdoptAndRelease);
BENCHMARK(WeakPointerCopy);

BENCHMARK_MAIN();
