// The real program records or traces a script, or says in one line why it does not.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the whole file; one that cannot be opened gives an empty string, the same as an empty
// file.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScriptRecording, RecordsOrSaysWhyNot) {
    // The process id keeps test runs that go on at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("sortvis-script-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of its statement, so the text is written out before
    // the program is started on the path returned.
    auto script = [&](const char* name, const char* text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    const std::string gnome = std::string(EXAMPLES_DIR) + "/gnome-sort.js";
    // On ascending data the two swaps turn 0, 1, 2 into 1, 0, 2 and then 1, 2, 0, which leaves
    // three values out of place after two steps.
    const std::string cycle =
        script("cycle.js", "function sort(a) {\n  a.swap(0, 1);\n  a.swap(1, 2);\n}\n");
    const std::string loop = script("loop.js", "function sort(a) {\n  for (;;) {}\n}\n");
    const std::string none = script("none.js", "function sorted(a) {}\n");
    const std::string broken = script("broken.js", "function sort(a) {\n  a.swap(0,\n}\n");
    const std::string gif = (dir / "r.gif").string();
    // Status 0 is a recording made, 1 a script stopped while it ran, and 2 a request or script
    // turned down before its sort began. Reversed data of size 8 has 8 * 7 / 2 = 28 pairs out of
    // order, and gnome sort mends one with each swap, hence the 28 steps.
    struct Case {
        std::string args;
        int status;
        std::string stderrStart;
    };
    const Case cases[] = {
        {"--script " + gnome + " --data reversed --size 8", 0,
         "recording gnome-sort.js: 28 steps\n"},
        {"--script " + cycle + " --data sorted --size 10", 0,
         "sortvis: cycle.js: not sorted: 3 values out of place\nrecording cycle.js: 2 steps\n"},
        {"--script " + loop + " --script-time 0.5", 1,
         "sortvis: loop.js:2:3: stopped: past the script time limit of 0.5 s\n"},
        {"--script " + none, 2, "sortvis: none.js: the script defines no function sort(a)\n"},
        {"--script " + broken, 2, "sortvis: broken.js:3: SyntaxError"},
        {"--script " + (dir / "missing.js").string(), 2,
         "sortvis: cannot read '" + (dir / "missing.js").string() + "': No such file"},
        {"--script " + gnome + " --algorithm quick", 2,
         "sortvis: --script does not go with --algorithm"},
        {"--script-time 3", 2, "sortvis: --script-time goes with --script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A recording left by the case before would otherwise satisfy the check that the file
        // exists.
        std::filesystem::remove(gif);
        // With these variables unset the program has to do its work without a display server,
        // whatever the environment the tests run in.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    std::string(PROGRAM) + "' --record " + gif + " " + c.args +
                                    " >/dev/null 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string err = ReadAll(dir / "err");
        EXPECT_EQ(err.rfind(c.stderrStart, 0), 0u) << err;
        EXPECT_EQ(std::filesystem::exists(gif), c.status == 0);
        // cycle.js succeeds with two lines on stderr, so a single line is asked of failures only.
        if (c.status != 0) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    std::filesystem::remove_all(dir);
}

// The trace of a script names it, lists its file's lines as its code, and gives each event the
// line of the call that made it; a script that does not sort is traced, and says so.
TEST(ScriptTrace, CodeIsTheScriptsLines) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sortvis-trace-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string gnome = std::string(EXAMPLES_DIR) + "/gnome-sort.js";
    const std::string out = (dir / "out").string(), err = (dir / "err").string();
    auto trace = [&](const std::string& args) {
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(PROGRAM) +
                                    "' --trace - " + args + " >'" + out + "' 2>'" + err + "'";
        // An end by anything but a normal exit becomes -1, which cannot pass for the expected 0.
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(trace("--script " + gnome + " --data reversed --size 8"), 0) << ReadAll(err);
    EXPECT_EQ(ReadAll(err), "");
    std::istringstream lines(ReadAll(out));
    std::string head;
    std::getline(lines, head);
    std::istringstream file(ReadAll(gnome));
    // The lines go in as they are, so the comparison holds only while the example has no quote,
    // backslash or tab, which JSON would escape.
    std::string code = "\"code\": [";
    for (std::string line; std::getline(file, line);)
        code += (code.back() == '[' ? "\"" : ", \"") + line + "\"";
    EXPECT_EQ(head.rfind("{\"sort\": \"gnome-sort.js\", \"data\": [7, 6, 5, 4, 3, 2, 1, 0], ", 0),
              0u)
        << head;
    EXPECT_NE(head.find(code + "], \"variables\": []}"), std::string::npos) << head;
    // In the example, a.less is called on line 6 and a.swap on line 9, whose step ends there.
    const std::pair<const char*, const char*> kinds[] = {
        {"{\"event\": \"compare\"", "\"line\": 6,"},
        {"{\"event\": \"swap\"", "\"line\": 9,"},
        {"{\"event\": \"step\"", "\"line\": 9,"}};
    int events = 0, swaps = 0;
    for (std::string line; std::getline(lines, line); ++events) {
        SCOPED_TRACE(line);
        const auto kind =
            std::ranges::find_if(kinds, [&](const auto& k) { return line.rfind(k.first, 0) == 0; });
        // An event of another kind, such as a write, fails the test here, before the iterator is
        // used.
        ASSERT_NE(kind, std::end(kinds));
        EXPECT_NE(line.find(kind->second), std::string::npos);
        swaps += kind == &kinds[1];
    }
    EXPECT_EQ(swaps, 28);
    // 28 swaps and the 28 steps they end make 56 events, so more than 56 means that comparisons
    // were traced too.
    EXPECT_GT(events, 2 * swaps);

    std::ofstream(dir / "cycle.js") << "function sort(a) {\n  a.swap(0, 1);\n  a.swap(1, 2);\n}\n";
    EXPECT_EQ(trace("--script " + (dir / "cycle.js").string() + " --data sorted --size 10"), 0);
    EXPECT_EQ(ReadAll(err), "sortvis: cycle.js: not sorted: 3 values out of place\n");
    std::filesystem::remove_all(dir);
}

} // namespace
