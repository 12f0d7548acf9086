/*
 * Keeps an INI file as its list of lines and finds sections and keys through two hash tables that
 * hold line numbers into that list. Reading goes from locate() to the line, which is parsed again
 * for its value. Writing changes a copy of the lines, saves it, and only then takes it over and
 * rebuilds the tables, since an insertion or removal shifts the numbers behind it. The line list
 * and the tables must therefore always change together.
 */
#include "core/settings/IniFile.h"

#include "core/answers/Windows1252.h"
#include "core/settings/AtomicFile.h"

#include <QFile>

namespace {

// "[ Foo ]" gives "Foo" and "[]" an empty name, which differs from nullopt for a line that is no
// header. Text behind the bracket, as in "[Foo] ; note", makes it no header.
std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return std::nullopt;
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool isComment(const QString &trimmedLine)
{
    return trimmedLine.startsWith(u';') || trimmedLine.startsWith(u'#');
}

std::optional<std::pair<QString, QString>> keyValue(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    // The first "=" divides the line, so "URL=a?b=c" has the value "a?b=c". A line that starts
    // with "=" has no key and is skipped.
    if (equals <= 0)
        return std::nullopt;
    return std::pair { trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed() };
}

// A value is one line of the file; a line break inside would start a new key.
QString singleLine(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    reload();
}

IniFile IniFile::fromText(const QString &text, QString path)
{
    IniFile ini;
    ini.m_path = std::move(path);
    ini.parse(text);
    return ini;
}

void IniFile::reload()
{
    QFile file(m_path);
    // A file that cannot be opened is parsed as empty text, which also drops the lines held
    // before; reads then give their defaults.
    parse(file.open(QIODevice::ReadOnly) ? decodeUtf8OrWindows1252(file.readAll()) : QString());
}

// Lines end in CR LF, LF or a lone CR alike, however they are mixed: an editor may have added
// lines of its own kind. Writing keeps the ending most lines have.
void IniFile::parse(const QString &text)
{
    m_lines.clear();
    qsizetype crlf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        m_lines.append(text.mid(lineStart, i - lineStart));
        // CR LF is one line end: skipping the LF keeps it from adding an empty line.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++crlf;
            ++i;
        } else {
            ++(c == u'\n' ? lf : cr);
        }
        lineStart = i + 1;
    }
    // Only a last line without a line end is left over here; a text that ends with one gets no
    // extra empty line.
    if (lineStart < text.size())
        m_lines.append(text.mid(lineStart));
    // CR LF wins a tie with CR, and LF wins its ties with either. A text without line ends gets LF
    // as well.
    if (crlf > lf && crlf >= cr)
        m_lineEnding = QStringLiteral("\r\n");
    else if (cr > lf && cr > crlf)
        m_lineEnding = QStringLiteral("\r");
    else
        m_lineEnding = QStringLiteral("\n");
    rebuildIndex();
}

// Sections and keys are found through an index, so that reading a key costs the same in a
// file of any size. Like Windows, the first section of a name and its first key count.
QString IniFile::indexKey(const QString &foldedSection, const QString &foldedKey)
{
    // The null character keeps the parts apart: without it, section "ab" with key "c" and section
    // "a" with key "bc" would share one entry.
    return foldedSection + QChar(0) + foldedKey;
}

void IniFile::rebuildIndex()
{
    m_index.clear();
    m_keys.clear();
    Section *current = nullptr;
    QString currentName;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const auto name = sectionName(m_lines[i])) {
            // The previous section ends at this header, even when the new one repeats a known
            // name. This has to happen before the insertion below, which may move the hash's
            // entries and leave the pointer dangling.
            if (current)
                current->end = i;
            currentName = name->toCaseFolded();
            current = m_index.contains(currentName) ? nullptr : &m_index[currentName];
            if (current)
                current->line = i;
            continue;
        }
        // Skips lines ahead of the first header and those of a repeated section, so their keys
        // cannot be read.
        if (!current)
            continue;
        if (const auto pair = keyValue(m_lines[i])) {
            const QString key = indexKey(currentName, pair->first.toCaseFolded());
            if (!m_keys.contains(key))
                m_keys.insert(key, i);
        }
    }
    if (current)
        current->end = m_lines.size();
}

