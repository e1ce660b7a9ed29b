// The INI file's lines in memory split and encode exactly as the text files' own functions do, and
// names that compare equal find each other through the index's hash.
#include "files/IniLines.h"

#include "files/IniSyntax.h"
#include "files/TextFile.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace {

QStringList linesOf(const IniLines& lines) {
    QStringList texts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        texts.append(lines.at(i).toString());
    return texts;
}

TEST(IniLines, SplitAsTextFilesSplit) {
    QStringList texts = {"",   "a",        "a\r\n",        "a\n\nb", "\r\r\n", "\n",
                         "\r", "\r\n\r\n", "a\rb\nc\r\nd", "x\n\r",  "end\r",  "\n\r\n\r\r"};
    // And every mixture of a letter and the two line-end characters up to a length.
    std::mt19937 random(7);
    const QString alphabet = QStringLiteral("a\r\n");
    for (int i = 0; i < 3000; ++i) {
        QString text;
        for (int n = int(random() % 24); n > 0; --n)
            text += alphabet.at(random() % 3);
        texts.append(text);
    }
    for (const QString& text : texts)
        EXPECT_EQ(linesOf(IniLines(text)), TextFile::splitLines(text)) << text.toStdString();
}

TEST(IniLines, EncodeEachLineAsUtf8WithCrLf) {
    const QChar loneHigh(char16_t(0xD83D));
    const QChar loneLow(char16_t(0xDE00));
    const QStringList texts = {
        QStringLiteral(u"plain"),
        QString(),
        QStringLiteral(u"été ✓ 😀 日本"),
        // Only characters of three bytes, so the room for one byte a character runs out.
        QString(5000, QChar(u'日')),
        QString(loneHigh),
        QStringLiteral("a") + loneLow + QStringLiteral("b"),
        QStringLiteral("end") + loneHigh,
    };
    QString text;
    QByteArray expected;
    for (const QString& line : texts) {
        text += line + QStringLiteral("\r\n");
        expected += line.toUtf8() + "\r\n";
    }
    EXPECT_EQ(IniLines(text).toUtf8(), expected);
    EXPECT_EQ(IniLines().toUtf8(), QByteArray());
}

TEST(IniLines, ChangedLinesPointIntoTheTextsKept) {
    IniLines lines(QStringLiteral("[a]\r\nx=1\r\n[b]\r\n"));
    QString added = QStringLiteral("y=2z=3");
    const QStringView kept = lines.keep(added);
    added.fill(u'#'); // the caller's copy changes; the kept one does not
    lines.insert(2, {kept.first(3), kept.sliced(3)});
    lines.set(1, lines.keep(QStringLiteral("x=0")));
    lines.remove(4, 1);
    EXPECT_EQ(linesOf(lines), QStringList({"[a]", "x=0", "y=2", "z=3"}));
    // Kept texts stay where they are while more are kept.
    for (int i = 0; i < 1000; ++i)
        lines.keep(QString::number(i));
    EXPECT_EQ(lines.toUtf8(), "[a]\r\nx=0\r\ny=2\r\nz=3\r\n");
}

// The index finds a name by the hash of its folded form: names that compare equal regardless of
// case must have the same hash, or a key written in another case would be added a second time.
TEST(IniSyntax, NamesEqualRegardlessOfCaseHaveOneHash) {
    int cased = 0;
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const char32_t forms[] = {c, QChar::toCaseFolded(c), QChar::toUpper(c), QChar::toLower(c),
                                  QChar::toTitleCase(c)};
        if (std::all_of(std::begin(forms), std::end(forms), [c](char32_t f) { return f == c; }))
            continue;
        ++cased;
        for (const char32_t a : forms)
            for (const char32_t b : forms) {
                const QString x = QStringLiteral("Key") + QString::fromUcs4(&a, 1);
                const QString y = QStringLiteral("kEY") + QString::fromUcs4(&b, 1);
                if (IniSyntax::sameName(x, y)) {
                    ASSERT_EQ(IniSyntax::foldedHash(x), IniSyntax::foldedHash(y))
                        << "U+" << std::hex << unsigned(a) << " and U+" << unsigned(b);
                }
            }
    }
    EXPECT_GT(cased, 2000) << "the letters with case forms were looked at";
}

} // namespace
