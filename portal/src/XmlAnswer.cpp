#include "XmlAnswer.h"

#include <sstream>

namespace portal {

XmlAnswer::XmlAnswer()
{
    pugi::xml_node declaration = m_document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    m_root = m_document.append_child("daten");
    m_header = m_root.append_child("kopf");
    header().set("Datensaetze", 0LL).set("Fehler", 0LL).set("Fehlermeldung", "");
}

XmlAnswer::Record &XmlAnswer::Record::set(const char *name, const std::string &value)
{
    pugi::xml_node element = m_node.child(name);
    if (!element)
        element = m_node.append_child(name);
    element.text().set(value.c_str());
    return *this;
}

XmlAnswer::Record &XmlAnswer::Record::set(const char *name, long long value)
{
    return set(name, std::to_string(value));
}

XmlAnswer::Record XmlAnswer::addRecord(const char *name)
{
    ++m_records;
    header().set("Datensaetze", m_records);
    return Record(m_root.append_child(name));
}

void XmlAnswer::setCounts(long long filtered)
{
    header().set("Datensaetze", m_records);
    if (filtered >= 0)
        header().set("DatensaetzeGefiltert", filtered);
}

std::string XmlAnswer::str() const
{
    std::ostringstream out;
    m_document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::string XmlAnswer::error(const std::string &message)
{
    XmlAnswer answer;
    answer.header().set("Fehler", 1LL).set("Fehlermeldung", message);
    return answer.str();
}

} // namespace portal
