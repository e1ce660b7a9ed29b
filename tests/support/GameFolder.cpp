/*
 * Writes the files a test needs into a temporary folder: plain files, ZIP archives, executables
 * and cvar catalogues, with helpers that read files back or encode text. Paths given to the
 * methods are relative to that folder, and the full path comes back. The catalogue and executable
 * writers go through write, while archives are written by libzip. A failed step adds a test
 * failure but does not throw or stop the test, so the returned path may name a file that is not
 * there.
 */
#include "support/GameFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <zip.h>

// dir is declared before root, so its path exists when root copies it.
GameFolder::GameFolder() : root(dir.path()) {
    if (!dir.isValid())
        ADD_FAILURE() << "cannot create a temporary folder";
}

QString GameFolder::makeFolder(const QString& relative) const {
    const QString full = pathOf(relative);
    if (!QDir().mkpath(full))
        ADD_FAILURE() << "cannot create " << full.toStdString();
    return full;
}

QString GameFolder::write(const QString& relative, const QByteArray& bytes) const {
    const QString full = pathOf(relative);
    // The result is not checked here, because a missing folder makes the open below fail.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << full.toStdString();
    return full;
}

QString GameFolder::writeArchive(const QString& relative, const QStringList& entryNames) const {
    QList<QPair<QString, QByteArray>> empty;
    for (const QString& name : entryNames)
        empty.append({name, QByteArray()});
    return writeFilledArchive(relative, empty);
}

QString GameFolder::writeFilledArchive(const QString& relative,
                                       const QList<QPair<QString, QByteArray>>& entries) const {
    const QString full = pathOf(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(full).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        ADD_FAILURE() << "cannot create archive " << full.toStdString();
        return full;
    }
    for (const auto& [name, bytes] : entries) {
        // libzip reads the bytes when the archive is closed; entries outlives that.
        zip_source_t* source =
            zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // libzip owns the source once zip_file_add succeeds; until then it must be freed here.
        if (!source ||
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            ADD_FAILURE() << "cannot add " << name.toStdString();
        }
    }
    // A failed zip_close leaves the archive open, so zip_discard has to release it.
    if (zip_close(archive) != 0) {
        ADD_FAILURE() << "cannot write archive " << full.toStdString();
        zip_discard(archive);
    }
    return full;
}

QString GameFolder::writeExecutable(const QString& relative, const QByteArray& bytes) const {
    const QString full = write(relative, bytes);
    QFile::setPermissions(full, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    return full;
}

QString GameFolder::writeCatalogue() const {
    return writeCatalogue({"com_maxfps:0:1000:1"});
}

QString GameFolder::writeCatalogue(const QList<const char*>& cvars, const char* count) const {
    QByteArray text =
        "[cvars]\r\ncount=" + (count ? QByteArray(count) : QByteArray::number(cvars.size())) +
        "\r\n";
    QByteArray sections;
    for (qsizetype i = 0; i < cvars.size(); ++i) {
        // With "com_maxfps:0:1000:1" as the first cvar, text gains cvar0=com_maxfps and sections
        // gains [com_maxfps] with min=0, max=1000 and inc=1. A colon inside a description would
        // end it, since parts after the fifth are not used.
        const QList<QByteArray> parts = QByteArray(cvars.at(i)).split(':');
        if (parts.size() < 4)
            ADD_FAILURE() << "not name:min:max:inc: " << cvars.at(i);
        text += "cvar" + QByteArray::number(i) + "=" + parts.value(0) + "\r\n";
        sections += "[" + parts.value(0) + "]\r\nmin=" + parts.value(1) +
                    "\r\nmax=" + parts.value(2) + "\r\ninc=" + parts.value(3) + "\r\n";
        if (parts.size() > 4)
            sections += "description=" + parts.value(4) + "\r\n";
    }
    // The sections come last, so that the cvarN keys all stay under [cvars].
    return write("cvarlist.ini", text + sections);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

QString fileText(const QString& path) {
    return QString::fromUtf8(fileBytes(path));
}

QByteArray utf16le(const QString& text) {
    QByteArray out("\xFF\xFE");
    // Goes by UTF-16 unit, low byte first: "A" becomes 41 00, and a character beyond U+FFFF takes
    // two units.
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QString crlfLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}
