#include "RequestLog.h"

#include <stdexcept>

namespace portal {

RequestLog::RequestLog(const std::string &path)
    : m_file(path, std::ios::app)
{
    if (!m_file)
        throw std::runtime_error("Anfrageprotokoll " + path + " kann nicht geschrieben werden");
}

void RequestLog::add(const std::string &method, const std::string &target, const std::string &body)
{
    // A form body is URL-encoded and holds no line break; the target neither.
    const std::lock_guard lock(m_mutex);
    m_file << method << ' ' << target;
    if (!body.empty())
        m_file << ' ' << body;
    m_file << std::endl;
}

} // namespace portal
