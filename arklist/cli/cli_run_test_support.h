// Runs arklist-cli as a program in a folder of the test's own: the common
// part of the command-line tests that need a real process.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "arklist/engine/search_tree_test_support.h"
#include "arklist/platform/testing_support.h"

namespace cli_test {

using namespace search_test;

struct CliRun {
    int status;
    std::string out, err;
};

class CliRunTest : public testing::Test {
  protected:
    void SetUp() override {
        root = world.path() + "/tree";
        tmp = world.path() + "/tmp";
        fs::create_directories(root);
        fs::create_directories(tmp);
    }

    // Runs arklist-cli with `args` (paths without blanks), TMPDIR in the
    // test's folder, standard output and error into files; `environment`
    // holds further NAME=value words, `wrapper` a command that runs it.
    CliRun Cli(const std::string& args, const std::string& environment = "",
               const std::string& wrapper = "") {
        const std::string out = world.path() + "/stdout", err = world.path() + "/stderr";
        const std::string command = environment + " TMPDIR=" + tmp + " " + wrapper + " " +
                                    ARKLIST_BIN_DIR + "/arklist-cli " + args + " >" + out + " 2>" +
                                    err + " </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
            lines.push_back(text.substr(start, nl - start));
        }
        return lines;
    }

    TempFolder world;
    std::string root, tmp;
};

}  // namespace cli_test
