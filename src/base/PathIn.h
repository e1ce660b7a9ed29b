#pragma once

#include <QString>
#include <QStringView>

// The one way paths are joined: a folder is written without a trailing "/" (only the root is "/"),
// and a name is put into it with exactly one "/" between them, or as it is in the empty folder
// (the current one).
QString pathIn(const QString& folder, QStringView name);

// A path some folders deep, each name put into the path before it.
template <typename... More>
QString pathIn(const QString& folder, QStringView name, QStringView next, const More&... more) {
    return pathIn(pathIn(folder, name), next, more...);
}
