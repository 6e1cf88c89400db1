// The choice of archive types: the list's text, the names a type takes.
#include "arklist/engine/formats/archive_types.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/file_names.h"

namespace {

// The expected answers come from IsArchiveName, not from the rows, so the default set and that
// function have to change together.
TEST(ArchiveTypes, TheDefaultTakesTheNamesTheSearchAlwaysTook) {
    const ArchiveTypes types;
    EXPECT_EQ(ArchiveTypesText(types), "zip");
    for (const char* name : {"a.zip", "A.ZIP", "a.b.zip", ".zip", "zip", "a.jar", "a.7z",
                             "a.tar.gz", "a.zip.txt", "a.Zip"}) {
        EXPECT_EQ(types.TypeOfName(name).has_value(), IsArchiveName(name)) << name;
    }
}

TEST(ArchiveTypes, ListsParseAsTheyAreWritten) {
    struct Row {
        const char* list;
        const char* text;  // nullptr: refused
        // What the parser must report for a refused list; "" stands for an empty name between
        // commas or an empty list.
        const char* unknown = "";
    };
    const std::vector<Row> rows = {
        {"zip,jar,apk,7z,rar,tar.gz", "zip,jar,apk,7z,rar,tar.gz"},
        {" 7Z , Zip ", "zip,7z"},
        {"tar.gz,tar.gz", "tar.gz"},
        {"", nullptr, ""},
        {"zip,,jar", nullptr, ""},
        {"zip,arj", nullptr, "arj"},
    };
    for (const Row& row : rows) {
        // Starts as a text that no row expects, so an empty result proves that the parser wrote
        // it.
        std::string unknown = "-";
        const std::optional<ArchiveTypes> types = ParseArchiveTypes(row.list, &unknown);
        if (row.text == nullptr) {
            EXPECT_FALSE(types) << row.list;
            EXPECT_EQ(unknown, row.unknown) << row.list;
        } else {
            ASSERT_TRUE(types) << row.list;
            EXPECT_EQ(ArchiveTypesText(*types), row.text);
        }
    }
    EXPECT_EQ(ParseArchiveTypes("all"), ArchiveTypes::All());
    // The round trip covers every row of the table: a name with a comma or a capital would fail to
    // parse, and a name used twice would leave the second row's bit unset.
    EXPECT_EQ(*ParseArchiveTypes(ArchiveTypesText(ArchiveTypes::All())), ArchiveTypes::All());
    // A setting that does not parse is the default, as a missing one is.
    EXPECT_EQ(ArchiveTypesOfSetting("zip,arj"), ArchiveTypes());
}

TEST(ArchiveTypes, TheLongestExtensionSaysWhatAFileIs) {
    const ArchiveTypes all = ArchiveTypes::All();
    // The index TypeOfName returns is used directly on AllArchiveTypes, which checks that both
    // count rows alike. "-" stands for no type.
    auto nameOf = [&](const char* file, const ArchiveTypes& types) -> std::string {
        const std::optional<size_t> type = types.TypeOfName(file);
        return type ? AllArchiveTypes()[*type].name : "-";
    };
    EXPECT_EQ(nameOf("a.tar.gz", all), "tar.gz");
    EXPECT_EQ(nameOf("A.TGZ", all), "tar.gz");
    EXPECT_EQ(nameOf("a.tar", all), "tar");
    EXPECT_EQ(nameOf("old.LZH", all), "lha");
    EXPECT_EQ(nameOf("x.3mf", all), "3mf");
    EXPECT_EQ(nameOf("notes.txt", all), "-");
    // With only tar chosen, a .tar.gz is not taken for a tar.
    EXPECT_EQ(nameOf("a.tar.gz", *ParseArchiveTypes("tar")), "-");
}

}  // namespace
