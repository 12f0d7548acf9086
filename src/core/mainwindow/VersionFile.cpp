/*
 * Reads the series and documents of the catalogue library out of an INI file that the caller owns
 * and must keep alive. Entries are numbered from 1 and looked up by names built from the number,
 * so the walks need no stored count: they probe until something is empty or a limit is reached.
 * Nothing is cached, so each call sees the current content of the file.
 */
#include "core/mainwindow/VersionFile.h"

#include "core/settings/IniFile.h"
#include "core/settings/PlainFileName.h"

#include <algorithm>

namespace {

const QString kBuecher = QStringLiteral("BUECHER");
const QString kEinstellungen = QStringLiteral("Einstellungen");
const QString kVersion = QStringLiteral("Version");

} // namespace

VersionFile::VersionFile(const IniFile &ini)
    : m_ini(ini)
{
}

int VersionFile::serverVersion() const
{
    return m_ini.readInteger(kEinstellungen, kVersion, 1);
}

bool VersionFile::isVersionFile() const
{
    bool number = false;
    // The empty default fails toInt() just as text does, so a missing version and "abc" both give
    // false, while serverVersion() would answer 1 for them.
    m_ini.readString(kEinstellungen, kVersion, QString()).toInt(&number);
    return number;
}

QString VersionFile::seriesCode(int n) const
{
    const QString code = m_ini.readString(kBuecher, QStringLiteral("BUCH%1").arg(n), QString());
    return isPlainSeriesCode(code) ? code : QString();
}

bool VersionFile::isPlainSeriesCode(const QString &code)
{
    // Code "XAB" has the name "AB"; a code of one character has an empty name and is refused. The
    // other tests follow how IniFile reads a line: it trims keys, splits at the first "=", skips
    // lines starting with ";" or "#" and may take a leading "[" for a section.
    const QString name = seriesName(code);
    if (name.isEmpty() || name != name.trimmed() || name.startsWith(u';') || name.startsWith(u'#')
        || name.startsWith(u'['))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'=' || c.category() == QChar::Other_Control; });
}

QString VersionFile::seriesTitle(int n) const
{
    return m_ini.readString(kBuecher, QStringLiteral("BUCH%1TITEL").arg(n), QString());
}

QStringList
VersionFile::shownSeriesTitles(const std::function<bool(const QString &name)> &switchedOn) const
{
    QStringList titles;
    // An empty title ends the walk, whereas a refused code only leaves its own series out.
    for (int n = 1; n <= kMaxSeriesTitles; ++n) {
        const QString title = seriesTitle(n);
        if (title.isEmpty())
            break;
        const QString code = seriesCode(n);
        if (!code.isEmpty() && switchedOn(seriesName(code))) // a refused code has nothing to show
            titles.append(title);
    }
    return titles;
}

int VersionFile::seriesIndexOfTitle(const QString &title) const
{
    // 0 stands both for the first series and for no match. The index counts every titled series,
    // including those shownSeriesTitles() leaves out, so it is no position in that list.
    int index = 0;
    for (int n = 1; n <= kMaxSeriesTitles; ++n) {
        const QString current = seriesTitle(n);
        if (current.isEmpty())
            break;
        // The walk goes on after a match, so of equal titles the last counts: the same title at 2
        // and 5 gives 4.
        if (current == title)
            index = n - 1;
    }
    return index;
}

LibraryDocument VersionFile::document(const DocumentKind &kind, const QString &seriesCode,
                                      int k) const
{
    // KATALOG, code "XAB" and k 2 give the section "KATALOGXAB2". A missing section yields version
    // 1 and empty paths, and the empty cover path is what ends a walk over the documents.
    const QString section = kind.section + seriesCode + QString::number(k);
    return { m_ini.readInteger(section, QStringLiteral("VERSION"), 1),
             m_ini.readString(section, QStringLiteral("URL"), QString()),
             m_ini.readString(section, QStringLiteral("BILD"), QString()) };
}

int VersionFile::documentCount() const
{
    int count = 0;
    for (int n = 1; n <= kMaxSeriesCodes; ++n) {
        const QString code = seriesCode(n);
        // A gap in the codes does not end this walk, unlike a gap in the titles.
        if (code.isEmpty())
            continue;
        for (const DocumentKind *kind : { &kKatalog, &kProspekt }) {
            for (int k = 1; k <= kMaxDocuments && !document(*kind, code, k).bild.isEmpty(); ++k)
                ++count;
        }
    }
    return count;
}

QString VersionFile::whyCut(const QString &text, const IniFile &ini)
{
    // Without a final line end the last value may be shortened and still look valid, such as
    // Version=12 left of 123.
    if (!text.endsWith(u'\n') && !text.endsWith(u'\r'))
        return QStringLiteral("sie endet mitten in einer Zeile");
    const QStringList sections = ini.sections();
    if (sections.isEmpty())
        return QString();
    const QString &last = sections.last();
    const QStringList keys = ini.keys(last);
    // A cut right behind a section's header line passes the test for the line end, but leaves the
    // section without keys.
    if (keys.isEmpty())
        return QStringLiteral("ihr letzter Abschnitt [%1] ist leer").arg(last);
    const bool document = last.startsWith(kKatalog.section, Qt::CaseInsensitive)
        || last.startsWith(kProspekt.section, Qt::CaseInsensitive);
    if (!document)
        return QString();
    // The cover is the last key a document section is written with.
    if (ini.hasKey(last, QStringLiteral("BILD")))
        return QString();
    return QStringLiteral("ihrem letzten Abschnitt [%1] fehlt BILD").arg(last);
}

QString VersionFile::cacheFileName(const DocumentKind &kind, const QString &seriesCode, int k,
                                   const QString &extension)
{
    return plainFileName(kind.filePrefix + seriesCode + QString::number(k) + extension);
}
