// The head of every written file: the two "$#" lines naming the writer and the
// time of writing, then the *KEYWORD line rebuilt from the deck's *KEYWORD
// entity with its options and number formats (never two LONG options), the
// second card of *KEYWORD_ID and *KEYWORD_JOBID, or the plain line of a file
// that had none.
#include <gtest/gtest.h>

#include <regex>

#include "schema/kinds.h"
#include "support/writer_golden_util.h"

namespace {

using goldentest::Body;
using goldentest::WriteByFile;
using goldentest::WriteMerged;

struct HeaderCase {
    const char* name;
    const char* deck;               // the lines after the *KEYWORD line, or the whole deck
    bool longFormat;                // written in long format
    bool i10;                       // wide ids asked for
    std::vector<std::string> head;  // the first lines after the two "$#" lines
};

TEST(WriterHeader, KeywordLineForTheSettingsThatChangeIt) {
    const HeaderCase cases[] = {
        {"options", "*KEYWORD MEMORY=20M NCPU=4\n", false, false, {"*KEYWORD MEMORY=20M NCPU=4", "*NODE"}},
        {"two memories",
         "*KEYWORD MEMORY=20M MEMORY2=8M NCPU=2\n",
         false,
         false,
         {"*KEYWORD MEMORY=20M MEMORY2=8M NCPU=2", "*NODE"}},
        {"bare memory number", "*KEYWORD 100\n", false, false, {"*KEYWORD MEMORY=100", "*NODE"}},
        {"long format", "*KEYWORD\n", true, false, {"*KEYWORD LONG=Y", "*NODE"}},
        {"wide ids", "*KEYWORD\n", false, true, {"*KEYWORD I10=Y LONG=S", "*NODE %"}},
        {"wide ids from the deck", "*KEYWORD I10=Y\n", false, false, {"*KEYWORD I10=Y LONG=S", "*NODE %"}},
        {"long format and wide ids", "*KEYWORD NCPU=8\n", true, true, {"*KEYWORD NCPU=8 LONG=Y I10=Y", "*NODE %"}},
        {"job name", "*KEYWORD_JOBID\nmy job name   \n", false, false, {"*KEYWORD_JOBID", "my job name", "*NODE"}},
        {"project card",
         "*KEYWORD_ID\nproject             42                  stage one\n",
         false,
         false,
         {"*KEYWORD_ID", "project             42                  stage one", "*NODE"}},
        {"no *KEYWORD", "", false, false, {"*KEYWORD   ", "*NODE"}},
        {"no *KEYWORD, long format", "", true, false, {"*KEYWORD    LONG=Y", "*NODE"}},
    };
    for (const HeaderCase& c : cases) {
        auto d = TestDeck::FromFiles({{"main.k", std::string(c.deck) + "*NODE\n       1\n*END\n"}});
        ASSERT_TRUE(d->Loaded()) << c.name;
        d->Model().SetSaveByLongFmt(c.longFormat ? 1 : 0);
        if (c.i10) d->Model().SetI10Fmt(1);
        const std::string out = d->File("out.k");
        ASSERT_EQ(WriteMerged(d->Model(), out), 1) << c.name;
        const std::vector<std::string> lines = modeltest::SplitLines(modeltest::ReadFile(out));
        ASSERT_GE(lines.size(), 2 + c.head.size()) << c.name;
        EXPECT_EQ(lines[0], "$# Harbex Keyword file created by OrvantaCarvelo(R) V1.0 (Beta) - 07May2020") << c.name;
        EXPECT_TRUE(
            std::regex_match(lines[1], std::regex(R"(\$# Created on [A-Z][a-z]{2}-\d{2}-\d{4} \(\d{2}:\d{2}:\d{2}\))")))
            << lines[1];
        const std::vector<std::string> head(lines.begin() + 2, lines.begin() + 2 + static_cast<long>(c.head.size()));
        EXPECT_EQ(head, c.head) << c.name;
        // The written deck reads back with the same formats.
        auto back = TestDeck::Empty();
        back->Load(out);
        ASSERT_TRUE(back->Loaded()) << c.name;
        EXPECT_EQ(back->Ids(kind::Node), (std::vector<long long>{1})) << c.name;
    }
}

struct ByFileCase {
    const char* name;
    int outType;
    bool longFormat;
    const char* mainLine;     // *KEYWORD line of the deck's file, "" for none
    const char* includeLine;  // *KEYWORD line of the include file, "" for none
};

TEST(WriterHeader, EachFileOfAWriteByInputFile) {
    const ByFileCase cases[] = {
        {"by input file", KWD_OUT_BYSUBSYSTEM, false, "*KEYWORD MEMORY=20M", "*KEYWORD  "},
        {"by input file, long format", KWD_OUT_BYSUBSYSTEM, true, "*KEYWORD MEMORY=20M LONG=Y", "*KEYWORD LONG=Y "},
        // Files only for the input files given a name: a file without *KEYWORD gets none.
        {"named files", KWD_OUT_SPECIALSUBSYS, false, "*KEYWORD MEMORY=20M", ""},
    };
    for (const ByFileCase& c : cases) {
        auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD MEMORY=20M\n*INCLUDE\nsub.k\n*NODE\n       1\n*END\n"},
                                      {"sub.k", "*NODE\n       2\n*END\n"}});
        ASSERT_TRUE(d->Loaded()) << c.name;
        d->Model().SetSaveByLongFmt(c.longFormat ? 1 : 0);
        KwdModel& m = d->Model();
        m.GetSubsystems()[0]->SetOutFn(d->File("o1.k").c_str());
        m.GetSubsystems()[1]->SetOutFn(d->File("o2.k").c_str());
        ASSERT_EQ(m.WriteModel(c.outType, nullptr, 0), 1) << c.name;
        for (int f = 0; f < 2; ++f) {
            const std::vector<std::string> lines = Body(d->File(f == 0 ? "o1.k" : "o2.k"));
            const std::string want = f == 0 ? c.mainLine : c.includeLine;
            ASSERT_FALSE(lines.empty());
            if (want.empty())
                EXPECT_EQ(lines[0].rfind("*KEYWORD", 0), std::string::npos)
                    << c.name << " file " << f << ": " << lines[0];
            else
                EXPECT_EQ(lines[0], want) << c.name << " file " << f;
        }
    }
}

