// Many changes made in memory and saved at once give the file that the same writes one by one
// give, whatever names, cases, duplicates and odd lines they meet; and a snapshot of a large file
// finds every key as a one-by-one read does.
#include "base/Error.h"
#include "files/IniFile.h"
#include "support/GameFolder.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
}

// Files with duplicate sections and keys, comments, blank lines, keys before any section, a key
// line that a written value can turn into a header, and letter cases of their own.
const QByteArray files[] = {
    "",
    "[p]\r\nCount=3\r\nx=old\r\n; note\r\n\r\n[q]\r\ny=1\r\n[P]\r\nz=9\r\n",
    "top=1\r\n[Q]\r\nA=1\r\na=2\r\n  b = 3 \r\n[p]\r\n[x]\r\nk=v\r\n",
    "[p]\r\n[t=1\r\n;c=2\r\nnot a key\r\nB=\"q\"\r\n[q]\r\n[p]\r\nb=late\r\n",
};
const char* const sections[] = {"p", "P", "q", "new", " p", "[r]", "x"};
const char* const keys[] = {"a",  "A",   "b",  "B", "Count", "new", "k",   " b",  "c=d",
                            ";x", "[s]", "[t", "",  "x",     "z",   "t=1", "a b", "é"};
const char* const values[] = {"v", "", "]", " q ", "'w'", "x\ny", "[h]", "1=2", "é"};

using Batch = IniFile::KeyValues;

struct Operation {
    enum Kind { Write, Replace, Erase } kind;
    QString section;
    Batch values;
};

Operation randomOperation(std::mt19937& random) {
    const auto pick = [&](const auto& from) {
        return QString::fromUtf8(from[random() % std::size(from)]);
    };
    Operation operation{Operation::Kind(random() % 3), pick(sections), {}};
    for (int n = int(random() % 7); n > 0; --n)
        operation.values.append({pick(keys), pick(values)});
    return operation;
}

// The operation as the single calls make it, each key saved alone.
void oneByOne(const IniFile& file, const Operation& operation) {
    if (operation.kind != Operation::Write)
        file.eraseSection(operation.section);
    if (operation.kind == Operation::Erase)
        return;
    for (const auto& [key, value] : operation.values)
        file.writeString(operation.section, key, value);
}

void inMemory(IniFile::Changes& changes, const Operation& operation) {
    switch (operation.kind) {
    case Operation::Write:
        changes.writeStrings(operation.section, operation.values);
        break;
    case Operation::Replace:
        changes.replaceSection(operation.section, operation.values);
        break;
    case Operation::Erase:
        changes.eraseSection(operation.section);
        break;
    }
}

std::string describe(const QByteArray& before, const QList<Operation>& operations) {
    std::string text = "file \"" + before.toStdString() + "\"";
    for (const Operation& operation : operations) {
        text +=
            "\n" + std::to_string(operation.kind) + " [" + operation.section.toStdString() + "]";
        for (const auto& [key, value] : operation.values)
            text += " " + key.toStdString() + "=" + value.toStdString();
    }
    return text;
}

TEST(IniChanges, SavedAtOnceEqualTheWritesOneByOne) {
    std::mt19937 random(20261218);
    for (int round = 0; round < 300; ++round) {
        const QByteArray& before = files[random() % std::size(files)];
        QList<Operation> operations;
        for (int n = 1 + int(random() % 4); n > 0; --n)
            operations.append(randomOperation(random));

        GameFolder folder;
        const IniFile single(folder.write("single.ini", before));
        const IniFile batch(folder.write("batch.ini", before));
        for (const Operation& operation : operations)
            oneByOne(single, operation);
        IniFile::Changes changes = batch.change();
        for (const Operation& operation : operations)
            inMemory(changes, operation);
        changes.save();
        ASSERT_EQ(contents(batch.path()), contents(single.path())) << describe(before, operations);
    }
}

TEST(IniChanges, NothingReachesTheFileBeforeTheSaveAndAFailedSaveLeavesIt) {
    GameFolder folder;
    const QByteArray before = "[a]\r\nx=1\r\n";
    const IniFile file(folder.write("settings.ini", before));
    IniFile::Changes changes = file.change();
    changes.writeStrings("a", {{"x", "2"}, {"y", "3"}});
    changes.replaceSection("b", {{"z", "4"}});
    EXPECT_EQ(contents(file.path()), before);
    changes.save();
    EXPECT_EQ(contents(file.path()), "[a]\r\nx=2\r\ny=3\r\n[b]\r\nz=4\r\n");

    // A folder put where the file was: the save is refused and the folder stays.
    IniFile::Changes late = file.change();
    late.writeStrings("a", {{"x", "5"}});
    ASSERT_TRUE(QFile::remove(file.path()));
    folder.makeFolder("settings.ini");
    try {
        late.save();
        ADD_FAILURE() << "no error saving over a folder";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + file.path());
    }
    EXPECT_TRUE(QFileInfo(file.path()).isDir());
    // Nor can changes begin over what cannot be read as a file.
    EXPECT_THROW(file.change(), Error);
}

TEST(IniChanges, ASnapshotOfThousandsOfKeysFindsEachAsAReadDoes) {
    std::mt19937 random(11);
    QByteArray text = "[Other]\r\nkey7=elsewhere\r\n[Big]\r\n";
    QStringList names;
    for (int i = 0; i < 1500; ++i) {
        QByteArray name = "Key" + QByteArray::number(i);
        // Letter case at random, and now and then the same name again with another value.
        for (char& c : name)
            if (random() % 2)
                c = char(QChar::toUpper(char16_t(c)));
        text += name + "= 'v" + QByteArray::number(i) + "' \r\n";
        if (random() % 10 == 0)
            text += "KEY" + QByteArray::number(i) + "=later\r\n";
        names.append(QString::fromLatin1(name).toLower());
    }
    text += "[big]\r\nkey0=second section\r\n";
    GameFolder folder;
    const IniFile file(folder.write("big.ini", text));
    const IniFile::Snapshot snapshot = file.read();
    for (const QString& name : names)
        ASSERT_EQ(snapshot.readString("BIG", name, "<none>"),
                  file.readString("big", name, "<none>"))
            << name.toStdString();
    EXPECT_EQ(snapshot.readString("big", "key0"), "v0");
    EXPECT_EQ(snapshot.readString("big", "key1500", "<none>"), "<none>");
    const QStringList numbered = snapshot.numberedValues("Big", "key", 1500);
    ASSERT_EQ(numbered.size(), 1500);
    EXPECT_EQ(numbered.first(), "v0");
    EXPECT_EQ(numbered.last(), "v1499");
}

} // namespace
