// 100,000 messages sent to one receiver from a script (the scripts'
// SendMessage through the bindings) and from C++ (MessageServer::SendMessage)
// in one run. The script's cost per message is the C++ cost plus the call
// through the script engine and its binding; the aim is at most 5 times the
// C++ time.
//
// Counters: messages (received per iteration, checked) and ns_per_message.
// Run: bench_script_messages --benchmark_repetitions=5

#include "Utilites/HtmlLog.h"
#include "app/ScriptMap.h"
#include "controls/MessageReceiver.h"
#include "controls/MessageServer.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const int MESSAGES = 100000;

class CountingReceiver : public MessageReceiver {
public:
    CountingReceiver() : MessageReceiver(std::string("Counter")) {}
    void AcceptMessage(const std::string& message) override
    {
        if (message == "tick") {
            ++count;
        }
    }
    long count = 0;
};

void Report(benchmark::State& state, long received)
{
    if (received != static_cast<long>(MESSAGES) * state.iterations()) {
        state.SkipWithError("messages were lost");
    }
    state.counters["messages"] = MESSAGES;
    state.counters["ns_per_message"] = benchmark::Counter(static_cast<double>(MESSAGES) * state.iterations() * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MessagesFromCpp(benchmark::State& state)
{
    CountingReceiver receiver;
    const std::string name = "Counter";
    const std::string message = "tick";
    for (auto _ : state) {
        for (int i = 0; i < MESSAGES; ++i) {
            MessageServer::SendMessage(name, message);
        }
    }
    Report(state, receiver.count);
}
BENCHMARK(BM_MessagesFromCpp)->Unit(benchmark::kMillisecond);

void BM_MessagesFromScript(benchmark::State& state)
{
    CountingReceiver receiver;
    ScriptMap::CreateLuaState();
    ScriptMap::RegisterBindings();
    ScriptMap::RunLuaString("function Send(n) for i = 1, n do SendMessage('Counter', 'tick') end end");
    for (auto _ : state) {
        ScriptMap::CallLuaFunctionNumberArg("Send", static_cast<float>(MESSAGES));
    }
    ScriptMap::CloseLuaState();
    Report(state, receiver.count);
}
BENCHMARK(BM_MessagesFromScript)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    platform::SetMessageBoxesLogOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
