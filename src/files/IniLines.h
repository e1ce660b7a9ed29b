#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

// The lines of an INI file in memory, as views into the texts they came from: the file's decoded
// text and each text written into it since. Reading and rewriting a file of a million lines so
// makes no string per line, which would cost more than all the rest of a save.
class IniLines {
public:
    IniLines() = default;
    // Split at CR LF, CR or LF, as TextFile::splitLines splits; a final line break adds no
    // empty line.
    explicit IniLines(QString text);
    // The views point into the texts kept here: copies would share them only by accident.
    IniLines(const IniLines&) = delete;
    IniLines& operator=(const IniLines&) = delete;
    IniLines(IniLines&&) = default;
    IniLines& operator=(IniLines&&) = default;

    qsizetype size() const { return qsizetype(lines.size()); }
    QStringView at(qsizetype index) const { return lines[std::size_t(index)]; }

    // Keeps the text for lines to be views into, as long as these lines exist; returns the view
    // of all of it, which stays where it is.
    QStringView keep(QString text);
    // Each line given must be a view into a kept text.
    void set(qsizetype index, QStringView line) { lines[std::size_t(index)] = line; }
    void insert(qsizetype at, const std::vector<QStringView>& added);
    void remove(qsizetype from, qsizetype count);

    // Every line followed by CR LF, in UTF-8.
    QByteArray toUtf8() const;

private:
    std::vector<QString> texts;
    std::vector<QStringView> lines;
};
