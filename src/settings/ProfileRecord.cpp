#include "settings/ProfileRecord.h"

namespace ProfileRecord {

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

bool holds(const QString& record, const QString& field) {
    return record.contains(u'|' + field + u'|');
}

} // namespace ProfileRecord
