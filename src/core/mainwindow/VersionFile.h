#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class IniFile;

// A kind of document of the library: its section word in the version file and the prefix of
// its files in the cache.
struct DocumentKind
{
    QString section; // "KATALOG" or "PROSPEKT"
    QString filePrefix; // "Katalog" or "Prospekt"
};

inline const DocumentKind kKatalog { QStringLiteral("KATALOG"), QStringLiteral("Katalog") };
inline const DocumentKind kProspekt { QStringLiteral("PROSPEKT"), QStringLiteral("Prospekt") };

// One catalogue or brochure as the version file describes it.
struct LibraryDocument
{
    int version = 1;
    QString url; // path below the portal's address
    QString bild; // path of the cover picture
};

// Reads the version file (the local "software.ini"): the server's data version, the series with
// their codes and titles, and every document of a series.
class VersionFile
{
public:
    // Readers visit at most this many series codes, titles and documents per series.
    static constexpr int kMaxSeriesCodes = 300;
    static constexpr int kMaxSeriesTitles = 299;
    static constexpr int kMaxDocuments = 299;

    explicit VersionFile(const IniFile &ini);

    // [Einstellungen] Version, 1 when missing.
    int serverVersion() const;
    // Whether the text read is a version file at all: it names its data version.
    bool isVersionFile() const;
    // "BUCH" n; empty when missing or when it is no plain series code (its name becomes a key
    // of the dealer's settings, so it may not carry what ends or comments out a key).
    QString seriesCode(int n) const;
    // "BUCH" n "TITEL"; empty when missing.
    QString seriesTitle(int n) const;
    // The titles of the series up to the first without one whose code is plain and that the
    // dealer has switched on (asked by the series name), in the version file's order.
    QStringList shownSeriesTitles(const std::function<bool(const QString &name)> &switchedOn) const;
    // The 0-based index of the series with this title; 0 when none has it.
    int seriesIndexOfTitle(const QString &title) const;
    LibraryDocument document(const DocumentKind &kind, const QString &seriesCode, int k) const;
    // The catalogues and brochures the walks reach: every series' documents up to the first
    // without a cover.
    int documentCount() const;

    // Why a version file read from this text was cut off on its way, or empty when it is whole:
    // it ends with a line end, and its last section (the only one a cut reaches) is complete: a
    // document section with its cover (the last of its keys), any other section with a key.
    static QString whyCut(const QString &text, const IniFile &ini);

    // The series name, the key of the dealer's switch: the code without its first character.
    static QString seriesName(const QString &code) { return code.mid(1); }
    static bool isPlainSeriesCode(const QString &code);
    // The name of a document's file in the cache, reduced to a plain file name.
    static QString cacheFileName(const DocumentKind &kind, const QString &seriesCode, int k,
                                 const QString &extension);

private:
    const IniFile &m_ini;
};
