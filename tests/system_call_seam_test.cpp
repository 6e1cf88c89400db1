// The system-call seam of docs/architecture.md, read off the sources of the
// engine, the platform layer and the window: none of them reaches the file
// system but through Sys() (win16/system_calls.h), so that a test that
// installs failing calls sees every call. A failure names the file, the line
// and the call.
//
// What counts: the POSIX calls that take a path or act on a file's data or
// lock, C's and C++'s own file streams, the std::filesystem operations (its
// path arithmetic is text and passes), and Qt's file classes. Qt's path
// texts (QDir::cleanPath, QFile::encodeName, QDir::homePath, ...) touch no
// file and pass. The descriptor calls close, read and write are not judged:
// sockets and pipes use them too. Tests and test support are not judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders whose code must use the seam.
const char* const kJudged[] = {"arklist/engine/", "arklist/platform/", "arklist/window/"};

// A call the seam does not carry, where it stands and why.
struct Allowed {
    const char* file;
    const char* call;
    const char* why;
};

const Allowed kAllowed[] = {
    {"arklist/platform/signal_cleanup.cpp", "unlink",
     "runs inside a signal handler, where only async-signal-safe calls may be made and no "
     "object a test installed may be trusted"},
};

// The calls, as a regular expression of each kind.
const std::regex kPosixCall(
    R"((?:^|[^\w:.>])(?:::)?(open|openat|creat|mkdir|mkdirat|rmdir|stat|lstat|fstat|fstatat|statx|)"
    R"(rename|renameat|unlink|unlinkat|remove|flock|chmod|fchmod|chown|access|faccessat|realpath|)"
    R"(opendir|readdir|closedir|mkstemp|mkdtemp|truncate|ftruncate|readlink|symlink|link|chdir|)"
    R"(getcwd|pread|pwrite|fsync|fdatasync|fopen|freopen|copy_file_range)\s*\()");
const std::regex kStream(R"(std::(?:i|o)?fstream\b|std::filebuf\b)");
const std::regex kFilesystem(R"((?:std::filesystem|\bfs)::(?!path\b)([a-z_]+))");
const std::regex kQtFile(
    R"(\b(QFile|QDir|QFileInfo|QSaveFile|QTemporaryFile|QTemporaryDir|QDirIterator|QLockFile|)"
    R"(QStorageInfo)\b(?!::(cleanPath|encodeName|decodeName|homePath|isAbsolutePath|separator|)"
    R"(toNativeSeparators|fromNativeSeparators)\b))");

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool IsTest(std::string_view path) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return EndsWith(name, "_test.cpp") || EndsWith(name, "_testing.cpp") ||
           EndsWith(name, "_testing.h") || name == "testing_support.h" ||
           name.find("_test_") != std::string_view::npos;
}

// `line` without its comment and the texts of its string and character
// literals; `inComment` carries a block comment over the lines.
std::string CodeOf(const std::string& line, bool& inComment) {
    std::string code;
    for (size_t i = 0; i < line.size(); ++i) {
        if (inComment) {
            if (line.compare(i, 2, "*/") == 0) {
                inComment = false;
                ++i;
            }
            continue;
        }
        if (line.compare(i, 2, "//") == 0) break;
        if (line.compare(i, 2, "/*") == 0) {
            inComment = true;
            ++i;
            continue;
        }
        if (line[i] == '"' || line[i] == '\'') {
            const char quote = line[i];
            code += quote;
            for (++i; i < line.size() && line[i] != quote; ++i) {
                if (line[i] == '\\') ++i;
            }
            code += quote;
            continue;
        }
        code += line[i];
    }
    return code;
}

struct Call {
    std::string name;
    int line;
};

// The file-system calls of a source that bypass the seam.
std::vector<Call> CallsOutsideTheSeam(std::istream& in) {
    std::vector<Call> calls;
    std::string text;
    bool inComment = false;
    for (int line = 1; std::getline(in, text); ++line) {
        const std::string code = CodeOf(text, inComment);
        if (code.find("#include") != std::string::npos) continue;
        for (const std::regex* kind : {&kPosixCall, &kStream, &kFilesystem, &kQtFile}) {
            for (auto it = std::sregex_iterator(code.begin(), code.end(), *kind);
                 it != std::sregex_iterator(); ++it) {
                const std::smatch& m = *it;
                calls.push_back({m.size() > 1 && m[1].matched ? m[1].str() : m[0].str(), line});
            }
        }
    }
    return calls;
}

bool IsAllowed(std::string_view path, const std::string& call) {
    return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                       [&](const Allowed& a) { return path == a.file && call == a.call; });
}

const fs::path kRoot = ARKLIST_SOURCE_DIR;

TEST(SystemCallSeamTest, TheEnginePlatformAndWindowReachFilesOnlyThroughTheSeam) {
    size_t judged = 0;
    for (const char* folder : kJudged) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string path = fs::relative(entry.path(), kRoot).generic_string();
            if (IsTest(path)) continue;
            ++judged;
            std::ifstream in(entry.path());
            for (const Call& call : CallsOutsideTheSeam(in)) {
                if (IsAllowed(path, call.name)) continue;
                ADD_FAILURE_AT(entry.path().c_str(), call.line)
                    << path << ":" << call.line << ": " << call.name
                    << " bypasses Sys() (win16/system_calls.h)";
            }
        }
    }
    EXPECT_GT(judged, 100u);
}

TEST(SystemCallSeamTest, EveryAllowedCallIsStillMade) {
    for (const Allowed& a : kAllowed) {
        std::ifstream in(kRoot / a.file);
        ASSERT_TRUE(in.good()) << a.file;
        const std::vector<Call> calls = CallsOutsideTheSeam(in);
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [&](const Call& c) { return c.name == a.call; }))
            << a.file << " no longer calls " << a.call << ": its allowance can go";
    }
}

// What the reading finds and what it passes, case by case.
TEST(SystemCallSeamTest, FindsTheCallsAndPassesTheirLookAlikes) {
    struct Case {
        const char* code;
        const char* call;  // nullptr: none found
    };
    const Case kCases[] = {
        {"if (::mkdir(dir.c_str(), 0700) != 0)", "mkdir"},
        {"const int fd = ::open(path, O_RDONLY);", "open"},
        {"do locked = ::flock(fd, LOCK_EX);", "flock"},
        {"FILE* f = fopen(path, \"r\");", "fopen"},
        {"std::ofstream out(path);", "std::ofstream"},
        {"const auto p = std::filesystem::weakly_canonical(path, ec);", "weakly_canonical"},
        {"QFile file(path);", "QFile"},
        {"QDir(dir).mkpath(\".\");", "QDir"},
        {"if (Sys().Open(path, flags, 0) < 0)", nullptr},
        {"file.open(QIODevice::ReadOnly);", nullptr},
        {"list.erase(std::remove(list.begin(), list.end(), x), list.end());", nullptr},
        {"struct stat st {};", nullptr},
        {"std::filesystem::path(path).lexically_normal()", nullptr},
        {"QFile::encodeName(QDir::cleanPath(data))", nullptr},
        {"// ::unlink(path) in a comment", nullptr},
        {"Say(\"open(\");", nullptr},
    };
    for (const Case& c : kCases) {
        std::istringstream in(c.code);
        const std::vector<Call> calls = CallsOutsideTheSeam(in);
        if (c.call == nullptr) {
            EXPECT_TRUE(calls.empty()) << c.code << ": " << calls.front().name;
        } else {
            ASSERT_EQ(calls.size(), 1u) << c.code;
            EXPECT_EQ(calls[0].name, c.call) << c.code;
        }
    }
}

}  // namespace
