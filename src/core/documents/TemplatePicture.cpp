#include "core/documents/TemplatePicture.h"

#include <QtEndian>
#include <array>

namespace {

quint32 readLength(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Where the graphic starts behind the property stream's header: "Data" (or the other dialect's
// "PNG"), the binary marker, the stream length, the graphic's class name and, for bitmaps and
// JPEGs, a length of its own.
qsizetype graphicStart(const QByteArray &bytes)
{
    qsizetype at = 0;
    if (bytes.startsWith("\x04"
                         "Data"))
        at = 5;
    else if (bytes.startsWith("\x03"
                              "PNG"))
        at = 4;
    else
        return 0;
    if (at + 5 > bytes.size() || bytes[at] != '\x0A')
        return 0;
    at += 5;
    if (at >= bytes.size())
        return 0;
    if (bytes.startsWith("\x03"
                         "PNG"))
        return at;
    const auto nameLength = static_cast<unsigned char>(bytes[at]);
    at += 1 + nameLength;
    if (at + 4 <= bytes.size() && readLength(bytes, at) == quint32(bytes.size() - at - 4))
        at += 4;
    return std::min(at, bytes.size());
}

QImage scanForGraphic(const QByteArray &bytes)
{
    static const std::array<QByteArray, 4> signatures
        = { QByteArray("\x89PNG"), QByteArray("\xFF\xD8\xFF"), QByteArray("GIF8"),
            QByteArray("BM") };
    constexpr int kMostAttempts = 8; // per signature: damaged data is not searched through
    for (const QByteArray &signature : signatures) {
        int attempts = 0;
        for (qsizetype at = bytes.indexOf(signature); at >= 0 && attempts++ < kMostAttempts;
             at = bytes.indexOf(signature, at + 1)) {
            QImage image;
            if (image.loadFromData(QByteArrayView(bytes).sliced(at)))
                return image;
        }
    }
    return {};
}

} // namespace

QImage decodeTemplatePicture(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.simplified().replace(' ', QByteArray()));
    if (bytes.isEmpty())
        return {};
    QImage image;
    if (image.loadFromData(QByteArrayView(bytes).sliced(graphicStart(bytes))))
        return image;
    return scanForGraphic(bytes);
}
