/*
 * Checks how engine output is boiled down to a summary: fatal lines and their count, the last
 * lines, and mentions of a crash log. The summary is made in two ways, in one call over the
 * complete output, or by a scanner that is fed pieces and whose encoded report is then decoded,
 * and both must agree. Other tests cover the limits on line length and on kept fatal lines,
 * reports that break off early, and the wording that makes a line count. One also follows a
 * summary into judgeEngine and the failure report.
 */
#include "launch/EngineLogScan.h"

#include "launch/EngineOutcome.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

EngineOutputSummary scanInPieces(const QByteArray& output, qsizetype piece) {
    const auto scanner = std::make_unique<EngineLogScanner>();
    for (qsizetype at = 0; at < output.size(); at += piece)
        scanner->feed(output.constData() + at, std::size_t(std::min(piece, output.size() - at)));
    // Output may stop without a line end, so finish comes before encode to let the last, open line
    // count as well.
    scanner->finish();
    // The buffer has room for the largest report, and encode returns the bytes it used, to which
    // the array is then cut.
    QByteArray encoded(qsizetype(EngineLogScanner::encodedBytesAtMost), Qt::Uninitialized);
    encoded.truncate(qsizetype(scanner->encode(encoded.data())));
    return decodeEngineOutput(encoded);
}

void expectSame(const EngineOutputSummary& a, const EngineOutputSummary& b) {
    EXPECT_EQ(a.fatalLines, b.fatalLines);
    EXPECT_EQ(a.fatalLineCount, b.fatalLineCount);
    EXPECT_EQ(a.lastLines, b.lastLines);
    EXPECT_EQ(a.crashLogMentions, b.crashLogMentions);
}

TEST(EngineLogScan, LinesAreFoundAlikeWhateverPiecesTheOutputArrivesIn) {
    // Colour codes stay in the kept text and the CR of a CR LF goes. The long run of x and the
    // empty line after it test cutting and blank lines in the same output.
    QByteArray output = "\x1b[31m^1Sys_Error: Hunk_Alloc failed\x1b[0m\r\n"
                        "See \"/home/p/.q3a/baseq3/crashlog.txt\"\n";
    for (int i = 1; i <= 30; ++i)
        output += "line " + QByteArray::number(i) + (i % 7 == 0 ? "\r\n" : "\n");
    output += QByteArray(3000, 'x') + "\n\n";
    output += "----- Server Shutdown (Server fatal crashed: VM_Create on game failed) -----\n";
    output += "no line end";

    const EngineOutputSummary whole = summariseEngineOutput(output);
    EXPECT_EQ(whole.fatalLines,
              QStringList({"\x1b[31m^1Sys_Error: Hunk_Alloc failed\x1b[0m",
                           "----- Server Shutdown (Server fatal crashed: VM_Create on game "
                           "failed) -----"}));
    EXPECT_EQ(whole.fatalLineCount, 2);
    EXPECT_EQ(whole.crashLogMentions, QStringList{"See \"/home/p/.q3a/baseq3/crashlog.txt\""});
    ASSERT_EQ(whole.lastLines.size(), engineReportLines);
    EXPECT_EQ(whole.lastLines.first(), QStringLiteral("line 20"));
    // Both CR LF.
    EXPECT_EQ(whole.lastLines.at(1), QStringLiteral("line 21"));
    EXPECT_EQ(whole.lastLines.at(8), QStringLiteral("line 28"));
    EXPECT_EQ(whole.lastLines.at(11), QString(1024, u'x') + u'…');
    EXPECT_EQ(whole.lastLines.at(12), QString());
    EXPECT_EQ(whole.lastLines.last(), QStringLiteral("no line end"));
    // One byte at a time splits each CR LF and escape sequence. The sizes around 1024 end a piece
    // close to where a long line is cut, and 4096 takes the whole output at once.
    for (const qsizetype piece : {1, 2, 7, 1023, 1024, 1025, 4096}) {
        SCOPED_TRACE(piece);
        expectSame(scanInPieces(output, piece), whole);
    }
}

TEST(EngineLogScan, ALongLineIsCutAtAWholeCharacterAndMarked) {
    const QByteArray x1023(1023, 'x');
    // The limit is 1024 bytes, and a CR before the line end doesn't count towards it. A character
    // that would cross the limit is dropped whole: "€" starting at byte 1023 goes and leaves 1023
    // letters and the mark, while after 1021 letters its three bytes fit exactly and no mark is
    // added.
    const struct {
        QByteArray line;
        QString kept;
    } cases[] = {
        {QByteArray(1024, 'x'), QString(1024, u'x')},
        {QByteArray(1024, 'x') + '\r', QString(1024, u'x')},
        {QByteArray(1025, 'x'), QString(1024, u'x') + u'…'},
        // "é" would begin at byte 1023 and end past the cut.
        {x1023 + "\xc3\xa9", QString(1023, u'x') + u'…'},
        {"x" + x1023.left(1022) + "\xe2\x82\xac" + "y", QString(1023, u'x') + u'…'},
        {x1023.left(1021) + "\xe2\x82\xac", QString(1021, u'x') + u'€'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.size());
        const EngineOutputSummary summary = summariseEngineOutput(c.line + '\n');
        ASSERT_EQ(summary.lastLines.size(), 1);
        EXPECT_EQ(summary.lastLines.first(), c.kept);
    }
    // Judged by its start, the fatal line is kept cut as well.
    const EngineOutputSummary fatal =
        summariseEngineOutput("ERROR: " + QByteArray(5000, 'e') + '\n');
    // "ERROR: " takes 7 of the 1024 bytes, which leaves 1017 for the letters.
    EXPECT_EQ(fatal.fatalLines, QStringList{"ERROR: " + QString(1017, u'e') + u'…'});
}

