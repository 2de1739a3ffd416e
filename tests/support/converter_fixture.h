// A converter of one maker with a trace to read and a folder for its exports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converters/maker.h"
#include "records/contact_record.h"
#include "support/failure.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel::testing {

template <typename ConverterType>
class ConverterFixture : public ::testing::Test {
protected:
    explicit ConverterFixture(const Maker& maker, std::string file_name = "book.csv")
        : file_name_(std::move(file_name)), converter(maker.label, capture.trace) {}

    // Writes the export and reads it; the trace then holds the reading alone.
    RecordList read(const std::string& bytes) {
        const std::string file = dir.write(file_name_, bytes);
        capture.take();
        return converter.csv_to_dictlist(file);
    }
    Rows normal(const std::string& bytes, const std::string& addr_name = "Local") {
        return converter.dict_to_normal(read(bytes), addr_name);
    }
    Rows speed(const std::string& bytes) { return converter.dict_to_speed(read(bytes)); }
    static std::string failure(const std::function<void()>& action) { return failure_of(action); }
    std::string path() const { return dir.file(file_name_); }
    // The trace lines written since the last read or call.
    std::string traced() { return capture.take(); }

private:
    std::string file_name_;

protected:
    TempDir dir;
    TraceCapture capture;
    ConverterType converter;
};

// The rows after the header.
inline std::vector<std::string> body(const Rows& rows) {
    std::vector<std::string> result;
    for (std::size_t i = 1; i < rows.size(); ++i) result.emplace_back(rows[i]);
    return result;
}

}  // namespace ondrel::testing