// All three numbers stay -1 when the section is missing; only keyLine is -1 when just the key is.
// writeString() chooses between replacing, inserting and appending by this.
IniFile::Location IniFile::locate(const QString &section, const QString &key) const
{
    Location location;
    const QString folded = section.toCaseFolded();
    const auto found = m_index.constFind(folded);
    if (found == m_index.constEnd())
        return location;
    location.sectionLine = found->line;
    location.sectionEnd = found->end;
    location.keyLine = m_keys.value(indexKey(folded, key.toCaseFolded()), -1);
    return location;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const Location location = locate(section, key);
    if (location.keyLine < 0)
        return std::nullopt;
    // The pair is always there, because m_keys holds only lines that keyValue() accepted.
    return keyValue(m_lines[location.keyLine])->second;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return value(section, key).has_value();
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const auto text = value(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    // Empty text, "12a" and a number too large for int all count as unreadable and give the
    // default.
    const int number = text->toInt(&ok);
    return ok ? number : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any number but 0 is true; a word such as "true" is no number and gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // save() throws before m_lines is assigned, so a failed write leaves the lines and their index
    // as they were.
    QStringList lines = m_lines;
    const QString line = key + u'=' + singleLine(value);
    const Location location = locate(section, key);
    if (location.keyLine >= 0) {
        // The key keeps the spelling it has in the file, whatever case the caller used.
        const QString spelledKey = keyValue(lines[location.keyLine])->first;
        lines[location.keyLine] = spelledKey + u'=' + singleLine(value);
    } else if (location.sectionLine >= 0) {
        // After the last non-blank line of the section, so blank separators stay between sections.
        qsizetype insertAt = location.sectionEnd;
        // With the header at 4, a key at 5, a blank line at 6 and the end at 7, the new line goes
        // in at 6, ahead of the blank one. The walk stops at the header, so a section without keys
        // gets the line right below it.
        while (insertAt - 1 > location.sectionLine && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, line);
    } else {
        // A new section is set off by a blank line, unless the file is empty or already ends with
        // one.
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(line);
    }
    save(lines);
    m_lines = lines;
    rebuildIndex();
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    const Location location = locate(section, key);
    // A missing key causes no write at all.
    if (location.keyLine < 0)
        return;
    QStringList lines = m_lines;
    lines.removeAt(location.keyLine);
    save(lines);
    m_lines = lines;
    rebuildIndex();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::save(const QStringList &lines) const
{
    // The last line gets a line end too. The whole text is encoded anew, so a file read as
    // Windows-1252 is UTF-8 after its first write.
    saveFileAtomically(m_path, (lines.join(m_lineEnding) + m_lineEnding).toUtf8());
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    // Only the bounds of the section are wanted; the empty key finds nothing, as keyValue() yields
    // no empty keys.
    const Location location = locate(section, QString());
    if (location.sectionLine < 0)
        return result;
    for (qsizetype i = location.sectionLine + 1; i < location.sectionEnd; ++i) {
        // A repeated key is listed each time, though value() reads only its first line.
        if (const auto pair = keyValue(m_lines[i]))
            result.append(pair->first);
    }
    return result;
}

QStringList IniFile::sections() const
{
    QStringList result;
    // This goes over the lines, not the index, because a hash has no file order; a repeated
    // section appears each time.
    for (const QString &line : m_lines) {
        if (const auto name = sectionName(line))
            result.append(*name);
    }
    return result;
}

QString IniFile::read(const TextSetting &setting) const
{
    return readString(setting.section, setting.key, setting.defaultValue);
}

int IniFile::read(const IntSetting &setting) const
{
    return readInteger(setting.section, setting.key, setting.defaultValue);
}

bool IniFile::read(const BoolSetting &setting) const
{
    return readBool(setting.section, setting.key, setting.defaultValue);
}

void IniFile::write(const TextSetting &setting, const QString &value)
{
    writeString(setting.section, setting.key, value);
}

void IniFile::write(const IntSetting &setting, int value)
{
    writeInteger(setting.section, setting.key, value);
}

void IniFile::write(const BoolSetting &setting, bool value)
{
    writeBool(setting.section, setting.key, value);
}
