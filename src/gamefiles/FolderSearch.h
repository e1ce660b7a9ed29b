#pragma once

#include <QString>
#include <QStringView>
#include <functional>

// Finding the entries of a game folder by pattern, as the game's home platform does: the last
// component's letters match without regard to case ("*" any run, "?" any one character), and a
// folder component that has no exact match is matched without regard to case too.
namespace FolderSearch {

enum class Request {
    Folders, // files and folders that are not hidden (name starting with "."); callers keep folders
    AnyEntry, // every entry, hidden or not
};

struct Entry {
    QString name;
    bool isFolder;
    // False when the file system's name is not valid in the locale's encoding (UTF-8): name then
    // holds replacement characters, and neither this program nor the game can open the entry by it.
    bool exactName = true;
};

// Calls visit for each matching entry in the order the file system returns them, until visit
// returns false. The pattern is relative to base; a folder that does not exist yields nothing.
void search(const QString& base, QStringView pattern, Request request,
            const std::function<bool(const Entry&)>& visit);

// True when some entry matches; stops at the first.
bool anyMatch(const QString& base, QStringView pattern, Request request);
// The same for a pattern of one component (no "/") in folder, a path known to name an existing
// folder exactly as written, as a name just listed does: it is not looked up again.
bool anyMatchIn(const QString& folder, QStringView namePattern, Request request);

bool matchesWildcard(QStringView pattern, QStringView name);

// The existing path for base + "/" + relative, taking each component as written when it exists and
// otherwise the first entry equal to it without regard to case. Empty when nothing matches.
QString resolve(const QString& base, QStringView relative);

} // namespace FolderSearch