TEST(WriterHeader, OneFileOfSeveralInputFilesHoldsEachKeywordLineOnce) {
    // Both files carry a *KEYWORD; written into one file, the deck's line heads it and
    // the include's line is not repeated.
    auto d = TestDeck::FromFiles({{"main.k", "*KEYWORD NCPU=2\n*INCLUDE\nsub.k\n*NODE\n       1\n*END\n"},
                                  {"sub.k", "*KEYWORD NCPU=3\n*NODE\n       2\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    m.GetSubsystems()[0]->SetOutFn(d->File("o.k").c_str());
    m.GetSubsystems()[1]->SetOutFn(d->File("o.k").c_str());
    ASSERT_EQ(m.WriteModel(3, nullptr, 0), 1);
    const std::vector<std::string> lines = Body(d->File("o.k"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "*KEYWORD NCPU=2");
    int keywordLines = 0;
    for (const std::string& l : lines) keywordLines += l.rfind("*KEYWORD", 0) == 0;
    EXPECT_EQ(keywordLines, 1);
}

TEST(WriterHeader, OneFileOfADeckWhoseIncludesHoldTheKeywordLines) {
    // The deck has no *KEYWORD; written to one file it takes the largest options of its
    // include files (memory compared as words).
    auto d = TestDeck::FromFiles({{"main.k", "*INCLUDE\na.k\nb.k\n*NODE\n       1\n*END\n"},
                                  {"a.k", "*KEYWORD MEMORY=800K NCPU=3\n*NODE\n       2\n*END\n"},
                                  {"b.k", "*KEYWORD MEMORY=20M MEMORY2=5M NCPU=2\n*NODE\n       3\n*END\n"}});
    ASSERT_TRUE(d->Loaded());
    ASSERT_EQ(WriteMerged(d->Model(), d->File("o.k")), 1);
    const std::vector<std::string> lines = Body(d->File("o.k"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "*KEYWORD MEMORY=20M MEMORY2=5M NCPU=3");
}

}  // namespace
