#include "support/Recorder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Fields are stored as length, colon, bytes, newline, so a field may itself hold colons or
// newlines. In "3:abc\n" the colon is at 1, the newline is expected at 1 + 1 + 3 = 5, and the next
// field starts at 6.
std::optional<Recorded> parseRecord(const QByteArray& bytes) {
    QList<QByteArray> fields;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype colon = bytes.indexOf(':', at);
        bool ok = false;
        const qsizetype length = colon < 0 ? 0 : bytes.mid(at, colon - at).toLongLong(&ok);
        if (!ok || colon + 1 + length >= bytes.size() || bytes.at(colon + 1 + length) != '\n')
            return std::nullopt;
        fields.append(bytes.mid(colon + 1, length));
        at = colon + 2 + length;
    }
    // Folder, parent and session come first; a program started without arguments has just these
    // three.
    if (fields.size() < 3)
        return std::nullopt;
    Recorded r;
    r.folder = QFile::decodeName(fields.at(0));
    r.parent = static_cast<pid_t>(fields.at(1).toLongLong());
    r.session = static_cast<pid_t>(fields.at(2).toLongLong());
    for (qsizetype i = 3; i < fields.size(); ++i)
        r.arguments.append(QString::fromUtf8(fields.at(i)));
    return r;
}

} // namespace

// The recorder renames its file into place when done, so the first sight of it is complete.
std::optional<Recorded> waitForRecord(const QString& folder) {
    const QString path = folder + QStringLiteral("/args-recorded.txt");
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the started program recorded nothing in " << folder.toStdString();
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return std::nullopt;
    }
    const auto record = parseRecord(file.readAll());
    if (!record)
        ADD_FAILURE() << "malformed record in " << path.toStdString();
    return record;
}

// A copy of the recorder inside the game folder, standing where the engine would.
QString installRecorder(const GameFolder& game, const QString& name) {
    QFile recorder(QStringLiteral(ARGS_RECORDER));
    if (!recorder.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read the recorder at " << ARGS_RECORDER;
        return {};
    }
    return game.writeExecutable(name, recorder.readAll());
}
