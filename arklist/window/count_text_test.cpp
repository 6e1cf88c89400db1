/*
 * Checks noun choice and digit grouping under a fixed German locale, where 1000 reads "1.000".
 */
#include "arklist/window/count_text.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(CountText, TheNounAgreesWithTheNumber) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        uint64_t n;
        const char* text;
    } cases[] = {{0, "0 groups"}, {1, "1 group"}, {2, "2 groups"}, {1000, "1.000 groups"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(window::CountText(c.n, "group", "groups"), c.text);
    }
    EXPECT_EQ(window::CountText(1, "byte", "bytes"), "1 byte");
    // The default locale is shared by the whole process, so it is set back for later tests.
    QLocale::setDefault(QLocale::system());
}

}  // namespace
