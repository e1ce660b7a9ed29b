#include "settings/ProfileRecord.h"

namespace ProfileRecord {

namespace {

// Whether the record holds candidate + "|" from position at on.
bool fieldAt(QStringView record, qsizetype at, QStringView candidate) {
    const qsizetype end = at + candidate.size();
    return end < record.size() && record.at(end) == u'|' &&
           record.sliced(at, candidate.size()) == candidate;
}

int firstAt(QStringView record, qsizetype at, const QStringList& candidates) {
    for (int i = 0; i < candidates.size(); ++i)
        if (fieldAt(record, at, candidates.at(i)))
            return i;
    return -1;
}

} // namespace

bool isValidName(const QString& name) {
    return !name.isEmpty() && name != custom && name != defaults && !name.contains(u'|');
}

QString barList(const QStringList& fields) {
    QString list(u'|');
    for (const QString& field : fields)
        list += field + u'|';
    return list;
}

QString build(const QString& name, const QString& executable, const QString& modFolder,
              const QStringList& configs) {
    return barList(QStringList{name, executable, modFolder} + configs);
}

QString nameOf(const QString& record) {
    const QStringView rest = QStringView(record).sliced(std::min<qsizetype>(1, record.size()));
    const qsizetype bar = rest.indexOf(u'|');
    return (bar < 0 ? rest : rest.first(bar)).toString();
}

bool holds(const QString& barList, const QString& field) {
    return barList.contains(u'|' + field + u'|');
}

Choice choose(const QString& record, const QStringList& executables,
              const QStringList& modFolders) {
    Choice choice;
    // The first character, the name and the bar that ends it; a record without that bar has no
    // further fields.
    const qsizetype executableAt = 1 + nameOf(record).size() + 1;
    if (executableAt > record.size())
        return choice;
    // When one listed executable's name begins another's up to a bar, only the mod field after it
    // tells which of them the record names.
    for (int e = 0; e < executables.size(); ++e) {
        if (!fieldAt(record, executableAt, executables.at(e)))
            continue;
        if (choice.executable < 0)
            choice.executable = e;
        const qsizetype modAt = executableAt + executables.at(e).size() + 1;
        const int mod = firstAt(record, modAt, modFolders);
        if (mod < 0)
            continue;
        choice.executable = e;
        choice.mod = mod;
        // From the bar that ends the mod field: every config field stands between two bars.
        choice.configs = record.sliced(modAt + modFolders.at(mod).size());
        return choice;
    }
    return choice;
}

} // namespace ProfileRecord
