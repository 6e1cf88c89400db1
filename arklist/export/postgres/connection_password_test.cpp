#include "arklist/export/postgres/connection_password.h"

#include <gtest/gtest.h>

#include <map>

#include "arklist/export/postgres/connection_url.h"

namespace {

std::map<std::string, std::string> Read(const std::string& text) {
    const ConnectionText t(text);
    std::map<std::string, std::string> p;
    for (size_t i = 0; t.Keywords()[i] != nullptr; ++i) p[t.Keywords()[i]] = t.Values()[i];
    return p;
}

TEST(MaskedConnection, ShowsNoPasswordAndGivesBackTheSameConnection) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"postgresql://ark:s3cr%40t@db.example/cat", "postgresql://ark:****@db.example/cat"},
        {"postgresql://ark@db/cat?password=p%26w&sslmode=require",
         "postgresql://ark:****@db/cat?sslmode=require"},
        {"postgres://db/cat?sslpassword=k%3Dey&password=pw",
         "postgres://:****@db/cat?sslpassword=****"},
        {"host=db user=ark password='it\\'s me'", "user=ark password=**** host=db"},
        {"host=db password=plain sslpassword=key", "password=**** host=db sslpassword=****"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ConnectionSecrets kept;
        const std::string shown = MaskedConnection(c.text, kept);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Read(UnmaskedConnection(shown, kept)), Read(c.text));
        // Masked again, it stays as it is, and still connects as before.
        EXPECT_EQ(MaskedConnection(shown, kept), shown);
        EXPECT_EQ(Read(UnmaskedConnection(shown, kept)), Read(c.text));
    }
}

TEST(MaskedConnection, AnEditOfTheShownTextKeepsThePassword) {
    ConnectionSecrets kept;
    const std::string shown = MaskedConnection("postgresql://ark:pw%20x@db/cat", kept);
    EXPECT_EQ(Read(UnmaskedConnection("postgresql://ark:****@db2/other", kept)),
              Read("postgresql://ark:pw%20x@db2/other"));
    // A password typed in place of the mask is the one used.
    EXPECT_EQ(Read(UnmaskedConnection("postgresql://ark:new@db/cat", kept)).at("password"), "new");
    // A **** inside a quoted value is data, not a mask.
    ConnectionSecrets keyword;
    MaskedConnection("host=db password=pw", keyword);
    EXPECT_EQ(UnmaskedConnection("host=db options='-c password=****' password=****", keyword),
              "host=db options='-c password=****' password='pw'");
    EXPECT_EQ(shown, "postgresql://ark:****@db/cat");
}

TEST(MaskedConnection, ATextWithoutAPasswordOrThatLibpqCannotReadStaysAsItIs) {
    for (const char* text : {"postgresql://ark@db/cat", "host=db dbname=x",
                             "postgresql://u:p@ss@h/", "postgresql://ark:****@db/cat"}) {
        SCOPED_TRACE(text);
        ConnectionSecrets kept;
        EXPECT_EQ(MaskedConnection(text, kept), text);
        EXPECT_TRUE(kept.password.empty());
        EXPECT_EQ(UnmaskedConnection(text, kept), text);
    }
}

}  // namespace
