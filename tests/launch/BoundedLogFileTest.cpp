/*
 * Feeds engine output to a BoundedLogFile in pieces of several sizes and compares the file on disk
 * with expectedLog, which works out the same log from the complete output. The limits are tiny, so
 * short outputs already cross them. Each output is also run with the tail written after every
 * piece, and the result must not depend on either choice.
 */
#include "launch/BoundedLogFile.h"

#include "support/GameFolder.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The notice in expectedLog spells these two numbers out as text, so a change here needs the same
// change there.
constexpr std::size_t head = 100, tail = 50;

// The log as the player should find it: the output's first head bytes, then, when something had
// to go, a line saying how much and the output's last whole lines within tail bytes.
QByteArray expectedLog(const QByteArray& output) {
    // Up to 150 bytes, both limits together, nothing is left out and no notice is added.
    if (output.size() <= qsizetype(head + tail))
        return output;
    const QByteArray last = output.right(qsizetype(tail));
    // The tail is cut back to just after its first line end, even if it happens to begin with a
    // whole line. For 100 lines of 10 bytes the last 50 bytes become 40, and 1000 - 100 - 40 = 860
    // bytes are reported as left out. Without a line end all 50 bytes stay.
    const qsizetype lineEnd = last.indexOf('\n');
    const QByteArray kept = lineEnd < 0 ? last : last.mid(lineEnd + 1);
    const qsizetype leftOut = output.size() - qsizetype(head) - kept.size();
    return output.left(qsizetype(head)) + (output.at(qsizetype(head) - 1) == '\n' ? "" : "\n") +
           "[Tarvolin: " + QByteArray::number(leftOut) +
           " bytes of the engine's output left out here; its log keeps the first 100 bytes and "
           "the last 50 bytes]\n" +
           kept;
}

// The width counts the line end, so 14 lines of width 10 make 140 bytes.
QByteArray numberedLines(int count, int width) {
    QByteArray output;
    for (int i = 0; i < count; ++i)
        output += QByteArray::number(i).rightJustified(width - 1, '0') + '\n';
    return output;
}

TEST(BoundedLogFile, KeepsTheOutputsStartAndItsLastWholeLinesHoweverItArrives) {
    const struct {
        const char* what;
        QByteArray output;
    } cases[] = {
        {"within the head", numberedLines(6, 10)},
        {"within head and tail", numberedLines(14, 10)},
        {"much more, the head ending with a line", numberedLines(100, 10)},
        {"much more, the head ending inside a line", numberedLines(150, 7)},
        {"one line longer than the tail", QByteArray(400, 'y')},
        {"a line end only at the tail's start", QByteArray(200, 'z') + '\n' + QByteArray(49, 'w')},
    };
    for (const auto& c : cases) {
        for (const qsizetype piece : {1, 7, 33, 1000}) {
            for (const bool tailEachTime : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << c.what << ", pieces of " << piece
                             << (tailEachTime ? ", tail written each time" : ""));
                const GameFolder folder;
                const QString path = folder.write(QStringLiteral("log"));
                // Opened without O_CREAT, so the file has to be there already.
                const int fd = open(QFile::encodeName(path).constData(), O_WRONLY);
                ASSERT_GE(fd, 0);
                {
                    BoundedLogFile log(fd, head, tail);
                    for (qsizetype at = 0; at < c.output.size(); at += piece) {
                        log.append(c.output.constData() + at,
                                   std::size_t(std::min(piece, c.output.size() - at)));
                        // A tail written early must give way to the output that follows it, or old
                        // tail bytes would remain in the middle of the log.
                        if (tailEachTime)
                            log.writeTail();
                    }
                    log.writeTail();
                    EXPECT_FALSE(log.hasUnwrittenTail());
                }
                // The log object has ended with the inner block by now, and the descriptor is
                // closed here by the test.
                close(fd);
                EXPECT_EQ(fileBytes(path), expectedLog(c.output));
            }
        }
    }
}

} // namespace
