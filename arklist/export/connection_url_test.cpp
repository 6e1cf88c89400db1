#include "arklist/export/connection_url.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* in;
    const char* out;
};

const MaskCase kMasks[] = {
    {"postgresql://ark:s3cret@db.example/arklist", "postgresql://ark:****@db.example/arklist"},
    {"postgres://ark:s3cret@db:5433/arklist?sslmode=require",
     "postgres://ark:****@db:5433/arklist?sslmode=require"},
    {"postgresql://ark@db/arklist", "postgresql://ark@db/arklist"},
    {"postgresql://db/arklist", "postgresql://db/arklist"},
    {"postgresql:///arklist?host=/run/pg", "postgresql:///arklist?host=/run/pg"},
    {"postgresql://ark:p%40ss:w0rd@db/x", "postgresql://ark:****@db/x"},  // : in the password
    {"postgresql://ark:@db/x", "postgresql://ark:****@db/x"},
    {"postgresql://db/x?user=ark&password=s3cret&sslmode=disable",
     "postgresql://db/x?user=ark&password=****&sslmode=disable"},
    {"postgresql://db/x?password=s3cret", "postgresql://db/x?password=****"},
    {"postgresql://a:b@h1,h2/x?password=c", "postgresql://a:****@h1,h2/x?password=****"},
    {"postgresql://db/a@b", "postgresql://db/a@b"},  // an @ after the / is no user information
    {"POSTGRESQL://ark:s3cret@db/x", "POSTGRESQL://ark:****@db/x"},
    {"host=db dbname=arklist password=s3cret", "host=db dbname=arklist password=****"},
    {"password = 's3 cr\\'et' user=ark", "password = **** user=ark"},
    {"password=s3cret", "password=****"},
    {"host=db user=ark", "host=db user=ark"},
};

TEST(MaskPassword, HidesEveryPasswordAndKeepsTheRest) {
    for (const MaskCase& c : kMasks) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MaskPassword(c.in), c.out);
    }
}

}  // namespace
