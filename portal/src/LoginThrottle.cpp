/*
 * Keeps one record per customer number and one per address, in a single map behind one mutex.
 * admit() comes before the password check and reserves a place in both records; exactly one
 * failed() or succeeded() must follow to release it. A refused login reserves nothing and needs no
 * such call.
 */
#include "LoginThrottle.h"

#include <algorithm>

namespace portal {

std::optional<LoginThrottle::Clock::duration> LoginThrottle::admit(const std::string &user,
                                                                   const std::string &address)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    // Sweeps before the references below are taken, as erasing a record would leave its reference
    // dangling.
    forgetOld(now);
    Record &number = m_records["user:" + user];
    Record &from = m_records["address:" + address];
    // The stricter of the two records decides.
    const Clock::duration wait = std::max(waitFor(number, now), waitFor(from, now));
    if (wait > Clock::duration::zero())
        return wait;
    ++number.checking;
    ++from.checking;
    return std::nullopt;
}

void LoginThrottle::failed(const std::string &user, const std::string &address)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    fail(m_records["user:" + user], now);
    fail(m_records["address:" + address], now);
}

void LoginThrottle::succeeded(const std::string &user, const std::string &address)
{
    std::lock_guard lock(m_mutex);
    Record &number = m_records["user:" + user];
    number.checking = std::max(number.checking - 1, 0);
    Record &from = m_records["address:" + address];
    from.checking = std::max(from.checking - 1, 0);
    from.failures = 0;
    from.blockedUntil = {};
}

// A record in its wait, or with as many logins being checked as it has free failures left (one,
// once it has none), makes the next login wait.
LoginThrottle::Clock::duration LoginThrottle::waitFor(const Record &record, Clock::time_point now)
{
    if (record.blockedUntil > now)
        return record.blockedUntil - now;
    // Counting running checks stops parallel logins from exceeding the free tries: with no
    // failures three may run together, with two or more only one.
    if (record.checking >= std::max(kFreeFailures - record.failures, 1))
        return kFirstDelay;
    return Clock::duration::zero();
}

void LoginThrottle::fail(Record &record, Clock::time_point now)
{
    record.checking = std::max(record.checking - 1, 0);
    ++record.failures;
    record.last = now;
    if (record.failures < kFreeFailures)
        return;
    // The third failure waits 250 ms, the next ones 500, 1000, 2000 and 4000 ms, then it stays
    // there. Capping the doublings keeps the shift in range.
    const int doublings = std::min(record.failures - kFreeFailures, 8);
    record.blockedUntil
        = now + std::min<std::chrono::milliseconds>(kFirstDelay * (1 << doublings), kLongestDelay);
}

// Keeps the table small however many numbers and addresses are tried.
void LoginThrottle::forgetOld(Clock::time_point now)
{
    std::erase_if(m_records, [now](const auto &entry) {
        const Record &record = entry.second;
        // A record with a running check must stay, or its count would be lost.
        return record.checking == 0 && record.blockedUntil < now
            && (record.failures == 0 || now - record.last > kForgetAfter);
    });
}

} // namespace portal
