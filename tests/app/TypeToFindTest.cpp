/*
 * Checks finding a list item by typing: TypeToFind joins keys into a search text by the time
 * between them, and firstStartingWith looks up an item by its beginning. Times are passed in as
 * numbers, so nothing here has to wait.
 */
#include "app/controls/TypeToFind.h"

#include <gtest/gtest.h>

namespace {

TEST(TypeToFind, KeysWithoutAPauseBuildOneTextAndAPauseStartsANewOne) {
    struct Key {
        const char* text;
        qint64 at;
        const char* searched;
    };
    const int interval = 400;
    // The rows run in order on one object, each judged against the key before it. With an interval
    // of 400, "D" at 1600 still joins "3" at 1200, while "m" at 2001 comes 401 later and starts
    // anew.
    const Key keys[] = {
        {"q", 1000, "q"}, {"3", 1200, "q3"}, {"D", 1600, "q3D"}, // 400 apart still counts
        {"m", 2001, "m"}, {" ", 2100, "m "}, {"x", 2600, "x"},   // 500 apart starts anew
        {"y", 2500, "y"},                                        // a clock that went back
    };
    TypeToFind typing;
    EXPECT_FALSE(typing.isTyping(0, interval)) << "nothing typed yet";
    for (const Key& key : keys) {
        EXPECT_EQ(typing.type(QString::fromUtf8(key.text), key.at, interval),
                  QString::fromUtf8(key.searched))
            << key.text << " at " << key.at;
        EXPECT_TRUE(typing.isTyping(key.at + interval, interval));
        EXPECT_FALSE(typing.isTyping(key.at + interval + 1, interval));
    }
}

TEST(FirstStartingWith, FindsTheFirstItemFromTheGivenIndexIgnoringCase) {
    const QStringList items = {"-=List of maps=-", "ctf1",       "Q3DM1",
                               "q3dm17",           "q3tourney2", "Ätsch"};
    struct Case {
        const char* prefix;
        int from;
        int found;
    };
    // The search includes the start index and does not wrap round: "q" from 5 gives -1 though
    // earlier items match. An empty prefix matches the start item itself, and a negative start
    // counts as 0.
    for (const Case& c : {Case{"q", 1, 2}, Case{"Q3DM17", 1, 3}, Case{"q3t", 1, 4},
                          Case{"q3dm1", 3, 3}, Case{"q", 5, -1}, Case{"-", 1, -1}, Case{"-", 0, 0},
                          Case{"ä", 1, 5}, Case{"x", 1, -1}, Case{"", 1, 1}, Case{"c", -4, 1}})
        EXPECT_EQ(firstStartingWith(items, QString::fromUtf8(c.prefix), c.from), c.found)
            << c.prefix << " from " << c.from;
}

} // namespace
