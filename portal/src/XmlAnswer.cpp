/*
 * Builds an answer as a pugixml tree and writes it out as UTF-8. A new answer starts with a header
 * that reports no records and no error; addRecord appends a row and raises the count in the
 * header. Values go through Record::set, which cleans them with xmlText.
 */
#include "XmlAnswer.h"

#include <sstream>

namespace portal {
namespace {

// What XML 1.0 can carry: valid UTF-8 without control characters other than tab and line breaks.
// Stored texts and echoed values may hold anything; a broken sequence becomes U+FFFD and a
// character XML cannot carry is dropped, so that every answer parses.
std::string xmlText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    // char may be signed, and bytes from 0x80 on would then compare as negative numbers.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        // Length 0 marks a byte that cannot begin a character: a continuation byte, 0xC0, 0xC1 or
        // one above 0xF4.
        size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        // The length is checked first, so a sequence cut off at the end of the text is not read
        // past it.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            // Each following byte adds six bits: for C3 BC the code goes from 0x03 to 0xFC, which
            // is "ü".
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are no characters.
        valid = valid
            && !((length == 3 && code < 0x800) || (length == 4 && code < 0x10000)
                 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF);
        if (!valid) {
            out += "\xEF\xBF\xBD";
            // Only one byte is passed over, so C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        const bool allowed = code == 0x09 || code == 0x0A || code == 0x0D
            || (code >= 0x20 && code != 0xFFFE && code != 0xFFFF);
        if (allowed)
            out.append(text, i, length);
        i += length;
    }
    return out;
}

} // namespace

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
    // An existing element is overwritten, not doubled; the header's counts and error fields rely
    // on this.
    pugi::xml_node element = m_node.child(name);
    if (!element)
        element = m_node.append_child(name);
    element.text().set(xmlText(value).c_str());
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
    // The record points into this document and must not be used after the answer is gone.
    return Record(m_root.append_child(name));
}

void XmlAnswer::setCounts(long long filtered)
{
    header().set("Datensaetze", m_records);
    // A negative number means none was given; 0 is a real count and is written.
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
    // A fresh answer, so rows already added to another one do not appear beside the error.
    XmlAnswer answer;
    answer.header().set("Fehler", 1LL).set("Fehlermeldung", message);
    return answer.str();
}

} // namespace portal
