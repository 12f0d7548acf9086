#pragma once

#include <QList>
#include <QString>

// Every settings key with its section and default, so that no caller spells one by hand.

struct TextSetting
{
    QString section;
    QString key;
    QString defaultValue;
};

struct IntSetting
{
    QString section;
    QString key;
    int defaultValue = 0;
};

struct BoolSetting
{
    QString section;
    QString key;
    bool defaultValue = false;
};

// A grid's column widths in the design settings: keys "Spalte1", "Spalte2", ...
struct ColumnWidthSettings
{
    QString section;
    QList<int> defaults; // one per column read at start
    int writtenColumns = 0; // columns written back when the window closes

    IntSetting column(int number) const // number counts from 1
    {
        const int defaultValue = number <= defaults.size() ? defaults[number - 1] : 0;
        return { section, QStringLiteral("Spalte%1").arg(number), defaultValue };
    }
};

namespace UserSettings {

inline const QString Einstellungen = QStringLiteral("Einstellungen");
inline const QString Buecher = QStringLiteral("Buecher");
inline const QString ArtikelSection = QStringLiteral("Artikel");
inline const QString Zertifikate = QStringLiteral("Zertifikate");

const QString &defaultWebroot();

inline const TextSetting Webroot { Einstellungen, QStringLiteral("Webroot"), defaultWebroot() };
inline const TextSetting Benutzer { Einstellungen, QStringLiteral("Benutzer"), QString() };
// Only read to move a password an older installation kept in clear text to the credential store.
inline const TextSetting LegacyPasswort { Einstellungen, QStringLiteral("Passwort"), QString() };
inline const BoolSetting AutoLogin { Einstellungen, QStringLiteral("AutoLogin"), false };
// Defaults to the stored customer number; TDatenModul::clerkName() applies that.
inline const TextSetting Sachbearbeiter { Einstellungen, QStringLiteral("Sachbearbeiter"),
                                          QString() };
inline const IntSetting StandardLieferart { Einstellungen, QStringLiteral("StandardLieferart"), 0 };
inline const TextSetting ProxyServer { Einstellungen, QStringLiteral("ProxyServer"), QString() };
inline const IntSetting ProxyPort { Einstellungen, QStringLiteral("ProxyPort"), 0 };
inline const IntSetting Version { Einstellungen, QStringLiteral("Version"), 0 };
inline const IntSetting KatalogReihen { Einstellungen, QStringLiteral("KatalogReihen"), 10 };
inline const IntSetting ProspektReihen { Einstellungen, QStringLiteral("ProspektReihen"), 10 };
inline const IntSetting HerstellerIndex { Einstellungen, QStringLiteral("HerstellerIndex"), 0 };
inline const BoolSetting BaumAnsicht { ArtikelSection, QStringLiteral("BaumAnsicht"), true };
// Minutes an order of unknown outcome keeps "Bestellen" off while the portal lists the project as
// open: a slow portal may still be working on it. Ten is well beyond any answer a portal takes.
inline const IntSetting BestellungWartezeit { Einstellungen, QStringLiteral("BestellungWartezeit"),
                                              10 };

// Start folder of the PDF save dialog, one per kind of document.
inline TextSetting pdfStandardDir(const QString &suffix)
{
    return { Einstellungen, QStringLiteral("PDFStandardDir") + suffix, QString() };
}

// Whether a catalogue or brochure series is offered in the manufacturer lists.
inline BoolSetting seriesEnabled(const QString &seriesName)
{
    return { Buecher, seriesName, true };
}

// SHA-256 fingerprint of the server certificate the dealer chose to trust, per "host:port".
inline TextSetting trustedCertificate(const QString &hostKey)
{
    return { Zertifikate, hostKey, QString() };
}

} // namespace UserSettings

namespace DesignSettings {

// The net amount gets 80 pixels: 50 cut off the leading digits in the sans-serif fonts used here.
inline const ColumnWidthSettings Projekte { QStringLiteral("Projekte"),
                                            { 80, 200, 200, 200, 80 },
                                            6 };
inline const ColumnWidthSettings ProjekteAdressen { QStringLiteral("ProjekteAdressen"),
                                                    { 200, 200, 50, 50, 50 },
                                                    5 };
inline const ColumnWidthSettings ProjektePositionen { QStringLiteral("ProjektePositionen"),
                                                      { 80, 80, 80, 80, 80, 80, 80, 80, 80 },
                                                      9 };
inline const ColumnWidthSettings Artikel { QStringLiteral("Artikel"), { 80, 500 }, 2 };
inline const ColumnWidthSettings ArtikelAnlagen { QStringLiteral("ArtikelAnlagen"),
                                                  { 80, 200, 200 },
                                                  0 };
inline const ColumnWidthSettings ArtikelBilder { QStringLiteral("ArtikelBilder"),
                                                 { 80, 200, 200 },
                                                 0 };

} // namespace DesignSettings
