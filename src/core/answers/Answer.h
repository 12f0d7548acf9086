#pragma once

#include <QString>
#include <array>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

class Answer;

// One record of an answer: a child of the root, one child element per field.
class AnswerRecord
{
public:
    // The field's text; throws AnswerError naming the element when it is missing.
    QString field(const QString &name) const;
    // The same for a name in UTF-8, for readers of long lists.
    QString field(const char *name) const;
    // The field as a decimal integer, or nothing when it is missing or no integer; read without
    // making a text of it, for readers of long lists.
    std::optional<qlonglong> number(const char *name) const;
    // The field as a decimal integer; throws AnswerError when missing or not an integer.
    int integerField(const QString &name) const;
    bool hasField(const QString &name) const;

    // The raw texts of these elements, found in one pass over the record; nullptr for an element
    // the record lacks. For readers of lists of many thousand records.
    template<std::size_t N>
    std::array<const char *, N> texts(const std::array<std::string_view, N> &names) const
    {
        std::array<const char *, N> found {};
        for (pugi::xml_node element = m_node.first_child(); element;
             element = element.next_sibling()) {
            const std::string_view name = element.name();
            for (std::size_t i = 0; i < N; ++i) {
                if (!found[i] && name == names[i]) {
                    found[i] = element.child_value();
                    break;
                }
            }
        }
        return found;
    }

private:
    friend class Answer;
    AnswerRecord(const Answer &answer, int index, pugi::xml_node node);

    const Answer &m_answer;
    int m_index;
    pugi::xml_node m_node;
};

// A raw text as a decimal integer, or nothing when it is missing or no integer.
std::optional<qlonglong> decimalNumber(const char *text);

// An XML answer of the portal: record 0 is the header (Datensaetze, DatensaetzeGefiltert,
// Fehler, Fehlermeldung), records 1, 2, ... hold the data. Records are taken by position.
class Answer
{
public:
    // Throws AnswerError when the text is not XML or has no root element. `source` names the
    // endpoint in messages.
    Answer(const QString &text, QString source);
    Answer(const Answer &) = delete;
    Answer &operator=(const Answer &) = delete;

    const QString &source() const { return m_source; }
    // Number of records, header included.
    int recordCount() const;
    // Throws AnswerError when the record does not exist.
    AnswerRecord record(int index) const;
    AnswerRecord header() const { return record(0); }

private:
    QString m_source;
    pugi::xml_document m_document;
    std::vector<pugi::xml_node> m_records;
};

// The text of an element: all its text and CDATA children joined.
QString elementText(const pugi::xml_node &node);
