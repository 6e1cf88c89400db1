/*
 * Checks the JSON Lines output by reading it back and by comparing exact text. ObjectOf builds the
 * object a reader must get from a row, and ParseFlatJson gives the one that was written; the two
 * must be equal in keys, order, types and values. The escape cases and the sample row fix the text
 * itself, which a parser would not tell apart from other valid spellings. The last test sends rows
 * of two catalogs through the sink and counts the lines.
 */
#include "arklist/export/streams/jsonl_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "arklist/export/export_columns.h"
#include "arklist/export/export_test_support.h"
#include "arklist/export/text_encoding.h"
#include "arklist/text/dos_stamp.h"

namespace {

using export_test::JsonObject;
using export_test::JsonValue;
using export_test::ParseFlatJson;
using export_test::SampleRow;
using export_test::TrickyRows;

JsonValue Str(std::string s) { return {JsonValue::String, std::move(s)}; }
// The number is kept as its decimal text, so that values up to 2^64-1 are compared exactly and not
// after rounding to a double.
JsonValue Num(uint64_t n) { return {JsonValue::Number, std::to_string(n)}; }
JsonValue Bool(bool b) { return {b ? JsonValue::True : JsonValue::False, ""}; }
// Empty means null, for an invalid date and for path bytes that are not set; a text that may be
// empty goes through Str instead.
JsonValue StrOrNull(std::string s) { return s.empty() ? JsonValue{} : Str(std::move(s)); }

// The object a reader must get back for `r`.
JsonObject ObjectOf(const MemberRow& r) {
    std::string crc;
    AppendCrc32(crc, r.crc32);
    // The values stand in the order of kExportColumns and are paired with the names by index
    // below. A new column needs its value at the same place here, or the loop reads the wrong
    // value or past the end.
    const JsonValue values[] = {Str(CleanText(r.name)),
                                Str(CleanText(r.archivePath)),
                                Num(r.size),
                                Num(r.compressedSize),
                                StrOrNull(IsoDateTime(r.dosDate, r.dosTime)),
                                Str(crc),
                                Num(r.method),
                                Str(CleanText(r.methodName)),
                                Bool(r.encrypted()),
                                Bool(r.dataDescriptor()),
                                Bool(r.utf8()),
                                Num(r.flags),
                                Num(r.dosDate),
                                Num(r.dosTime),
                                Str(CleanText(r.comment)),
                                Str(CleanText(r.archiveComment)),
                                Str(CleanText(r.catalogPath)),
                                Str(HexBytes(r.nameBytes)),
                                StrOrNull(HexBytes(r.archivePathBytes))};
    JsonObject o;
    for (size_t i = 0; i < kExportColumns.size(); ++i)
        o.emplace_back(std::string(kExportColumns[i]), values[i]);
    return o;
}

std::string LineOf(const MemberRow& r) {
    std::string line;
    AppendJsonLine(line, r);
    return line;
}

TEST(JsonLinesWriter, EveryTrickyRowIsOneValidObjectThatReadsBack) {
    for (const auto& c : TrickyRows()) {
        SCOPED_TRACE(c.what);
        std::string line = LineOf(c.row);
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\n');
        line.pop_back();
        // Readers split the output at each LF, so after the one at the end is removed none may be
        // left in the line.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // Cleaning changes nothing in valid UTF-8 without zero bytes, so a line equal to its
        // cleaned form is valid.
        EXPECT_EQ(CleanText(line), line) << "not valid UTF-8";
        const auto object = ParseFlatJson(line);
        ASSERT_TRUE(object.has_value()) << line;
        EXPECT_EQ(*object, ObjectOf(c.row));
    }
}

struct EscapeCase {
    const char* what;
    std::string name;
    std::string json;  // the name's value exactly as written
};

const EscapeCase kEscapes[] = {
    {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
    {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
    {"other control characters", "\x01\x1F", R"("\u0001\u001f")"},
    {"DEL is not escaped", "\x7F", "\"\x7F\""},
    {"slash is not escaped", "a/b", R"("a/b")"},
    {"non-ASCII written as it is", "\xC3\xA9\xE6\x97\xA5", "\"\xC3\xA9\xE6\x97\xA5\""},
    {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
    {"a neighbour of the separators is not", "\xE2\x80\xA7", "\"\xE2\x80\xA7\""},
    {"zero byte", std::string("\0", 1), "\"\xEF\xBF\xBD\""},
    {"invalid UTF-8", "\xC0", "\"\xEF\xBF\xBD\""},
};

TEST(JsonLinesWriter, EscapesWhatJsonAndJavaScriptNeed) {
    for (const EscapeCase& c : kEscapes) {
        SCOPED_TRACE(c.what);
        const std::string line = LineOf(SampleRow(c.name));
        // The prefix goes on to the next key, so that the value's end is checked too and not only
        // its start.
        const std::string prefix = "{\"name\":" + c.json + ",\"archive\":";
        EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    }
}

TEST(JsonLinesWriter, WritesTheSampleRowExactly) {
    MemberRow r = SampleRow("DOCS/README.TXT");
    // The largest size must come out with all its 20 digits, neither rounded nor with an exponent.
    r.size = UINT64_MAX;
    r.flags = kFlagDataDescriptor;
    // A date of 0 has month 0 and day 0 and is no date: modified becomes null, while dos_date and
    // dos_time still give the stored numbers, 0 and 24591.
    r.dosDate = 0;
    EXPECT_EQ(
        LineOf(r),
        R"({"name":"DOCS/README.TXT","archive":"/srv/zips/TOOLS.ZIP","size":18446744073709551615,)"
        R"("compressed_size":567,"modified":null,"crc32":"1C291CA3","method":8,)"
        R"("method_name":"Deflated","encrypted":false,"data_descriptor":true,"utf8":false,)"
        R"("flags":8,"dos_date":0,"dos_time":24591,"comment":"","archive_comment":"",)"
        R"("catalog":"/cat/one.ARK","name_hex":"444f43532f524541444d452e545854",)"
        R"("archive_hex":null})"
        "\n");
}

TEST(JsonLinesSink, WritesOneLinePerMemberAcrossCatalogs) {
    std::ostringstream out;
    auto sink = MakeJsonLinesSink(out);
    size_t count = 0;
    for (const char* catalog : {"/cat/one.ARK", "/cat/two.ARK"}) {
        sink->BeginCatalog(catalog);
        for (const auto& c : TrickyRows()) {
            MemberRow r = c.row;
            // The sink refuses a row whose catalog is not the open one, so the row is copied and
            // given this path.
            r.catalogPath = catalog;
            sink->Add(r);
            ++count;
        }
        sink->EndCatalog();
    }
    sink->Finish();
    std::istringstream in(out.str());
    std::string line;
    size_t lines = 0;
    // getline cuts at every LF. A line break left unescaped in a text would give two broken pieces
    // and a count above that of the rows added.
    while (std::getline(in, line)) {
        SCOPED_TRACE(lines);
        EXPECT_TRUE(ParseFlatJson(line).has_value()) << line;
        ++lines;
    }
    EXPECT_EQ(lines, count);
}

}  // namespace
