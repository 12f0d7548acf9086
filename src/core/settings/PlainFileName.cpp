/*
 * Turns any text into a single file name that Windows accepts, without path separators. Different
 * texts may end up with the same name.
 */
#include "core/settings/PlainFileName.h"

#include "core/answers/TextHelpers.h"

#include <QRegularExpression>

namespace {

// Long enough for every name the portal uses, short enough for any file system.
constexpr int kMaxLength = 200;

bool isReservedDeviceName(const QString &name)
{
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return reserved.match(name).hasMatch();
}

} // namespace

QString plainFileName(const QString &name)
{
    QString plain;
    plain.reserve(name.size());
    for (const QChar c : name) {
        // "a/b:c" becomes "a_b_c": replacing each character keeps the rest readable.
        const bool forbidden = c.unicode() < 32 || c == u'/' || c == u'\\' || c == u':' || c == u'*'
            || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c.unicode() == 127;
        plain.append(forbidden ? QChar(u'_') : c);
    }
    plain.truncate(kMaxLength);
    // Runs after the cut, which may itself leave a dot or space at the end. A name of dots alone
    // becomes empty here and then "_".
    while (plain.endsWith(u'.') || plain.endsWith(u' '))
        plain.chop(1);
    if (plain.isEmpty())
        return QStringLiteral("_");
    // Windows reserves these names with an extension too, so "con.txt" becomes "_con.txt".
    if (isReservedDeviceName(plain))
        plain.prepend(u'_');
    return plain;
}

QString proposedFileName(const QString &designation)
{
    return plainFileName(SafeFileName(designation));
}
