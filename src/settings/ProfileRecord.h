#pragma once

#include <QString>
#include <QStringList>

// A profile stored as one string: "|" then its name, executable, mod folder and each checked
// config, every field followed by "|", as in "|fast|quake3.x86|defrag|a.cfg|".
namespace ProfileRecord {

// The two entries that follow the profiles in the profile selector.
inline const QString custom = QStringLiteral("Custom");
inline const QString defaults = QStringLiteral("Default");

// Not empty, not one of the two fixed entries "Custom" and "Default" (exact comparison), and
// without the "|" that would end the name field.
bool isValidName(const QString& name);

// "|" followed by each field and "|": a record's fields, or the checked configs alone as the
// settings file keeps them ("|" when there are none).
QString barList(const QStringList& fields);

QString build(const QString& name, const QString& executable, const QString& modFolder,
              const QStringList& configs);

// The text between the first character and the next "|"; the whole rest when there is none.
QString nameOf(const QString& record);

// Whether "|" + field + "|" occurs anywhere in the record, the name field included: the fields
// after the name are never taken apart by position.
bool holds(const QString& record, const QString& field);

} // namespace ProfileRecord
