/*
 * Pins how a failure becomes a dialog. ErrorReport::run calls a handler, turns whatever it throws
 * into one error dialog and returns false, or returns true when nothing was thrown;
 * ErrorReport::text decides whether the shown message gets a closing full stop.
 */
#include "app/ErrorReport.h"

#include "base/Error.h"
#include "support/FakeDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorReport, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    // The last character is compared with '.' (0x2E): '/' (0x2F), '0' and é are greater and gain a
    // stop, while '!' (0x21), ')' (0x29) and '-' (0x2D) are smaller and do not. An empty message
    // stays empty.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Disk full", "Disk full."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"ends with -", "ends with -"},
        {"a/", "a/."},
        {"0", "0."},
        {"caf\xC3\xA9", "caf\xC3\xA9."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorReport::text(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
}

TEST(ErrorReport, ShowsWhatEscapesAHandlerOnceAndReportsTheFailure) {
    FakeDialogs dialogs;
    bool after = false;
    EXPECT_FALSE(ErrorReport::run(dialogs, [&] {
        throw Error(QStringLiteral("Cannot open file \"x\". Permission denied"));
        after = true;
    }));
    EXPECT_FALSE(after);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, FakeDialogs::Shown::Error);
    EXPECT_EQ(dialogs.shown[0].caption, "Tarvolin");
    EXPECT_EQ(dialogs.shown[0].text, "Cannot open file \"x\". Permission denied.");
}

TEST(ErrorReport, ShowsAnEmptyMessageForFailuresThatAreNotErrorObjects) {
    FakeDialogs dialogs;
    EXPECT_FALSE(ErrorReport::run(dialogs, [] { throw 42; }));
    EXPECT_TRUE(ErrorReport::run(dialogs, [] {}));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "");
}

} // namespace
