#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The art of a folder's archives in the map name index (see MapNameIndex.h): their records, as
// the cache keeps them, one after another and deflated. The entries below levelshots/ and
// scripts/ of tens of thousands of archives repeat their folders' names and their archives' stems;
// deflated they take about a third of the room.
namespace MapNameIndexArt {

// The records deflated.
QByteArray deflated(QByteArrayView records);

// The records that bytes deflate, when they unpack to exactly size bytes and no more than limit;
// nothing for any other bytes. Nothing larger than size is allocated.
std::optional<QByteArray> inflated(QByteArrayView bytes, qsizetype size, qsizetype limit);

} // namespace MapNameIndexArt
