#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <list>
#include <mutex>
#include <optional>

// The pictures of the maps shown last, kept so that scrolling back does not read and decode
// them again: a least-recently-used store bounded in bytes. A map without a picture is kept too
// (as a null image), so that it is not looked for again. Safe to use from several threads: the
// pictures are decoded off the window's thread and taken on it.
class PictureCache {
public:
    explicit PictureCache(qint64 maxBytes) : maxBytes(maxBytes) {}

    // The picture kept for key, which becomes the most recently used; nothing when none is kept.
    std::optional<QImage> find(const QString& key);
    // Keeps picture for key (replacing what was kept), dropping the least recently used ones
    // until the total fits; a picture larger than the whole cache is not kept.
    void insert(const QString& key, const QImage& picture);
    void clear();

    qint64 bytes() const;
    qsizetype count() const;
    // What a picture takes: its pixels and a small fixed share for the entry.
    static qint64 costOf(const QImage& picture);

private:
    struct Entry {
        QString key;
        QImage picture;
        qint64 cost;
    };
    void dropOldest();

    mutable std::mutex lock;
    const qint64 maxBytes;
    qint64 used = 0;
    std::list<Entry> order; // most recently used first
    QHash<QString, std::list<Entry>::iterator> byKey;
};
