#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// The fields of a POST request, in the order in which they were first set. Setting a field to
// the empty text removes it, so an empty value is never sent.
class FormFields
{
public:
    using Field = std::pair<QString, QString>;

    FormFields() = default;
    FormFields(std::initializer_list<Field> fields);

    void set(const QString &name, const QString &value);
    QString value(const QString &name) const;
    const QList<Field> &fields() const { return m_fields; }

    // application/x-www-form-urlencoded: name=value pairs joined by '&'.
    QByteArray encoded() const;

private:
    void reindex();

    QList<Field> m_fields;
    // Position of each name in m_fields: a save of 999 positions sets some 16 000 fields.
    QHash<QString, qsizetype> m_positions;
};

// Letters, digits and "*-._" stay, a blank becomes '+', every other byte of the UTF-8 form is
// percent-encoded.
QByteArray formEncode(const QString &text);
