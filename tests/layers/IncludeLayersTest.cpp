// Each layer of the tree includes only the layers below it:
//   platform/   platform/ only
//   core/       platform/
//   widgets/    core/, platform/
//   cards/      widgets/, core/, platform/
//   screens/X/  cards/, widgets/, core/, platform/ (never another screens/ folder)
//   app/        everything
// The check reads every #include of those folders and names the file and line
// of each one that reaches a layer its folder may not use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Violation {
    std::string file; // relative to the root, with '/'
    int line = 0;
    std::string included;
    std::string toString() const { return file + ":" + std::to_string(line) + ": includes \"" + included + "\""; }
};

const std::vector<std::string> kCheckedRoots = {"platform", "core", "widgets", "cards", "screens", "app"};

// The layer a path (relative to the root) belongs to: "platform", "core",
// "widgets", "cards", "screens/X", "app", or its first folder for anything
// outside the table ("tools", "tests", "screens" itself ...).
std::string layerOf(const std::string& path) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    if (first == "screens" && slash != std::string::npos) {
        size_t next = path.find('/', slash + 1);
        if (next != std::string::npos)
            return path.substr(0, next);
    }
    return first;
}

bool mayInclude(const std::string& from, const std::string& to) {
    if (from == "app" || from == to)
        return true;
    static const std::map<std::string, std::set<std::string>> below = {
        {"platform", {}},
        {"core", {"platform"}},
        {"widgets", {"core", "platform"}},
        {"cards", {"widgets", "core", "platform"}},
        {"screens/", {"cards", "widgets", "core", "platform"}},
    };
    std::string key = from.rfind("screens/", 0) == 0 ? "screens/" : from;
    auto it = below.find(key);
    // A file outside the table (directly in screens/) may use only its own folder.
    return it != below.end() && it->second.count(to) > 0;
}

bool isSource(const fs::path& p) {
    static const std::set<std::string> exts = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    return exts.count(p.extension().string()) > 0;
}

std::string generic(const fs::path& p) { return p.lexically_normal().generic_string(); }

// The path an include names, relative to the root, or "" for a header from
// outside the tree (the standard library, a package).
std::string resolve(const fs::path& root, const fs::path& includer, const std::string& name, bool quoted) {
    std::string first = name.substr(0, name.find('/'));
    static const std::set<std::string> treeFolders = {"platform", "core",  "widgets", "cards", "screens",
                                                      "app",      "tools", "tests",   "bench", "fuzz"};
    if (treeFolders.count(first))
        return generic(fs::path(name));
    if (!quoted)
        return {};
    // "Name.h" or "../x/Name.h": relative to the including file.
    fs::path beside = (includer.parent_path() / name).lexically_normal();
    if (!fs::exists(root / beside))
        return {};
    std::string rel = generic(beside);
    if (rel.rfind("..", 0) == 0)
        return "(outside the tree)/" + name;
    return rel;
}

std::vector<Violation> checkLayers(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Violation> out;
    for (const auto& top : kCheckedRoots) {
        if (!fs::is_directory(root / top))
            continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && isSource(entry.path()))
                files.push_back(fs::relative(entry.path(), root));
        std::sort(files.begin(), files.end());
        for (const auto& rel : files) {
            std::string from = layerOf(generic(rel));
            std::ifstream in(root / rel);
            std::string text;
            int lineNo = 0;
            while (std::getline(in, text)) {
                ++lineNo;
                std::smatch m;
                if (!std::regex_search(text, m, include))
                    continue;
                std::string target = resolve(root, rel, m[2], m[1] == "\"");
                if (target.empty() || mayInclude(from, layerOf(target)))
                    continue;
                out.push_back({generic(rel), lineNo, m[2]});
            }
        }
    }
    return out;
}

std::string listed(const std::vector<Violation>& vs) {
    std::string s;
    for (const auto& v : vs)
        s += v.toString() + "\n";
    return s;
}

