// The conversion core alone, without trace: each maker's reader and normal mapping on
// generated exports of 10,000 to 1,000,000 contacts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>

#include "export_generator.h"
#include "makers.h"

namespace {

const std::string& export_file(const std::string& vendor, std::size_t count) {
    static std::map<std::pair<std::string, std::size_t>, std::string> files;
    auto& path = files[{vendor, count}];
    if (path.empty()) {
        path = "/tmp/ondrel-bench-" + std::to_string(count) + "-" + std::to_string(files.size());
        std::ofstream(path, std::ios::binary) << ondrel::bench::make_export(vendor, count);
    }
    return path;
}

void convert(benchmark::State& state, const char* vendor) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string& path = export_file(vendor, count);
    std::ostream nowhere(nullptr);
    ondrel::Trace trace(nowhere);
    for (auto _ : state) {
        const auto converter = ondrel::make_converter(*ondrel::maker_labelled(vendor), trace);
        const ondrel::RecordList records = converter->csv_to_dictlist(path);
        const ondrel::Rows rows = converter->dict_to_normal(records, "Local");
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

void register_all() {
    for (const ondrel::Maker* maker : ondrel::kMakers) {
        const char* vendor = maker->label;
        benchmark::RegisterBenchmark((std::string("convert/") + vendor).c_str(), convert, vendor)
            ->Arg(10000)
            ->Arg(100000)
            ->Arg(1000000)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
