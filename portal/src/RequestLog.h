#pragma once

#include <fstream>
#include <mutex>
#include <string>

namespace portal {

// Every request the portal took, one line each: the method, the target as sent, and for a POST
// the form body as sent, so that a test can see the fields in their order. The credentials
// travel in a header and are not written.
class RequestLog
{
public:
    explicit RequestLog(const std::string &path);

    void add(const std::string &method, const std::string &target, const std::string &body = {});

private:
    std::mutex m_mutex;
    std::ofstream m_file;
};

} // namespace portal
