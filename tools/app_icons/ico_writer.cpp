/*
 * Builds the bytes of a Windows icon file: a 6-byte header, one 16-byte directory entry per image,
 * then each image's PNG bytes in the same order.
 */
#include "ico_writer.h"

#include <QBuffer>
#include <QDataStream>

namespace zelko::icons {

namespace {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QByteArray icoFile(const QList<QImage> &images)
{
    QList<QByteArray> entries;
    for (const auto &image : images)
        entries.append(pngBytes(image));

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    // Every field of the format is little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    constexpr quint32 headerSize = 6;
    constexpr quint32 directoryEntrySize = 16;
    // Reserved 0, type 1 for an icon, then the image count.
    out << quint16(0) << quint16(1) << quint16(entries.size());
    // The first image starts after the header and directory; for 7 images that is 6 + 16 × 7 =
    // 118.
    quint32 offset = headerSize + directoryEntrySize * quint32(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A width or height of 256 is stored as 0.
        const auto side = quint8(images.at(i).width() >= 256 ? 0 : images.at(i).width());
        // Width, height, no palette, reserved, 1 plane, 32 bits per pixel, byte count, offset.
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(entries.at(i).size())
            << offset;
        offset += quint32(entries.at(i).size());
    }
    for (const auto &entry : entries)
        out.writeRawData(entry.constData(), int(entry.size()));
    return file;
}

} // namespace zelko::icons
