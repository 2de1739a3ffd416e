/*
 * Runs parse_csv over small texts and checks four things: the values each record gives under its
 * names, the line each record starts on, the trace written per record, and the failure message for
 * bad text. The parse helper turns a RecordList into plain strings. The header comes from the
 * first record's names(). Each record is looked up by its own names(), with nullopt wherever find
 * returns nothing. Each call uses a fresh TraceCapture to supply the trace sink that parse_csv
 * writes to.
 */
#include "reading/csv_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "support/failure.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

using Fields = std::vector<std::optional<std::string>>;  // nullopt: the name is absent

// Plain copy of what parse_csv returned, so that tests compare vectors of strings rather than
// records.
struct Parsed {
    std::vector<std::string> header;
    std::vector<Fields> records;  // the header's names looked up in each record
    // The line on which each record starts, in record order.
    std::vector<std::size_t> lines;
};

Parsed parse(const std::string& text, char delimiter = ',') {
    // The capture only serves as the trace sink here, and its text is dropped.
    testing::TraceCapture capture;
    const RecordList records = parse_csv(text, delimiter, "book.csv", capture.trace);
    Parsed parsed;
    // With no records, as for header-only or empty text, the header stays empty.
    if (!records.empty()) {
        for (const std::string_view name : records.front().names())
            parsed.header.emplace_back(name);
    }
    for (const ContactRecord& record : records) {
        Fields fields;
        for (const std::string_view name : record.names()) {
            const auto value = record.find(name);
            // A name that find cannot resolve becomes nullopt. This keeps an absent value apart
            // from a present empty one.
            fields.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
        }
        parsed.records.push_back(fields);
        parsed.lines.push_back(record.line());
    }
    return parsed;
}

TEST(CsvReader, Rules) {
    const auto absent = std::nullopt;
    struct Case {
        const char* rule;
        std::string text;
        char delimiter;
        std::vector<Fields> records;
    };
    // Each case names the rule it shows. For example, under a,b,c,d,e the row 1,2 leaves c to e
    // absent. Under a,b,c the row ,, gives three present, empty values.
    const Case cases[] = {
        {"plain fields", "a,b\n1,2\n3,4\n", ',', {{"1", "2"}, {"3", "4"}}},
        {"TAB delimiter keeps commas", "a\tb\n1,5\t2\n", '\t', {{"1,5", "2"}}},
        {"quoted comma is one value", "a,b\n\"Acme, Inc.\",2\n", ',', {{"Acme, Inc.", "2"}}},
        {"doubled quotes stand for one", "a,b\n\"say \"\"hi\"\"\",2\n", ',', {{"say \"hi\"", "2"}}},
        {"text after the closing quote is appended", "a,b\n\"ab\"cd,2\n", ',', {{"abcd", "2"}}},
        {"a later quote after the closing one is ordinary",
         "a\n\"ab\"c\"d\"\n",
         ',',
         {{"abc\"d\""}}},
        {"quote inside an unquoted field is ordinary",
         "a,b\nsay \"hi\",2\n",
         ',',
         {{"say \"hi\"", "2"}}},
        {"blank before a quote makes it ordinary", "a,b\n \"x,y\"\n", ',', {{" \"x", "y\""}}},
        {"no escape character", "a,b\nc\\,d\n", ',', {{"c\\", "d"}}},
        {"white space is kept", "a,b\n  1 , 2\t\n", ',', {{"  1 ", " 2\t"}}},
        {"quoted line breaks become LF", "a,b\n\"x\r\ny\rz\nw\",2\n", ',', {{"x\ny\nz\nw", "2"}}},
        {"quoted empty line is part of the value", "a\n\"x\n\ny\"\n", ',', {{"x\n\ny"}}},
        {"CR line ends", "a,b\r1,2\r3,4", ',', {{"1", "2"}, {"3", "4"}}},
        {"CR LF line ends", "a,b\r\n1,2\r\n", ',', {{"1", "2"}}},
        {"short line leaves names absent",
         "a,b,c,d,e\n1,2\n",
         ',',
         {{"1", "2", absent, absent, absent}}},
        {"long line sets extra fields aside", "a,b\n1,2,3,4\n", ',', {{"1", "2"}}},
        {"empty lines after the header are skipped",
         "a,b\n\n1,2\n\n\n3,4\n",
         ',',
         {{"1", "2"}, {"3", "4"}}},
        {"a line of blanks is a record", "a,b\n   \n", ',', {{"   ", absent}}},
        {"empty fields are present but empty", "a,b,c\n,,\n", ',', {{"", "", ""}}},
        {"header only", "a,b\n", ',', {}},
        {"empty text", "", ',', {}},
        {"empty quoted field", "a,b\n\"\",x\n", ',', {{"", "x"}}},
    };
    // The rule text labels whichever case fails.
    for (const auto& c : cases) EXPECT_EQ(parse(c.text, c.delimiter).records, c.records) << c.rule;
}

