// Runs arklist-cli as a program in a folder of the test's own: the common
// part of the command-line tests that need a real process.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "arklist/engine/search/search_tree_test_support.h"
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
                                    programDir + "/arklist-cli " + args + " >" + out + " 2>" + err +
                                    " </dev/null";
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

    // Makes a program folder of the test's own, with a copy of arklist-cli
    // and its libraries, from which Cli runs it from now on: its settings
    // file is then the test's to write. Gives the settings file's path.
    std::string OwnProgramFolder() {
        programDir = world.path() + "/program";
        fs::create_directories(programDir + "/windows");
        for (const fs::directory_entry& e : fs::directory_iterator(ARKLIST_BIN_DIR)) {
            const std::string name = e.path().filename().string();
            if (name == "arklist-cli" || name.starts_with("lib")) {
                fs::copy(e.path(), programDir + "/" + name, fs::copy_options::copy_symlinks);
            }
        }
        return programDir + "/Arklist.ini";
    }

    TempFolder world;
    std::string root, tmp;
    std::string programDir = ARKLIST_BIN_DIR;
};

}  // namespace cli_test
