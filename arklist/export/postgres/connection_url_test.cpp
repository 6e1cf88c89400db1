#include "arklist/export/postgres/connection_url.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>

#include "arklist/export/export_error.h"
#include "arklist/export/postgres/connection_test_cases.h"
#include "arklist/export/postgres/pg_connection.h"
#include "arklist/platform/testing_support.h"

namespace {

using export_test::SecretConnections;

std::map<std::string, std::string> Parameters(const ConnectionText& t) {
    std::map<std::string, std::string> p;
    for (size_t i = 0; t.Keywords()[i] != nullptr; ++i) p[t.Keywords()[i]] = t.Values()[i];
    return p;
}

// No secret in what is shown, in the reason, or in the message of a
// connection that fails: libpq's text is redacted, and a text libpq cannot
// read is shown only up to its scheme and host.
TEST(ConnectionText, NoPasswordAppearsInAnyMessage) {
    for (const auto& c : SecretConnections()) {
        SCOPED_TRACE(c.what);
        const ConnectionText text(c.text);
        EXPECT_EQ(text.Usable(), c.usable) << text.Problem();
        std::string message;
        try {
            PgConnection db(c.text);
            ADD_FAILURE() << "connected";
        } catch (const ExportError& e) {
            EXPECT_EQ(e.kind(), ExportError::Kind::Connection);
            message = e.what();
        }
        EXPECT_NE(message.find("cannot be reached"), std::string::npos) << message;
        for (const std::string& secret : c.secrets) {
            SCOPED_TRACE(secret);
            EXPECT_EQ(text.Shown().find(secret), std::string::npos) << text.Shown();
            EXPECT_EQ(text.Problem().find(secret), std::string::npos);
            EXPECT_EQ(message.find(secret), std::string::npos) << message;
        }
    }
}

TEST(ConnectionText, ShowsWhatLibpqReadWithThePasswordMasked) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"postgresql://ark:s3cret@db.example/arklist", "postgresql://ark:****@db.example/arklist"},
        {"postgres://ark:s3cret@db:5433/arklist?sslmode=require",
         "postgres://ark:****@db:5433/arklist?sslmode=require"},
        {"postgresql://ark@db/arklist", "postgresql://ark@db/arklist"},
        {"postgresql:///arklist?host=/run/pg", "postgresql:///arklist?host=%2Frun%2Fpg"},
        {"postgresql://ark:p%40ss:w0rd@db/x", "postgresql://ark:****@db/x"},
        {"postgresql://db/x?user=ark&password=s3cret&sslmode=disable",
         "postgresql://ark:****@db/x?sslmode=disable"},
        {"postgresql://a:b@h1:1,h2:2/x", "postgresql://a:****@h1:1,h2:2/x"},
        {"postgresql://[::1]:5433/x", "postgresql://[::1]:5433/x"},
        {"postgresql://db/a@b", "postgresql://db/a%40b"},  // an @ after the / is no user
        {"postgresql://db/x?sslpassword=k3y&sslmode=require",
         "postgresql://db/x?sslmode=require&sslpassword=****"},
        {"postgresql://ark:s3cret", "postgresql://ark:****"},  // no @host: unclear
        // In libpq's order of the keys.
        {"host=db dbname=arklist password=s3cret", "password=**** dbname=arklist host=db"},
        {"host=db sslpassword=k3y", "host=db sslpassword=****"},
        {"password = 's3 cr\\'et' user=ark application_name='my app'",
         "user=ark password=**** application_name='my app'"},
        // Where libpq cannot read it: the scheme and the host, or nothing.
        {"postgresql://u:x%zz@db.example/x", "postgresql://db.example"},
        {"postgresql://db/x?password=a@b%zz", "postgresql://"},
        {"host=db password='open", "given as key=value text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConnectionText(c.text).Shown(), c.shown);
    }
}

TEST(ConnectionText, GivesAConnectTimeoutUnlessTheTextTheEnvironmentOrAServiceSetsOne) {
    const platform_testing::ScopedEnv noTimeout("PGCONNECT_TIMEOUT", std::nullopt);
    const platform_testing::ScopedEnv noService("PGSERVICE", std::nullopt);
    const struct {
        const char* text;
        const char* timeout;
    } cases[] = {
        {"postgresql://db/x", "10"},
        {"postgresql://db/x?connect_timeout=3", "3"},
        {"host=db connect_timeout=0", "0"},  // 0: the user's choice to wait for ever
        {"host=db dbname=x", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ConnectionText text(c.text);
        EXPECT_EQ(Parameters(text).at("connect_timeout"), c.timeout);
        EXPECT_EQ(Parameters(text).at("host"), "db");
        EXPECT_EQ(text.Shown().find("connect_timeout=10"), std::string::npos);
    }
    // A service names a pg_service.conf section, whose own connect_timeout
    // must not be overridden.
    for (const char* text : {"service=archive", "postgresql:///x?service=archive"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Parameters(ConnectionText(text)).count("connect_timeout"), 0u);
    }
    {
        const platform_testing::ScopedEnv service("PGSERVICE", "archive");
        EXPECT_EQ(Parameters(ConnectionText("postgresql://db/x")).count("connect_timeout"), 0u);
    }
    {
        const platform_testing::ScopedEnv timeout("PGCONNECT_TIMEOUT", "4");
        EXPECT_EQ(Parameters(ConnectionText("postgresql://db/x")).count("connect_timeout"), 0u);
    }
    EXPECT_TRUE(Parameters(ConnectionText("postgresql://db:x@%zz/")).empty());
}

}  // namespace
