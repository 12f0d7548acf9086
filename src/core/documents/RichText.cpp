/*
 * Converts memo text into a plain string plus format ranges that QTextLayout can take. The HTML
 * way scans once from left to right: text between matches is appended with the style on top of a
 * stack, entities are decoded into text, and tags push or pop styles. Ranges are recorded as text
 * is appended, so they come out in order and do not overlap. Unknown tags and entities are not
 * matched or not decoded and stay in the text as written.
 */
#include "core/documents/RichText.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>

namespace {

// The pair has to go first: replacing its two characters singly would turn one line break into
// two.
QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\r', QChar::LineSeparator);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Returns an empty string for an entity it does not know, upon which read keeps the source text.
QString decodeEntity(const QString &name)
{
    static const QHash<QString, QString> named = {
        { QStringLiteral("amp"), QStringLiteral("&") },
        { QStringLiteral("lt"), QStringLiteral("<") },
        { QStringLiteral("gt"), QStringLiteral(">") },
        { QStringLiteral("quot"), QStringLiteral("\"") },
        { QStringLiteral("nbsp"), QString(QChar::Nbsp) },
    };
    if (name.startsWith(u'#')) {
        bool ok = false;
        // Both "#x41" and "#65" give "A".
        const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
            ? name.mid(2).toUInt(&ok, 16)
            : name.mid(1).toUInt(&ok);
        // Zero, unreadable numbers and codes above the Unicode range give an empty string. Going
        // through UCS-4 yields a surrogate pair for codes above 0xFFFF.
        return ok && code > 0 && code <= 0x10FFFF
            ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1)
            : QString();
    }
    return named.value(name.toLower());
}

// Builds the text and its format ranges while the tags open and close.
class HtmlReader
{
public:
    RichText read(const QString &html)
    {
        // Groups 1 to 3 are a tag's slash, name and attributes; group 4 is an entity's name. The
        // word boundary after the name keeps "<big>" from being read as "<b>".
        static const QRegularExpression tag(
            QStringLiteral(
                R"(<(/?)(b|i|u|s|strike|sub|sup|font|nowrap|br)\b([^<>]*)>|&(#?\w{1,8});)"),
            QRegularExpression::CaseInsensitiveOption);
        qsizetype at = 0;
        for (QRegularExpressionMatchIterator it = tag.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            append(html.mid(at, match.capturedStart() - at));
            at = match.capturedEnd();
            if (match.capturedLength(4) > 0) {
                const QString decoded = decodeEntity(match.captured(4));
                append(decoded.isEmpty() ? match.captured() : decoded);
            } else {
                applyTag(match.captured(2).toLower(), !match.captured(1).isEmpty(),
                         match.captured(3));
            }
        }
        append(html.mid(at));
        // The result is moved out, so a reader serves for one text.
        return std::move(m_result);
    }

private:
    void append(const QString &piece)
    {
        if (piece.isEmpty())
            return;
        // Converted before measuring, because a "\r\n" shrinks to one character and the range
        // lengths must fit the final text. For "a<b>bc</b>" the range starts at 1 and is 2 long.
        const QString text = withLineSeparators(piece);
        if (m_styles.size() > 1) {
            m_result.formats.append(
                { int(m_result.text.size()), int(text.size()), m_styles.last().second });
        }
        m_result.text.append(text);
    }

    void applyTag(const QString &name, bool closing, const QString &attributes)
    {
        if (name == u"br") {
            m_result.text.append(QChar::LineSeparator);
            return;
        }
        if (name == u"nowrap")
            return;
        if (closing) {
            // Closes the innermost tag of that name and whatever was left open inside it.
            for (qsizetype i = m_styles.size() - 1; i > 0; --i) {
                if (m_styles[i].first == name) {
                    m_styles.resize(i);
                    break;
                }
            }
            return;
        }
        // Starts from the enclosing style, so each range carries the full format: text in <i>
        // inside <b> is bold and italic.
        QTextCharFormat format = m_styles.last().second;
        if (name == u"b")
            format.setFontWeight(QFont::Bold);
        else if (name == u"i")
            format.setFontItalic(true);
        else if (name == u"u")
            format.setFontUnderline(true);
        else if (name == u"s" || name == u"strike")
            format.setFontStrikeOut(true);
        else if (name == u"sub")
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else if (name == u"sup")
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (name == u"font")
            applyFontColour(attributes, format);
        m_styles.append({ name, format });
    }

    // A missing or unknown colour leaves the inherited one in place; the tag is still pushed, so
    // that its closing tag finds it.
    static void applyFontColour(const QString &attributes, QTextCharFormat &format)
    {
        static const QRegularExpression colour(QStringLiteral(R"(color\s*=\s*["']?([#\w]+))"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QColor value = QColor::fromString(colour.match(attributes).captured(1));
        if (value.isValid())
            format.setForeground(value);
    }

    RichText m_result;
    // The first entry is the unstyled base. It is never popped, which keeps last() valid, and a
    // size above 1 means that a tag is open.
    QList<std::pair<QString, QTextCharFormat>> m_styles { { QString(), QTextCharFormat() } };
};

} // namespace

RichText RichText::plain(const QString &text)
{
    return { withLineSeparators(text), {} };
}

RichText RichText::fromHtml(const QString &html)
{
    return HtmlReader().read(html);
}
