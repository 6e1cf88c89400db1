// The files that --db and -o name, as every command that takes them checks
// them before it opens anything: a database or an output file is only ever
// a regular file.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "arklist/cli/cli.h"
#include "arklist/cli/cli_run_test_support.h"

namespace {

using cli_test::CliRun;
using namespace search_test;

class OutputTargetTest : public cli_test::CliRunTest {
  protected:
    // A socket file bound at `path`; its descriptor is closed at the end.
    void Socket(const std::string& path) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
    }
    int socket_ = -1;
};

// A FIFO nobody reads, a socket and a device, by name and through a link:
// each command says what the name is and ends at once, with the file left
// as it was. (The device is made here, a copy of /dev/null's numbers, so
// that nothing outside the test's folder is at stake.)
TEST_F(OutputTargetTest, AFifoASocketOrADeviceIsNeverOpenedAsADatabaseOrOutput) {
    WriteFile(root + "/one.zip", FixtureBytes("infozip.zip"));
    const std::string ark = world.path() + "/x.ARK", w = world.path();
    ASSERT_EQ(Cli("search --start " + root + " -o " + ark).status, 0);
    ASSERT_EQ(::mkfifo((w + "/fifo.ARK").c_str(), 0600), 0);
    Socket(w + "/socket.ARK");
    const bool device = ::mknod((w + "/device.ARK").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    fs::create_symlink(w + "/fifo.ARK", w + "/link.ARK");
    const struct {
        const char* name;
        const char* is;
    } targets[] = {
        {"fifo.ARK", "a FIFO"},
        {"socket.ARK", "a socket"},
        {"device.ARK", "a device"},
        {"link.ARK", "a FIFO"},
    };
    const std::string commands[] = {
        "find x --db TARGET",
        "export --format sqlite -o TARGET " + ark,
        "export --format sqlite --db TARGET " + ark,
        "export --format csv -o TARGET " + ark,
        "export --format jsonl -o TARGET " + ark,
        "search --start " + root + " -o TARGET",
    };
    for (const auto& t : targets) {
        if (std::string(t.is) == "a device" && !device) {
            std::printf("skipped: %s: mknod needs root\n", t.name);
            continue;
        }
        const std::string target = w + "/" + t.name;
        const fs::file_type type = fs::symlink_status(target).type();
        for (std::string args : commands) {
            args.replace(args.find("TARGET"), 6, target);
            SCOPED_TRACE(args);
            // Where the check is missing, the open would wait for a reader.
            const CliRun r = Cli(args, "", "timeout 10");
            EXPECT_EQ(r.status, cli::EXIT_REPORTED);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "arklist-cli: " + target + ": " + t.is + ", not a regular file\n");
            EXPECT_EQ(fs::symlink_status(target).type(), type);
            EXPECT_TRUE(fs::is_empty(tmp));
        }
    }
}

// SQLite reads a name that begins with "file:" as a URI, whose path no
// check of the name has seen: such a name is a file name as any other, so
// that a FIFO behind it is never opened and no query part changes the open.
TEST_F(OutputTargetTest, ADatabaseNamedAsAnSqliteUriIsAPlainFileName) {
    WriteFile(root + "/one.zip", FixtureBytes("infozip.zip"));
    const std::string ark = world.path() + "/x.ARK", fifo = world.path() + "/fifo.db";
    ASSERT_EQ(Cli("search --start " + root + " -o " + ark).status, 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string commands[] = {
        "find x --db TARGET",
        "export --format sqlite -o TARGET " + ark,
        "export --format sqlite --db TARGET " + ark,
    };
    for (const std::string& target : {"file:" + fifo, "file:" + fifo + "?mode=ro"}) {
        for (std::string args : commands) {
            args.replace(args.find("TARGET"), 6, "'" + target + "'");
            SCOPED_TRACE(args);
            const CliRun r = Cli(args, "", "timeout 10");
            EXPECT_EQ(r.status, cli::EXIT_REPORTED);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("cannot be opened"), std::string::npos) << r.err;
            EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
        }
    }
}

}  // namespace
