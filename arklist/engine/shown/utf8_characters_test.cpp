#include "arklist/engine/shown/utf8_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CharacterStarts, OneStartPerCharacterWhateverItsLength) {
    const struct {
        const char* label;
        std::string text;
        std::vector<size_t> starts;
    } cases[] = {
        {"empty", "", {}},
        {"ASCII", "abc", {0, 1, 2}},
        {"two, three and four bytes", "a\xC3\xA4\xE5\xAD\x97\xF0\x9F\x93\xA6z", {0, 1, 3, 6, 10}},
        // A stray continuation byte belongs to the character before it; at
        // the start of the text it is a character of its own.
        {"stray continuation bytes",
         "\x80"
         "a\x80\x80"
         "b",
         {0, 1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CharacterStarts(c.text), c.starts);
        EXPECT_EQ(CharacterCount(c.text), c.starts.size());
    }
}

}  // namespace
