#include "LoginThrottle.h"

#include <algorithm>

namespace portal {

LoginThrottle::Clock::time_point LoginThrottle::failed(const std::string &user,
                                                       const std::string &address)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    forgetOld(now);
    return std::max(fail(m_records["user:" + user], now),
                    fail(m_records["address:" + address], now));
}

void LoginThrottle::succeeded(const std::string &user, const std::string &address)
{
    std::lock_guard lock(m_mutex);
    m_records.erase("user:" + user);
    m_records.erase("address:" + address);
}

LoginThrottle::Clock::time_point LoginThrottle::fail(Record &record, Clock::time_point now)
{
    ++record.failures;
    record.last = now;
    if (record.failures <= kFreeFailures)
        return now;
    const int doublings = std::min(record.failures - kFreeFailures - 1, 8);
    const auto delay
        = std::min<std::chrono::milliseconds>(kFirstDelay * (1 << doublings), kLongestDelay);
    // One after the other: parallel guesses queue up instead of sharing one wait.
    record.nextAnswer = std::max(record.nextAnswer, now) + delay;
    return record.nextAnswer;
}

// Keeps the table small however many numbers and addresses are tried.
void LoginThrottle::forgetOld(Clock::time_point now)
{
    std::erase_if(m_records, [now](const auto &entry) {
        return now - entry.second.last > kForgetAfter && entry.second.nextAnswer < now;
    });
}

} // namespace portal
