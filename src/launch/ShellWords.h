#pragma once

#include <QString>
#include <QStringList>

// A word as a POSIX shell reads it back unchanged: bare when it holds only characters no shell
// treats specially, otherwise inside single quotes, a single quote written as '\''.
QString shellQuoted(const QString& word);

// The program and its arguments as one shell command line that runs them with exactly these
// arguments.
QString shellCommandLine(const QString& program, const QStringList& arguments);