// A small tree written to a temporary directory.
class IncludeLayersTree : public ::testing::Test {
protected:
    void SetUp() override {
        // Unique per process: other checkouts may run this test at the same time.
        root = fs::temp_directory_path() / ("tavrin-layers-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    fs::path root;
};

} // namespace

TEST(IncludeLayers, TheTreeKeepsToTheTable) {
    std::vector<Violation> found = checkLayers(TAVRIN_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << "includes that break the layer table:\n" << listed(found);
}

TEST_F(IncludeLayersTree, EveryLayerMayUseTheLayersBelowIt) {
    write("platform/display/Node.h", "#pragma once\n#include \"platform/loop/Loop.h\"\n#include <vector>\n");
    write("platform/loop/Loop.h", "#pragma once\n");
    write("core/Globals.h", "#include \"platform/display/Node.h\"\n#include <nlohmann/json.hpp>\n");
    write("widgets/HeadlineBox.cpp", "#include \"widgets/HeadlineBox.h\"\n#include \"core/Globals.h\"\n");
    write("widgets/HeadlineBox.h", "#pragma once\n#include \"HeadlineBox.h\"\n");
    write("cards/NewsBox.cpp", "#include \"widgets/HeadlineBox.h\"\n#include \"core/Globals.h\"\n");
    write("screens/home/Scene1.cpp",
          "#include \"screens/home/Scene1.h\"\n#include \"cards/NewsBox.h\"\n#include \"platform/loop/Loop.h\"\n");
    write("app/main.cpp", "#include \"screens/home/Scene1.h\"\n#include \"screens/topics/Scene3.h\"\n"
                          "#include \"tools/sample-backend/Backend.h\"\n");
    // Text that is not an include directive.
    write("core/Notes.cpp", "// #include \"screens/home/Scene1.h\" is what we avoid\n"
                            "const char* s = \"#include \\\"widgets/X.h\\\"\";\n");
    EXPECT_EQ(listed(checkLayers(root)), "");
}

TEST_F(IncludeLayersTree, AnIncludeUpwardsOrSidewaysIsNamedWithItsFileAndLine) {
    write("platform/display/Node.cpp", "#include \"platform/display/Node.h\"\n\n#include \"core/Globals.h\"\n");
    write("platform/net/Http.cpp", "#include <core/Settings.h>\n");
    write("platform/fs/Files.cpp", "#include \"tools/sample-backend/Backend.h\"\n");
    write("core/Startup.cpp", "#include \"core/Startup.h\"\n#include \"widgets/MessageBar.h\"\n");
    write("core/Hooks.h", "#pragma once\n  #  include \"screens/home/Scene1.h\"\n");
    write("widgets/Box.cpp", "#include \"cards/NewsBox.h\"\n");
    write("cards/Tab.cpp", "#include \"screens/home/Scene1.h\"\n");
    write("screens/home/Scene1.cpp", "#include \"screens/home/Scene1.h\"\n#include \"screens/article/Scene2.h\"\n");
    // A relative include is judged by the file it reaches.
    write("core/Local.h", "#pragma once\n");
    write("platform/text/Utf8.cpp", "#include \"../../core/Local.h\"\n");

    std::vector<Violation> found = checkLayers(root);
    EXPECT_EQ(listed(found), "platform/display/Node.cpp:3: includes \"core/Globals.h\"\n"
                             "platform/fs/Files.cpp:1: includes \"tools/sample-backend/Backend.h\"\n"
                             "platform/net/Http.cpp:1: includes \"core/Settings.h\"\n"
                             "platform/text/Utf8.cpp:1: includes \"../../core/Local.h\"\n"
                             "core/Hooks.h:2: includes \"screens/home/Scene1.h\"\n"
                             "core/Startup.cpp:2: includes \"widgets/MessageBar.h\"\n"
                             "widgets/Box.cpp:1: includes \"cards/NewsBox.h\"\n"
                             "cards/Tab.cpp:1: includes \"screens/home/Scene1.h\"\n"
                             "screens/home/Scene1.cpp:2: includes \"screens/article/Scene2.h\"\n");
}

TEST_F(IncludeLayersTree, APlantedViolationInACopyOfTheRealTreeIsCaught) {
    // The real tree's platform and core folders with one bad line added: the
    // check over real files finds exactly that line.
    for (const char* top : {"platform", "core"}) {
        fs::path from = fs::path(TAVRIN_SOURCE_DIR) / top;
        if (fs::is_directory(from))
            fs::copy(from, root / top, fs::copy_options::recursive);
    }
    ASSERT_TRUE(fs::exists(root / "platform/display/Node.h"));
    ASSERT_EQ(listed(checkLayers(root)), ""); {
        std::ofstream out(root / "platform/display/Node.h", std::ios::app);
        out << "#include \"core/Globals.h\"\n";
    }
    std::ifstream in(root / "platform/display/Node.h");
    int lines = 0;
    for (std::string s; std::getline(in, s);)
        ++lines;
    EXPECT_EQ(listed(checkLayers(root)),
              "platform/display/Node.h:" + std::to_string(lines) + ": includes \"core/Globals.h\"\n");
}
