// Input streams: statements cut at semicolons outside quotes and brackets, classified by their
// leading keyword; comments, continuations and the end-of-input states.
#include <string>
#include <utility>
#include <vector>

#include "interp/stream.h"
#include "support/interp_test_util.h"

namespace interp_test {
namespace {

using Statements = std::vector<std::pair<int, std::string>>;

// Every statement of a text with its class, and the final state.
Statements ReadAll(const char* text, int* finalState = nullptr, InputStream** keep = nullptr) {
    // Each successful read returns 0 and leaves one statement and its class on the stream. The
    // statement must be flushed before the next read. The loop ends at the first non-zero read,
    // and the stream's state then says why.
    InputStream* s = StreamFromData(text);
    Statements out;
    while (ReadStatementFromStream(s) == 0) {
        out.push_back({s->cls, s->statement});
        FlushStatement(s);
    }
    if (finalState != nullptr) *finalState = s->state;
    // Passing keep hands the stream to the caller so it can inspect substate or print errors. The
    // caller must then destroy the stream itself.
    if (keep != nullptr)
        *keep = s;
    else
        DestroyInputStream(s);
    return out;
}

TEST(InterpStream, StatementsAndClasses) {
    Statements r = ReadAll("a = 1; b = 2;");
    // The ending semicolon is not part of the statement text.
    EXPECT_EQ(r, (Statements{{ST_STATEMENT, "a = 1"}, {ST_STATEMENT, "b = 2"}}));

    r = ReadAll("for(i=0;i<3;i=i+1) x = x + i;");
    // The semicolons inside the for header's parentheses do not split it. The header ends at its
    // closing parenthesis, and the body becomes a separate statement.
    EXPECT_EQ(r, (Statements{{ST_FOR, "for(i=0;i<3;i=i+1)"}, {ST_STATEMENT, "x = x + i"}}));

    r = ReadAll("if (x > 1) y = 2;");
    EXPECT_EQ(r, (Statements{{ST_IF, "if (x > 1)"}, {ST_STATEMENT, "y = 2"}}));

    r = ReadAll("else if (a) b;\nelse b;\nwhile (k) k = k - 1;");
    // "else if" has its own class. A bare else keeps the blank that follows it.
    EXPECT_EQ(r, (Statements{{ST_ELSE_IF, "else if (a)"},
                             {ST_STATEMENT, "b"},
                             {ST_ELSE, "else "},
                             {ST_STATEMENT, "b"},
                             {ST_WHILE, "while (k)"},
                             {ST_STATEMENT, "k = k - 1"}}));

    r = ReadAll("endif;\nendifx = 1;\n;\n{ }\n");
    // "endif;" yields the keyword and then an empty statement for its semicolon, while "endifx" is
    // an ordinary statement. Each brace is a statement of its own.
    EXPECT_EQ(r, (Statements{{ST_ENDIF, "endif"},
                             {ST_EMPTY, ""},
                             {ST_STATEMENT, "endifx = 1"},
                             {ST_EMPTY, ""},
                             {ST_OPEN_BRACE, "{"},
                             {ST_CLOSE_BRACE, "}"}}));

    r = ReadAll("define: float g(float x) { return x; }");
    ASSERT_GE(r.size(), 2u);
    // The define header is cut just before the brace and keeps its trailing blank. The size is
    // checked first so indexing r[1] cannot run past the end.
    EXPECT_EQ(r[0], (std::pair<int, std::string>{ST_DEFINE, "define: float g(float x) "}));
    EXPECT_EQ(r[1], (std::pair<int, std::string>{ST_OPEN_BRACE, "{"}));

    // Semicolons inside quotes, parentheses, brackets and braces do not end a statement.
    r = ReadAll("s = \"a;b\"; t = f(1;2); u = v[1;2]; w = {1;2};");
    EXPECT_EQ(r, (Statements{{ST_STATEMENT, "s = \"a;b\""},
                             {ST_STATEMENT, "t = f(1;2)"},
                             {ST_STATEMENT, "u = v[1;2]"},
                             {ST_STATEMENT, "w = {1;2}"}}));

    // An identifier that starts like a keyword is a plain statement.
    r = ReadAll("elsewhere = 1; iffy = 2;");
    EXPECT_EQ(r, (Statements{{ST_STATEMENT, "elsewhere = 1"}, {ST_STATEMENT, "iffy = 2"}}));
}

TEST(InterpStream, ReturnGetsParentheses) {
    // A return with an expression gets the expression wrapped in parentheses. An already
    // parenthesized form is kept as written, a bare return is unchanged, and "returned" is an
    // ordinary name.
    Statements r = ReadAll("return x + 1; return (y); return; returned = 2;");
    EXPECT_EQ(r, (Statements{{ST_STATEMENT, "return(x + 1)"},
                             {ST_STATEMENT, "return (y)"},
                             {ST_STATEMENT, "return"},
                             {ST_STATEMENT, "returned = 2"}}));
}

TEST(InterpStream, CommentsAndContinuations) {
    Statements r = ReadAll("a = 1; // to the end\nb = /* inline */ 2;\n/* a /* b */ c */ c = 3;\n");
    EXPECT_EQ(r, (Statements{{ST_STATEMENT, "a = 1"}, {ST_STATEMENT, "b =  2"}, {ST_STATEMENT, "c = 3"}}));

    r = ReadAll("x = 1 + \\\n    2;");
    ASSERT_EQ(r.size(), 1u);
    // A backslash-newline keeps the newline but drops the blank before the backslash and the
    // indentation after it.
    EXPECT_EQ(r[0].second, "x = 1 +\n2");

    r = ReadAll("s = \"// not a comment\";");
    EXPECT_EQ(r, (Statements{{ST_STATEMENT, "s = \"// not a comment\""}}));

    // A comment end outside any comment ends the input.
    int state = 0;
    r = ReadAll("a = 1;\n */ b = 2;\nc = 3;", &state);
    EXPECT_EQ(r, (Statements{{ST_STATEMENT, "a = 1"}}));
    EXPECT_EQ(state, SS_END);

    // The last line without a newline still counts.
    r = ReadAll("a = 1;\nb = 2;");
    EXPECT_EQ(r.size(), 2u);
}

TEST(InterpStream, EndOfInputStates) {
    CaptureOutput capture;
    InputStream* s = nullptr;
    int state = 0;
    // An unclosed parenthesis ends in SS_EOF_IN_STATEMENT. The test pairs substate 3 with the
    // message about looking for a right parenthesis.
    Statements r = ReadAll("a = f(1, 2", &state, &s);
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(state, SS_EOF_IN_STATEMENT);
    EXPECT_EQ(s->substate, 3);
    PrintStreamError(s);
    EXPECT_NE(Captured().find(" *** Error in ReadStatementFromStream: EOF reached while reading statement\n"),
              std::string::npos);
    EXPECT_NE(Captured().find("           Looking for matching right parenthesis at End Of File\n"), std::string::npos);
    DestroyInputStream(s);

    // A last statement with no semicolon is also an end of input inside a statement. The later
    // case with no final newline still had its semicolon, so it counted.
    r = ReadAll("a = 1", &state);
    EXPECT_EQ(state, SS_EOF_IN_STATEMENT);
    r = ReadAll("s = \"abc", &state, &s);
    // An unterminated string gives substate 2.
    EXPECT_EQ(s->substate, 2);
    DestroyInputStream(s);
    // Input made only of blanks and newlines ends cleanly with SS_END.
    r = ReadAll("   \n  ", &state);
    EXPECT_EQ(state, SS_END);

    // A statement longer than the buffer.
    std::string longText = "x = " + std::string(1100, '1') + ";";
    // A statement of over 1100 characters yields no statement and ends in SS_LONG.
    r = ReadAll(longText.c_str(), &state);
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(state, SS_LONG);
}

TEST(InterpStream, ErrorReportShowsTheStatement) {
    CaptureOutput capture;
    InputStream* s = StreamFromData("a = 1;\n\n  b = bad;\n");
    ASSERT_EQ(ReadStatementFromStream(s), 0);
    FlushStatement(s);
    ASSERT_EQ(ReadStatementFromStream(s), 0);
    FlushStatement(s);
    PrintStreamError(s);
    EXPECT_EQ(Captured(), "[err] *** Error found on line 3 of \"(Data Stream)\":\nb = bad\n");
    // Without a flush the next read reports it and reads nothing.
    Captured().clear();
    DestroyInputStream(s);
    s = StreamFromData("a; b;");
    ASSERT_EQ(ReadStatementFromStream(s), 0);
    // A second read without a flush still returns 0 but reports the missing flush on the error
    // stream.
    EXPECT_EQ(ReadStatementFromStream(s), 0);
    EXPECT_EQ(Captured(), "[err] *** Error InputStream not flushed\n");
    DestroyInputStream(s);
}

}  // namespace
}  // namespace interp_test
