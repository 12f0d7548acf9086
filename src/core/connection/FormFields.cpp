/*
 * Collects form fields and encodes them as a request body. m_fields holds the order and
 * m_positions the index of each name in it; set changes both together, and reindex rebuilds the
 * map after a removal.
 */
#include "core/connection/FormFields.h"

FormFields::FormFields(std::initializer_list<Field> fields)
{
    // Going through set lets a repeated name overwrite the earlier value and drops empty ones.
    for (const auto &[name, value] : fields)
        set(name, value);
}

void FormFields::set(const QString &name, const QString &value)
{
    const auto existing = m_positions.constFind(name);
    if (value.isEmpty()) {
        if (existing != m_positions.constEnd()) {
            // The later fields move up by one, so their positions must be rebuilt. A name set
            // again afterwards goes to the end.
            m_fields.removeAt(*existing);
            reindex();
        }
    } else if (existing != m_positions.constEnd()) {
        m_fields[*existing].second = value;
    } else {
        // Taken before the append, the size is the index the new field will get.
        m_positions.insert(name, m_fields.size());
        m_fields.append({ name, value });
    }
}

QString FormFields::value(const QString &name) const
{
    const auto existing = m_positions.constFind(name);
    return existing == m_positions.constEnd() ? QString() : m_fields[*existing].second;
}

void FormFields::reindex()
{
    m_positions.clear();
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        m_positions.insert(m_fields[i].first, i);
}

QByteArray FormFields::encoded() const
{
    QByteArray body;
    for (const auto &[name, value] : m_fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(formEncode(name)).append('=').append(formEncode(value));
    }
    return body;
}

QByteArray formEncode(const QString &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : text.toUtf8()) {
        // Unsigned, since a negative char would shift to an index outside kHex. "ä" is the bytes
        // C3 A4 and becomes "%C3%A4".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.'
            || byte == '_';
        if (plain) {
            encoded.append(c);
        } else if (byte == ' ') {
            encoded.append('+');
        } else {
            encoded.append('%').append(kHex[byte >> 4]).append(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}
