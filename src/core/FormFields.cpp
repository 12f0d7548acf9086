/*
 * Keeps form fields as an ordered list of name and value pairs and turns them into a URL-encoded
 * request body. All additions pass through set(), so names stay unique and empty values are not
 * stored.
 */
#include "FormFields.h"

#include <algorithm>

FormFields::FormFields(std::initializer_list<Field> fields)
{
    for (const auto &[name, value] : fields)
        set(name, value);
}

// An empty value removes the field; a known name keeps its place and gets the new value. Setting
// a=1, b=2, a=3 therefore encodes as "a=3&b=2".
void FormFields::set(const QString &name, const QString &value)
{
    const auto existing = std::find_if(m_fields.begin(), m_fields.end(),
                                       [&](const Field &field) { return field.first == name; });
    if (value.isEmpty()) {
        if (existing != m_fields.end())
            m_fields.erase(existing);
    } else if (existing != m_fields.end()) {
        existing->second = value;
    } else {
        m_fields.append({ name, value });
    }
}

QString FormFields::value(const QString &name) const
{
    for (const auto &[fieldName, fieldValue] : m_fields) {
        if (fieldName == name)
            return fieldValue;
    }
    return QString();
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

// Works on UTF-8 bytes, not characters: "ü 1" becomes "%C3%BC+1".
QByteArray formEncode(const QString &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : text.toUtf8()) {
        // char may be signed; without the cast, bytes above 127 could give a negative index into
        // kHex.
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
