// Limits of a load that hostile or broken decks would otherwise run into: include nesting (a
// deeper include is refused and logged, the reading goes on, the stack is never at risk), the
// number of include files one load reads, and parameter tables far larger than decks need.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "schema/kinds.h"
#include "support/include_test_util.h"

namespace {

constexpr int kNode = kind::Node;

std::string Num(const char* format, long long v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string ChainName(int i) { return i == 0 ? "main.k" : Num("f%04lld.k", i); }

// A chain of `files` files, each with node i+1 before and node 10000+i+1 after its include.
std::map<std::string, std::string> Chain(int files) {
    std::map<std::string, std::string> out;
    for (int i = 0; i < files; ++i) {
        std::string text = "*KEYWORD\n*NODE\n" + Num("%8lld", i + 1) + "\n";
        if (i + 1 < files) text += "*INCLUDE\n" + ChainName(i + 1) + "\n";
        text += "*NODE\n" + Num("%8lld", 10000 + i + 1) + "\n*END\n";
        out[ChainName(i)] = text;
    }
    return out;
}

TEST(IncludeLimits, NestingDeeperThanTheLimitIsRefusedAndTheLoadGoesOn) {
    const int depth = KwdModel::kMaxIncludeDepth;
    auto d = TestDeck::FromFiles(Chain(depth + 5));
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(static_cast<int>(d->Files().size()), depth);
    // The last file read still reads what follows its refused include; nothing below it is read.
    const std::vector<long long> ids = d->Ids(kNode);
    EXPECT_EQ(ids.size(), 2u * depth);
    EXPECT_EQ(*std::max_element(ids.begin(), ids.end()), 10000 + depth);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), depth + 1), 0);
    EXPECT_EQ(d->CountContaining("Include nesting deeper than 100 files refused: " + d->File(ChainName(depth))), 1)
        << d->Log();
    EXPECT_EQ(d->CountContaining("Include nesting deeper than"), 1);
}

// Thousands of nested includes once ended the host process through the stack: a thread with a
// small stack loads a 1,000-deep chain to its limit.
TEST(IncludeLimits, DeepChainLoadsInAThreadWithASmallStack) {
    auto d = TestDeck::Empty();
    d->Write(Chain(1000));
    struct Job {
        TestDeck* deck;
        bool loaded = false;
    } job{d.get()};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t t;
    ASSERT_EQ(pthread_create(
                  &t, &attr,
                  [](void* p) -> void* {
                      Job* j = static_cast<Job*>(p);
                      j->deck->Load(j->deck->File("main.k"));
                      j->loaded = j->deck->Loaded();
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_TRUE(job.loaded);
    EXPECT_EQ(static_cast<int>(d->Files().size()), KwdModel::kMaxIncludeDepth);
}

// Each level includes the next one twice: 2^14 - 2 include reads without the cap.
TEST(IncludeLimits, OneLoadReadsAtMostTheCapOfIncludeFiles) {
    std::map<std::string, std::string> files;
    const int levels = 14;
    for (int i = 0; i < levels; ++i) {
        std::string text = "*KEYWORD\n";
        if (i + 1 < levels) text += "*INCLUDE\n" + ChainName(i + 1) + "\n" + ChainName(i + 1) + "\n";
        files[ChainName(i)] = text + "*END\n";
    }
    auto d = TestDeck::FromFiles(files);
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(static_cast<long long>(d->Files().size()), 1 + KwdModel::kMaxIncludeReads);
    EXPECT_EQ(d->CountContaining("More than 10000 include files in one load, refused: "), 1)
        << d->Log().substr(0, 2000);
    // The files read name 10,001 more includes after the cap (each level-13 file names none): one
    // line counts them all.
    EXPECT_EQ(d->CountContaining("include files not read: one load reads at most 10000"), 1);
    // The cap is per load: the next load reads its includes again.
    d->Write({{"main.k", "*KEYWORD\n*INCLUDE\nx.k\n*END\n"}, {"x.k", "*KEYWORD\n*NODE\n       7\n*END\n"}});
    d->Load(d->File("main.k"));
    ASSERT_TRUE(d->Loaded());
    EXPECT_EQ(d->Ids(kNode), (std::vector<long long>{7}));
}

// Registration of many names at once: written in descending order, with duplicates and
// expressions that use names of the same block, they all come out as the deck text says.
TEST(IncludeLimits, ManyParametersLoadCorrectly) {
    const int n = 20000;
    std::string deck = "*KEYWORD\n*PARAMETER\n";
    for (int i = n - 1; i >= 0; --i) deck += "R" + Num("q%06lld  ", i) + Num("%10lld", i) + "\n";
    deck += "*PARAMETER\nRq000005  99.0\nRnew      1.5\n";  // q000005 again: the first one is used
    deck += "*PARAMETER_EXPRESSION\nRsum      q000001+q019999+zz\nRzz       q000002*2\n";
    deck += "*PARAMETER_LOCAL\nRq000007  -7.0\n";
    deck += "*NODE\n       1        &q012345            &new            &sum\n*END\n";
    auto d = TestDeck::FromFiles({{"main.k", deck}});
    ASSERT_TRUE(d->Loaded());
    KwdModel& m = d->Model();
    EXPECT_EQ(m.GetParaCount(), n + 3);  // the names, new, sum, zz
    EXPECT_EQ(m.GetLocalParaCount(), 1);
    // Sorted by name after the load.
    const auto& global = m.GetGlobalParams();
    for (size_t i = 1; i < global.size(); ++i) ASSERT_LT(std::string(global[i - 1].name), global[i].name) << i;
    auto value = [&](const char* name, bool local) {
        int pos = -1;
        EXPECT_TRUE(m.SearchParaWithName(name, local, &pos)) << name;
        return pos < 0 ? -1.0 : kwdpara::RealValue((local ? m.GetLocalParams() : m.GetGlobalParams())[pos]);
    };
    for (int i : {0, 1, 4999, 12345, n - 1}) EXPECT_EQ(value(Num("q%06lld", i).c_str(), false), i) << i;
    EXPECT_EQ(value("q000005", false), 5.0);
    EXPECT_EQ(value("new", false), 1.5);
    EXPECT_EQ(value("zz", false), 4.0);
    EXPECT_EQ(value("sum", false), 1.0 + 19999.0 + 4.0);
    EXPECT_EQ(value("q000007", true), -7.0);
    EXPECT_EQ(d->CountContaining("Duplicate parameter: \"q000005\", the first one is used."), 1);
    const std::vector<long long> node = d->Current(kNode, 1);
    ASSERT_GE(node.size(), 5u);
    EXPECT_EQ(readertest::Real(node[2]), 12345.0);
    EXPECT_EQ(readertest::Real(node[3]), 1.5);
    EXPECT_EQ(readertest::Real(node[4]), 1.0 + 19999.0 + 4.0);
}

}  // namespace
