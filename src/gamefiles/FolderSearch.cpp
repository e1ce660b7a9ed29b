#include "gamefiles/FolderSearch.h"

#include "base/Characters.h"
#include "base/PathIn.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace FolderSearch {

namespace {

bool isFolderAt(int dirFd, const char* name, unsigned char type) {
    if (type == DT_DIR)
        return true;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Reads a folder entry by entry; returns false when the folder cannot be opened.
bool readFolder(const QString& path, const std::function<bool(const QString&, bool, bool)>& visit) {
    // Owned so that it is closed when visit throws too (the mod scan throws for a description
    // that cannot be read); otherwise each such scan would leak the handle and its descriptor.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(path).constData()),
                                                  closedir);
    if (!dir)
        return false;
    const int fd = dirfd(dir.get());
    while (const dirent* e = readdir(dir.get())) {
        // Most names are ASCII, which reads the same in every encoding: no round trip needed.
        const std::size_t length = std::strlen(e->d_name);
        const bool ascii = std::all_of(e->d_name, e->d_name + length,
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const QString name = ascii ? QString::fromLatin1(e->d_name, qsizetype(length))
                                   : QFile::decodeName(e->d_name);
        const bool exact = ascii || QFile::encodeName(name) == e->d_name;
        if (!visit(name, isFolderAt(fd, e->d_name, e->d_type), exact))
            break;
    }
    return true;
}

bool isExistingFolder(const QString& path) {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isExisting(const QString& path) {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0;
}

// The entry of folder equal to name without regard to case, preferring an exact match.
QString findComponent(const QString& folder, QStringView name, bool wantFolder) {
    const QString exact = pathIn(folder, name);
    if (wantFolder ? isExistingFolder(exact) : isExisting(exact))
        return exact;
    QString found;
    readFolder(folder, [&](const QString& entry, bool isFolder, bool) {
        if ((isFolder || !wantFolder) && entry.compare(name, Qt::CaseInsensitive) == 0) {
            found = pathIn(folder, entry);
            return false;
        }
        return true;
    });
    return found;
}

QString resolveFolder(const QString& base, const QList<QStringView>& components) {
    QString path = base;
    for (QStringView c : components) {
        if (c.isEmpty() || c == u".")
            continue;
        path = c == u".." ? pathIn(path, c) : findComponent(path, c, true);
        if (path.isEmpty())
            return {};
    }
    return path;
}

} // namespace

namespace {

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// An ASCII name folds letter by letter to the same as toCaseFolded(), without a copy; others are
// folded whole, since letters outside ASCII can fold to ASCII ones (the Kelvin sign to "k").
bool matchesFolded(QStringView p, QStringView name) {
    QString folded;
    QStringView n = name;
    const bool ascii = isAscii(name);
    if (!ascii) {
        folded = name.toString().toCaseFolded();
        n = folded;
    }
    auto at = [&](qsizetype i) { return ascii ? asciiLowerChar(n[i]).unicode() : n[i].unicode(); };
    // Iterative match with back-tracking to the last "*": linear in practice, never exponential.
    qsizetype pi = 0, ni = 0, starP = -1, starN = 0;
    // "*" is looked at first: a name may hold a "*" itself, and taking the pattern's "*" as that
    // literal letter would leave no "*" to fall back to.
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == u'?' || p[pi].unicode() == at(ni))) {
            ++pi;
            ++ni;
        } else if (starP >= 0) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

} // namespace

bool matchesWildcard(QStringView pattern, QStringView name) {
    return matchesFolded(pattern.toString().toCaseFolded(), name);
}

namespace {

void searchIn(const QString& folder, QStringView namePattern, Request request,
              const std::function<bool(const Entry&)>& visit) {
    const QString folded = namePattern.toString().toCaseFolded();
    readFolder(folder, [&](const QString& name, bool isFolder, bool exact) {
        if (request == Request::Folders && name.startsWith(u'.'))
            return true;
        if (!matchesFolded(folded, name))
            return true;
        return visit(Entry{name, isFolder, exact});
    });
}

// A visitor that notes a match and stops at it.
std::function<bool(const Entry&)> stopAtFirst(bool& found) {
    return [&found](const Entry&) {
        found = true;
        return false;
    };
}

} // namespace

void search(const QString& base, QStringView pattern, Request request,
            const std::function<bool(const Entry&)>& visit) {
    QList<QStringView> components = pattern.split(u'/');
    const QStringView last = components.takeLast();
    const QString folder = resolveFolder(base, components);
    if (folder.isEmpty())
        return;
    searchIn(folder, last, request, visit);
}

bool anyMatch(const QString& base, QStringView pattern, Request request) {
    bool found = false;
    search(base, pattern, request, stopAtFirst(found));
    return found;
}

bool anyMatchIn(const QString& folder, QStringView namePattern, Request request) {
    bool found = false;
    searchIn(folder, namePattern, request, stopAtFirst(found));
    return found;
}

QString resolve(const QString& base, QStringView relative) {
    QList<QStringView> components = relative.split(u'/');
    const QStringView last = components.takeLast();
    const QString folder = resolveFolder(base, components);
    if (folder.isEmpty())
        return {};
    return last.isEmpty() ? folder : findComponent(folder, last, false);
}

} // namespace FolderSearch
