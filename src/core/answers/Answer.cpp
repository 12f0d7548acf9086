/*
 * Parses an XML answer once, indexes the child elements of its root as records and hands out light
 * views on them. Field access comes in a strict form that throws an AnswerError naming source,
 * record and element, and a lenient one that returns nothing. A record refers back to its Answer
 * and to a node in that document, so it must not outlive the Answer.
 */
#include "core/answers/Answer.h"

#include "core/answers/Errors.h"

#include <charconv>
#include <cstring>

QString elementText(const pugi::xml_node &node)
{
    const pugi::xml_node first = node.first_child();
    // An element without children yields a null node here, fails the type test and ends as an
    // empty text below.
    if (!first.next_sibling() && first.type() == pugi::node_pcdata)
        return QString::fromUtf8(first.value()); // the usual case: one piece of text
    QByteArray text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Nested elements and comments are skipped: "A<![CDATA[B]]>C" gives "ABC".
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text.append(child.value());
    }
    return QString::fromUtf8(text);
}

Answer::Answer(const QString &text, QString source)
    : m_source(std::move(source))
{
    const QByteArray utf8 = text.toUtf8();
    // The encoding is fixed because the text has just been converted to UTF-8, whatever its XML
    // declaration says.
    const pugi::xml_parse_result result = m_document.load_buffer(
        utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        throw AnswerError(
            QStringLiteral("Die Antwort von %1 ist kein gültiges XML (%2 an Stelle %3).")
                .arg(m_source, QString::fromUtf8(result.description()))
                .arg(result.offset));
    }
    if (!m_document.document_element())
        throw AnswerError(
            QStringLiteral("Die Antwort von %1 enthält kein Wurzelelement.").arg(m_source));
    // Records are taken by position, thousands of times for a long list: index them once.
    for (pugi::xml_node child : m_document.document_element().children()) {
        // Comments or loose text between records must not count, or they would shift the
        // positions.
        if (child.type() == pugi::node_element)
            m_records.push_back(child);
    }
}

int Answer::recordCount() const
{
    return int(m_records.size());
}

AnswerRecord Answer::record(int index) const
{
    if (index < 0 || index >= recordCount()) {
        throw AnswerError(
            QStringLiteral("Die Antwort von %1 enthält keinen Datensatz %2 (sie hat %3).")
                .arg(m_source)
                .arg(index)
                .arg(recordCount()));
    }
    return AnswerRecord(*this, index, m_records[size_t(index)]);
}

AnswerRecord::AnswerRecord(const Answer &answer, int index, pugi::xml_node node)
    : m_answer(answer)
    , m_index(index)
    , m_node(node)
{
}

bool AnswerRecord::hasField(const QString &name) const
{
    return bool(m_node.child(name.toUtf8().constData()));
}

QString AnswerRecord::field(const QString &name) const
{
    return field(name.toUtf8().constData());
}

std::optional<qlonglong> AnswerRecord::number(const char *name) const
{
    // A missing element gives an empty text here, which decimalNumber() turns into nothing.
    return decimalNumber(m_node.child(name).child_value());
}

std::optional<qlonglong> decimalNumber(const char *text)
{
    if (!text)
        return std::nullopt;
    const char *end = text + std::strlen(text);
    qlonglong value = 0;
    // The whole text has to be the number: "-5" is read, while "12 ", "+5", an empty text and a
    // value too large for qlonglong give nothing. integerField() is more tolerant and trims first.
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || stop == text)
        return std::nullopt;
    return value;
}

QString AnswerRecord::field(const char *name) const
{
    const pugi::xml_node element = m_node.child(name);
    if (!element) {
        throw AnswerError(
            QStringLiteral("Die Antwort von %1 enthält im Datensatz %2 kein Element „%3“.")
                .arg(m_answer.source())
                .arg(m_index)
                .arg(QString::fromUtf8(name)));
    }
    return elementText(element);
}

int AnswerRecord::integerField(const QString &name) const
{
    const QString text = field(name);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        // Name and text are filled in by one arg() call, so a "%4" inside the name is not taken
        // for a placeholder.
        throw AnswerError(QStringLiteral("Die Antwort von %1 enthält im Datensatz %2 bei „%3“ "
                                         "keine ganze Zahl, sondern „%4“.")
                              .arg(m_answer.source())
                              .arg(m_index)
                              .arg(name, text));
    }
    return value;
}
