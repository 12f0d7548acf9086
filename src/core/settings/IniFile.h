#pragma once

#include "core/settings/Settings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// A settings file with the semantics of Windows INI files: sections and keys compare without
// regard to case, a missing key or file reads as the default, and every write reaches the disk at
// once (atomically). A write changes only its own line; order, other keys, blank lines and
// comments survive. Reads UTF-8 and Windows-1252, writes UTF-8.
class IniFile
{
public:
    explicit IniFile(QString path);
    // Settings read from a text that is no file (yet), to check them before they are stored at
    // path; writes fail while path is empty.
    static IniFile fromText(const QString &text, QString path = {});

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;

    // Throw FileError when the file cannot be written; memory and disk then stay unchanged.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void removeKey(const QString &section, const QString &key);

    QString read(const TextSetting &setting) const;
    int read(const IntSetting &setting) const;
    bool read(const BoolSetting &setting) const;
    void write(const TextSetting &setting, const QString &value);
    void write(const IntSetting &setting, int value);
    void write(const BoolSetting &setting, bool value);

    // Keys of a section in file order, as spelled in the file.
    QStringList keys(const QString &section) const;
    // Section names in file order.
    QStringList sections() const;

    // Reads the file again, for files another part of the program replaced.
    void reload();

private:
    struct Location
    {
        qsizetype sectionLine = -1;
        qsizetype keyLine = -1;
        qsizetype sectionEnd = -1; // one past the last line of the section
    };

    IniFile() = default; // no file: writes fail

    struct Section
    {
        qsizetype line = -1;
        qsizetype end = -1;
    };
    // A key's entry in the index: its case-folded section and name, apart.
    static QString indexKey(const QString &foldedSection, const QString &foldedKey);

    void parse(const QString &text);
    void rebuildIndex();
    Location locate(const QString &section, const QString &key) const;
    std::optional<QString> value(const QString &section, const QString &key) const;
    void save(const QStringList &lines) const;

    QString m_path;
    QStringList m_lines;
    QString m_lineEnding = QStringLiteral("\n");
    // One flat table of keys, not one per section: a hash of its own for each of a million
    // sections would take a gigabyte.
    QHash<QString, Section> m_index; // case-folded section name -> its first occurrence
    QHash<QString, qsizetype> m_keys; // indexKey -> line
};