TEST(EngineLogScan, FatalLinesPastTheKeptOnesAreCountedAndReported) {
    QByteArray output;
    for (int i = 1; i <= 25; ++i)
        output += "ERROR: number " + QByteArray::number(i) + '\n';
    const EngineOutputSummary summary = summariseEngineOutput(output);
    // The first fatal lines are kept, not the latest: the tenth is the last one held, and the
    // other 15 are only counted.
    ASSERT_EQ(summary.fatalLines.size(), engineFatalLinesKept);
    EXPECT_EQ(summary.fatalLines.last(), QStringLiteral("ERROR: number 10"));
    EXPECT_EQ(summary.fatalLineCount, 25);
    // The end given here holds a zero and no second value, so the Failed state has to come from
    // the fatal lines.
    const EngineOutcome outcome = judgeEngine(EngineEnd{0, std::nullopt}, summary);
    EXPECT_EQ(outcome.state, EngineOutcome::State::Failed);
    EXPECT_TRUE(engineFailureReport(outcome, QStringLiteral("q3"))
                    .contains(QStringLiteral("ERROR: number 10\n… and 15 more such lines")));
}

TEST(EngineLogScan, AReportCutShortGivesOnlyItsWholeLines) {
    const auto scanner = std::make_unique<EngineLogScanner>();
    const QByteArray output = "ERROR: first\nsecond\nthird\n";
    // All three lines have their line end, so the report holds them without a call to finish.
    scanner->feed(output.constData(), std::size_t(output.size()));
    QByteArray encoded(qsizetype(EngineLogScanner::encodedBytesAtMost), Qt::Uninitialized);
    encoded.truncate(qsizetype(scanner->encode(encoded.data())));
    const EngineOutputSummary whole = decodeEngineOutput(encoded);
    EXPECT_EQ(whole.lastLines, QStringList({"ERROR: first", "second", "third"}));
    // Every shorter length is tried, the empty report included, so the break falls once at each
    // byte of the encoding.
    for (qsizetype size = 0; size < encoded.size(); ++size) {
        SCOPED_TRACE(size);
        const EngineOutputSummary cut = decodeEngineOutput(encoded.left(size));
        // The whole report holds four entries, as "ERROR: first" is both a fatal line and one of
        // the last lines. Any shortening must therefore cost at least one.
        EXPECT_LE(cut.fatalLines.size() + cut.lastLines.size(), 3);
        for (const QString& line : cut.lastLines)
            EXPECT_TRUE(whole.lastLines.contains(line)) << line.toStdString();
    }
}

TEST(EngineLogScan, FatalLinesAndCrashLogMentionsAsEnginesPrintThem) {
    // "ERROR:" and "Sys_Error" count only at the start, after blanks and colour codes, while
    // "fatal crashed:" counts inside a line as well. A colour is a caret and one whole character,
    // be it two bytes long, but not a second caret. Letter case doesn't matter in "error:" or the
    // crash log's name.
    const struct {
        QByteArray line;
        bool fatal;
        bool crashLog;
    } cases[] = {
        {"ERROR: Can't find map maps/x.bsp", true, false},
        {"error: lower case", true, false},
        {"  \t^3ERROR: coloured", true, false},
        {"^^ERROR: a caret, no colour", false, false},
        {"\x1b[1;31mSys_Error: Hunk_Alloc failed", true, false},
        {"Sys_Error", true, false},
        {"^\xc3\xa9Sys_Error: a colour of two bytes", true, false},
        {"ERROR without a colon", false, false},
        {"No ERROR: here", false, false},
        {"(Server FATAL CRASHED: x)", true, false},
        {"fatal crashed without a colon", false, false},
        {"wrote /home/p/.q3a/CrashLog.TXT", false, true},
        {"crashlog_txt", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(isFatalLineBytes(c.line.constData(), std::size_t(c.line.size())), c.fatal);
        // The byte and the QString form of the test must give the same answer for each line, the
        // empty one included.
        EXPECT_EQ(isFatalLine(QString::fromUtf8(c.line)), c.fatal);
        EXPECT_EQ(mentionsCrashLog(c.line.constData(), std::size_t(c.line.size())), c.crashLog);
    }
}

} // namespace
