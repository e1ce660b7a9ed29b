#include "mapnames/MapNameIndexArt.h"

#include <zlib.h>

namespace MapNameIndexArt {

namespace {

// zlib takes lengths as unsigned int; an index is far smaller (MapNameIndexFile::sizeLimit).
constexpr qsizetype largest = qsizetype(1) << 30;

} // namespace

QByteArray deflated(QByteArrayView records) {
    if (records.size() > largest)
        return {};
    z_stream z{};
    // The fastest level: the index is written after each Get that changed it, and the records
    // repeat enough that even so they take a fraction of their room.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&z, uLong(records.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(records.data()));
    z.avail_in = uInt(records.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const bool whole = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(whole ? qsizetype(z.total_out) : 0);
    deflateEnd(&z);
    return out;
}

std::optional<QByteArray> inflated(QByteArrayView bytes, qsizetype size, qsizetype limit) {
    if (size < 0 || size > limit || size >= largest || bytes.size() > largest)
        return std::nullopt;
    // One byte of room more than promised: a stream that goes on past it is refused.
    QByteArray out(size + 1, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = status == Z_STREAM_END && z.avail_in == 0 && qsizetype(z.total_out) == size;
    inflateEnd(&z);
    if (!whole)
        return std::nullopt;
    out.truncate(size);
    return out;
}

} // namespace MapNameIndexArt
