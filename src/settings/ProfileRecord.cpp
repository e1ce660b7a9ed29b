#include "settings/ProfileRecord.h"

namespace ProfileRecord {

bool isValidName(const QString& name) {
    return !name.isEmpty() && name != custom && name != defaults && !name.contains(u'|');
}

QString build(const QString& name, const QString& executable, const QString& modFolder,
              const QStringList& configs) {
    QString record = u'|' + name + u'|' + executable + u'|' + modFolder + u'|';
    for (const QString& config : configs)
        record += config + u'|';
    return record;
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
