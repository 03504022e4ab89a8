// Script programs under tests/data/interp: each NAME.cv runs through the read-eval loop in a
// fresh table; NAME.expected holds "status N" and the exact output, each piece tagged with the
// stream it was meant for.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "interp/lang.h"
#include "interp/symbols.h"
#include "support/interp_test_util.h"

namespace interp_test {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string RunScript(const std::string& text, int* status) {
    InitSymbolManagerList();
    ExecuteWithRadians(0);
    SetExecUserErrno(0);
    CaptureOutput capture;
    SymbolTable* t = CreateSymbolTable("script");
    t->parent = GlobalSymbolTable();
    *status = ReadCodeFromStream(t, StreamFromData(text.c_str()));
    FreeSymbolTable(t);
    return Captured();
}

std::vector<std::string> Scripts() {
    std::vector<std::string> names;
    std::string dir = std::string(CARVELO_TEST_DATA) + "/interp";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 3 && n.compare(n.size() - 3, 3, ".cv") == 0) names.push_back(n.substr(0, n.size() - 3));
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(InterpScript, ProgramsGiveTheirExpectedOutput) {
    std::vector<std::string> names = Scripts();
    ASSERT_FALSE(names.empty());
    std::string dir = std::string(CARVELO_TEST_DATA) + "/interp/";
    for (const std::string& name : names) {
        std::string script = ReadFile(dir + name + ".cv");
        std::string expected = ReadFile(dir + name + ".expected");
        int status = 0;
        std::string out = RunScript(script, &status);
        EXPECT_EQ("status " + std::to_string(status) + "\n" + out, expected) << name;
    }
}

// "#include" reads another file in the middle of the text; a missing one is reported and the
// text goes on.
TEST(InterpScript, IncludeFiles) {
    std::string path = testing::TempDir() + "interp_included.cv";
    {
        std::ofstream out(path);
        out << "int fromfile = 41;\n";
    }
    std::string script =
        "#include \"" + path + "\"\nprint(fromfile + 1, \"\\n\");\n#include \"/no/such/file.cv\"\nprint(\"on\\n\");\n";
    int status = 0;
    std::string out = RunScript(script, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(out, "[out]42\n[err] *** Error cannot open include file: \"/no/such/file.cv\"\n[out]on\n");
    remove(path.c_str());
}

// After abort() the next run through an entry point starts clean, with no host scope around
// it: a stream read as well as a direct call of a script function.
TEST(InterpScript, NextEntryAfterAbortStartsClean) {
    InitSymbolManagerList();
    ExecuteWithRadians(0);
    CaptureOutput capture;
    SymbolTable* t = CreateSymbolTable("after_abort");
    t->parent = GlobalSymbolTable();
    const char* stop = "abort(\"stopped\");\n";
    EXPECT_EQ(ReadCodeFromStream(t, StreamFromData("define: int twice(int n)\n{\n  return 2 * n;\n}\n")), -1);
    EXPECT_EQ(ReadCodeFromStream(t, StreamFromData(stop)), -12);
    EXPECT_NE(ExecUserErrno(), 0);
    Captured().clear();
    EXPECT_EQ(ReadCodeFromStream(t, StreamFromData("print(twice(4), \"\\n\");\n")), -1);
    EXPECT_EQ(Captured(), "[out]8\n");

    _Symbol* f = FindSymbol(t, "twice", 1);
    ASSERT_NE(f, nullptr);
    Value8 args[1];
    args[0].i = 21;
    EXPECT_EQ(ReadCodeFromStream(t, StreamFromData(stop)), -12);
    EXPECT_EQ(ICallFunction(SymbolFrame(f), args), 42);
    EXPECT_EQ(ExecUserErrno(), 0);

    // Inside a run an abort() in a called function still stops the caller.
    Captured().clear();
    EXPECT_EQ(ReadCodeFromStream(t, StreamFromData("define: int halt(int n)\n{\n  abort(\"inner\");\n  return n;\n}\n"
                                                   "print(halt(1), \"\\n\");\nprint(\"not reached\\n\");\n")),
              -12);
    EXPECT_EQ(Captured().find("not reached"), std::string::npos);
    FreeSymbolTable(t);
}

}  // namespace
}  // namespace interp_test
