/*
 * Creates folders, replaces files and joins lines into UTF-8 bytes, reporting file-system errors
 * as a Failure that names the path.
 */
#include "Files.h"

#include "Failure.h"

#include <QFile>
#include <filesystem>
#include <system_error>

void makeFolder(const QString& path) {
    // QDir::mkpath only says that it failed; the person running the generator needs to know why.
    std::error_code ec;
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    std::filesystem::create_directories(native, ec);
    if (ec)
        throw Failure(QStringLiteral("cannot create folder %1: %2")
                          .arg(path, QString::fromLocal8Bit(ec.message())));
    // Needed because create_directories can report no error even though the path names something
    // other than a folder.
    if (!std::filesystem::is_directory(native, ec))
        throw Failure(
            QStringLiteral("cannot create folder %1: something else is in the way").arg(path));
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // QFile buffers writes, so a full disk may show only at the flush; the destructor's close
    // would lose that error.
    if (file.write(content) != content.size() || !file.flush())
        throw Failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

QByteArray textLines(const QStringList& lines, const char* lineEnd) {
    QByteArray text;
    for (const QString& line : lines) {
        text += line.toUtf8();
        // The last line gets its end too: "a" and "b" with "\r\n" give six bytes.
        text += lineEnd;
    }
    return text;
}
