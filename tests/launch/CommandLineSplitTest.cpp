#include "launch/CommandLineSplit.h"

#include <gtest/gtest.h>

namespace {

struct Split {
    const char* text;
    QStringList arguments;
};

void expectSplits(std::initializer_list<Split> table) {
    for (const Split& s : table)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(s.text)), s.arguments) << "text: " << s.text;
}

TEST(CommandLineSplit, BlanksSeparateAndNeverMakeEmptyArguments) {
    expectSplits({
        {"", {}},
        {"   ", {}},
        {" \t ", {}},
        {"a", {"a"}},
        {"  a   b  ", {"a", "b"}},
        {"a\tb", {"a", "b"}},
        {"+set r_mode 4", {"+set", "r_mode", "4"}},
        {"a\nb", {"a\nb"}},
    });
}

TEST(CommandLineSplit, QuotesGroupBlanksAndAreRemoved) {
    expectSplits({
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"unterminated  text", {"unterminated  text"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"\" \"\"", {"", ""}},
        {"\"\t\"", {"\t"}},
    });
}

TEST(CommandLineSplit, TwoQuotesInsideQuotesAreALiteralQuoteAndQuotingGoesOn) {
    expectSplits({
        {"\"a\"\"b\"", {"a\"b"}},
        {"a\"b\"\" c d", {"ab\" c d"}},
        {"\"a\"\" b\" c", {"a\" b", "c"}},
        {"\"\"\"", {"\""}},
        {"\"\"\"\"", {"\""}},
        {"a\"\"b", {"ab"}},
    });
}

TEST(CommandLineSplit, BackslashesMatterOnlyBeforeAQuote) {
    expectSplits({
        {"a\\b", {"a\\b"}},
        {"a\\\\b d\"e f\"g h", {"a\\\\b", "de fg", "h"}},
        {"C:\\games\\q3\\ x", {"C:\\games\\q3\\", "x"}},
        {"a\\", {"a\\"}},
        {"a\\\\ b\\", {"a\\\\", "b\\"}},
        {"\\\"a", {"\"a"}},
        {"a\\\"b c d", {"a\"b", "c", "d"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"a\\\\\"b c\" d e", {"a\\b c", "d", "e"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"\"a\\\" b\"", {"a\" b"}},
        {"\"C:\\My Games\\\\\"", {"C:\\My Games\\"}},
    });
}

TEST(CommandLineSplit, TextEndsAtANulCharacter) {
    const QString text = QStringLiteral("a b") + QChar(u'\0') + QStringLiteral(" c");
    EXPECT_EQ(splitCommandLine(text), (QStringList{"a", "b"}));
    EXPECT_EQ(splitCommandLine(QString(QChar(u'\0')) + QStringLiteral("a")), QStringList{});
}

} // namespace
