// The conversion core alone, without trace: each maker's reader and normal mapping on
// generated exports of 10,000 to 1,000,000 contacts, a batch of records at a time as in a
// run, the rows counted and dropped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>

#include "converters/converter.h"
#include "converters/makers.h"
#include "export_generator.h"

namespace {

// Generates each vendor and count pair's export once per process and returns its path; later calls
// find the path already set and reuse the file, so generation stays outside the timed loop.
const std::string& export_file(const std::string& vendor, std::size_t count) {
    static std::map<std::pair<std::string, std::size_t>, std::string> files;
    auto& path = files[{vendor, count}];
    if (path.empty()) {
        // files.size() already counts the new key, so each new pair gets its own number: the first
        // pair asked for at 10000 contacts ends in "10000-1".
        path = "/tmp/ondrel-bench-" + std::to_string(count) + "-" + std::to_string(files.size());
        std::ofstream(path, std::ios::binary) << ondrel::bench::make_export(vendor, count);
    }
    return path;
}

// Final sink whose write_rows ignores every row, so writing output costs nothing.
class DroppedRows : public ondrel::RowSink {
public:
    void write_rows(std::span<const std::string_view>) override {}
};

// Takes records batch by batch while the file is read and maps each batch at once into the shared
// output, as a run does.
class MappedBatches : public ondrel::RecordSink {
public:
    MappedBatches(ondrel::Converter& converter, ondrel::RowsOut& rows)
        : converter_(converter), rows_(rows) {}
    void take_records(const ondrel::RecordList& records) override {
        converter_.dict_to_normal(records, "Local", &rows_);
    }

private:
    ondrel::Converter& converter_;
    ondrel::RowsOut& rows_;
};

void convert(benchmark::State& state, const char* vendor) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string& path = export_file(vendor, count);
    // A stream without a buffer discards whatever the trace writes.
    std::ostream nowhere(nullptr);
    ondrel::Trace trace(nowhere);
    for (auto _ : state) {
        // A fresh converter each iteration, so no state carries over between timed runs.
        const auto converter = ondrel::make_converter(*ondrel::maker_labelled(vendor), trace);
        DroppedRows dropped;
        ondrel::Rows rows;
        rows.spill_into(&dropped);
        ondrel::RowsOut out{rows};
        MappedBatches batches(*converter, out);
        ondrel::ReadingSetup setup;
        setup.records = &batches;
        // Batches go to MappedBatches during reading; the records returned here are mapped the
        // same way afterwards.
        const ondrel::RecordList last = converter->csv_to_dictlist(path, setup);
        converter->dict_to_normal(last, "Local", &out);
        benchmark::DoNotOptimize(rows.size());
    }
    // Reported as contacts per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

void register_all() {
    for (const ondrel::Maker* maker : ondrel::kMakers) {
        const char* vendor = maker->label;
        // One benchmark per maker label, named convert/ plus the label, at three sizes, shown in
        // milliseconds.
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
