/*
 * Runs a table of typed paths through WithDefaultExtension and compares the completed names.
 */
#include "arklist/platform/default_extension.h"

#include <gtest/gtest.h>

namespace {

// A dot in the directory part does not count ("dir.d/cat" gains ".ARK"), while a leading or final
// dot in the name does (".hidden" and "cat." stay).
TEST(WithDefaultExtension, AddsTheExtensionOnlyToANameWithoutAnyDot) {
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"cat", "ARK", "cat.ARK"},
        {"/home/u/cat", "ARK", "/home/u/cat.ARK"},
        {"dir.d/cat", "ARK", "dir.d/cat.ARK"},
        {"cat.ark", "ARK", "cat.ark"},
        {"cat.zip", "ARK", "cat.zip"},
        {"cat.", "ARK", "cat."},
        {".hidden", "ARK", ".hidden"},
        {"dir/", "ARK", "dir/"},
        {"", "ARK", ""},
        {"cat", "", "cat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::WithDefaultExtension(c.path, c.extension), c.expected);
    }
}

}  // namespace
