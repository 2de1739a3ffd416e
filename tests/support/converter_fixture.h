// A converter of one maker with a trace to read and a folder for its exports.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contact_record.h"
#include "conversion_error.h"
#include "temp_dir.h"
#include "trace.h"

namespace ondrel::testing {

template <typename ConverterType>
class ConverterFixture : public ::testing::Test {
protected:
    explicit ConverterFixture(const char* label) : converter(label, trace) {}

    // Writes the export and reads it; the trace then holds the reading alone.
    RecordList read(const std::string& bytes) {
        const std::string path = dir.write("book.csv", bytes);
        (trace.flush(), trace_text.str(""));
        return converter.csv_to_dictlist(path);
    }
    Rows normal(const std::string& bytes, const std::string& addr_name = "Local") {
        return converter.dict_to_normal(read(bytes), addr_name);
    }
    Rows speed(const std::string& bytes) { return converter.dict_to_speed(read(bytes)); }
    // The description of the failure that `action` ends in.
    static std::string failure(const std::function<void()>& action) {
        try {
            action();
        } catch (const ConversionError& error) {
            return error.what();
        }
        return "no error";
    }
    std::string path() const { return dir.file("book.csv"); }

    TempDir dir;
    std::ostringstream trace_text;
    Trace trace{trace_text};
    ConverterType converter;
};

// The rows after the header.
inline std::vector<std::string> body(const Rows& rows) {
    std::vector<std::string> result;
    for (std::size_t i = 1; i < rows.size(); ++i) result.emplace_back(rows[i]);
    return result;
}

}  // namespace ondrel::testing
