#include "core/mainwindow/VersionFile.h"

#include "core/settings/IniFile.h"
#include "core/settings/PlainFileName.h"

namespace {

const QString kBuecher = QStringLiteral("BUECHER");

} // namespace

VersionFile::VersionFile(const IniFile &ini)
    : m_ini(ini)
{
}

int VersionFile::serverVersion() const
{
    return m_ini.readInteger(QStringLiteral("Einstellungen"), QStringLiteral("Version"), 1);
}

QString VersionFile::seriesCode(int n) const
{
    return m_ini.readString(kBuecher, QStringLiteral("BUCH%1").arg(n), QString());
}

QString VersionFile::seriesTitle(int n) const
{
    return m_ini.readString(kBuecher, QStringLiteral("BUCH%1TITEL").arg(n), QString());
}

LibraryDocument VersionFile::document(const DocumentKind &kind, const QString &seriesCode,
                                      int k) const
{
    const QString section = kind.section + seriesCode + QString::number(k);
    return { m_ini.readInteger(section, QStringLiteral("VERSION"), 1),
             m_ini.readString(section, QStringLiteral("URL"), QString()),
             m_ini.readString(section, QStringLiteral("BILD"), QString()) };
}

QString VersionFile::cacheFileName(const DocumentKind &kind, const QString &seriesCode, int k,
                                   const QString &extension)
{
    return plainFileName(kind.filePrefix + seriesCode + QString::number(k) + extension);
}
