#include "gamefiles/NameOrder.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(NameOrder, LettersGoWithoutRegardToCaseEverythingElseByItsCode) {
    const struct {
        const char* first;
        const char* second;
    } cases[] = {
        {"baseq3", "cpma"},     {"cpma", "Defrag"},
        {"Defrag", "osp"},      {"mod", "mod2"}, // a name before the longer names it begins
        {"mod-2", "moda"},                       // "-" before the letters
        {"modA", "mod_x"},    // "_" after the capitals that letters are compared as
        {"mod9", "modA"},     // digits before letters
        {"Zeta", "émile"},    // letters outside ASCII after "Z"
        {"émile", "Ëmile"},   // and after one another by their capitals: É before Ë
        {"Engine", "engine"}, // the same but for case: capitals first
        {"ENGINE2", "engine3"}, {"a.exe", "a_b.exe"},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.first);
        const QString b = QString::fromUtf8(c.second);
        EXPECT_TRUE(listsBefore(a, b)) << c.first << " before " << c.second;
        EXPECT_FALSE(listsBefore(b, a)) << c.second << " after " << c.first;
    }
    EXPECT_FALSE(listsBefore(QStringLiteral("same"), QStringLiteral("same")));
    EXPECT_FALSE(listsBefore(QString(), QString()));
    EXPECT_TRUE(listsBefore(QString(), QStringLiteral("a")));
}

} // namespace
