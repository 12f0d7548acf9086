#pragma once

#include <pugixml.hpp>
#include <string>

namespace portal {

// An answer in the portal's shape: record 0 is the header (Datensaetze, DatensaetzeGefiltert,
// Fehler, Fehlermeldung), then one record per row with one element per field.
class XmlAnswer
{
public:
    class Record
    {
    public:
        Record &set(const char *name, const std::string &value);
        Record &set(const char *name, long long value);

    private:
        friend class XmlAnswer;
        explicit Record(pugi::xml_node node)
            : m_node(node)
        {
        }
        pugi::xml_node m_node;
    };

    XmlAnswer();

    Record header() { return Record(m_header); }
    Record addRecord(const char *name = "datensatz");
    // Sets Datensaetze to the number of records added, and DatensaetzeGefiltert when given.
    void setCounts(long long filtered = -1);

    std::string str() const;

    static std::string error(const std::string &message);

private:
    pugi::xml_document m_document;
    pugi::xml_node m_root;
    pugi::xml_node m_header;
    long long m_records = 0;
};

} // namespace portal