// An empty first line gives a header with no names, so a,b is read as an ordinary record. Nothing
// can be found by name in either record.
TEST(CsvReader, AnEmptyFirstLineNamesNothing) {
    testing::TraceCapture capture;
    const RecordList records = parse_csv("\na,b\n1,2\n", ',', "x.csv", capture.trace);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].names().empty());
    EXPECT_EQ(records[0].find("a"), std::nullopt);
    EXPECT_EQ(records[1].find("1"), std::nullopt);
}

TEST(CsvReader, ARepeatedHeaderNameKeepsTheLaterColumn) {
    testing::TraceCapture capture;
    const RecordList records = parse_csv("Fax,Name,Fax\n1,A,3\n1,B\n", ',', "x.csv", capture.trace);
    // With Fax named twice, the lookup returns the third column (3), not the first (1).
    EXPECT_EQ(*records[0].find("Fax"), "3");
    EXPECT_EQ(records[1].find("Fax"), std::nullopt);  // the later column is missing on a short line
}

TEST(CsvReader, AByteOrderMarkStaysInTheFirstName) {
    // The three byte-order-mark bytes are not stripped. They stay at the start of the first name.
    const Parsed parsed = parse("\xEF\xBB\xBFName,Fax\nA,1\n");
    EXPECT_EQ(parsed.header[0], "\xEF\xBB\xBFName");
}

TEST(CsvReader, RecordsKnowTheLineTheyStartOn) {
    EXPECT_EQ(parse("a,b\n1,2\n\n\"x\ny\",3\n4,5\n").lines, (std::vector<std::size_t>{2, 4, 6}));
}

TEST(CsvReader, EveryRecordIsTracedAsItIsRead) {
    testing::TraceCapture capture;
    parse_csv("Name,Fax\nA,1\nB\n", ',', "x.csv", capture.trace);
    // Each record is traced as name=value pairs joined by comma and space, one line per record. An
    // absent name is left out, as Fax is for B.
    EXPECT_EQ(capture.take(), "Name=A, Fax=1\nName=B\n");
}

TEST(CsvReader, BadTextFailsNamingTheLine) {
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {std::string("a,b\n1,2\n3,\0", 11), "book.csv: line 3: NUL character at column 3"},
        {std::string("a\0b\n", 4), "book.csv: line 1: NUL character at column 2"},
        {std::string("a,b\n\"x\ny\0\"\n", 11), "book.csv: line 3: NUL character at column 2"},
        {"a,b\n1,2\n\"open,3\n4,5\n", "book.csv: line 3: a quoted value is never closed"},
    };
    for (const auto& c : cases) {
        // The message must match exactly, including the file name passed by parse.
        EXPECT_EQ(testing::failure_of([&] { parse(c.text); }), c.message);
    }
}

}  // namespace
}  // namespace ondrel
