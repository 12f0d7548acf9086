/*
 * Turns bytes of uncertain encoding into text or into valid UTF-8. Two lookup tables and a little
 * arithmetic map one byte of either code page to one UTF-16 unit, and the decoders build on that
 * mapping. A whole text is decoded under a single encoding, while the repair decides anew at each
 * position, so a file that mixes UTF-8 with code page bytes keeps its good parts.
 */
#include "core/answers/Windows1252.h"

#include <QStringDecoder>
#include <array>

namespace {

// 0x80..0x9F differ from Latin-1; the five unassigned bytes keep their C1 code points.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// 0x80..0xBF of Windows-1251; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kCyrillicLowRange = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t codePageCharacter(unsigned char byte, CodePage codePage)
{
    // The top 64 bytes of Windows-1251 are computed, the 64 below them looked up: 0xE9 gives
    // 0x0410 + 0x29 = U+0439.
    if (codePage == CodePage::Windows1251 && byte >= 0x80)
        return byte >= 0xC0 ? char16_t(0x0410 + (byte - 0xC0)) : kCyrillicLowRange[byte - 0x80];
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControlRange[byte - 0x80];
    // What is left, ASCII in both pages and 0xA0..0xFF of Windows-1252, has the byte's own value
    // as code point.
    return byte;
}

// The length of the valid UTF-8 sequence starting at `at`, or 0.
qsizetype utf8SequenceLength(const QByteArray &bytes, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 0;
    char32_t minimum = 0;
    char32_t value = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data is invalid; this also keeps the loop below inside
    // the array.
    if (at + length > bytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // The bit pattern alone is not enough: C0 AF has the right shape but yields 0x2F, below the
    // two-byte minimum of 0x80, so it is refused as overlong.
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < minimum || value > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text.append(QChar(codePageCharacter(static_cast<unsigned char>(c), CodePage::Windows1252)));
    return text;
}

QString decodeUtf8OrWindows1252(const QByteArray &bytes)
{
    // Stateless makes a sequence left incomplete at the end count as an error instead of being
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QByteArray repairedUtf8(const QByteArray &bytes, CodePage codePage)
{
    QByteArray repaired;
    repaired.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        if (const qsizetype length = utf8SequenceLength(bytes, at)) {
            repaired.append(bytes.constData() + at, length);
            at += length;
        } else {
            // Just one byte is consumed, so a valid sequence starting at the next byte is still
            // found. A lone 0xE9 in Windows-1252 becomes C3 A9.
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            repaired.append(QString(QChar(codePageCharacter(byte, codePage))).toUtf8());
        }
    }
    return repaired;
}
