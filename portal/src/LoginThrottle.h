#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace portal {

// Slows down guessing: after a few wrong logins for a customer number or from an address, the
// answer to each further wrong one is held back, longer each time, and the held-back answers of
// one number or address come one after the other, however many connections ask at once. A right
// password is never held back, and it clears the count of its number and address.
class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    // Wrong logins that are answered at once: a dealer mistyping.
    static constexpr int kFreeFailures = 3;
    // The hold-back doubles from here with every further wrong login, up to the longest.
    static constexpr std::chrono::milliseconds kFirstDelay { 250 };
    static constexpr std::chrono::milliseconds kLongestDelay { 4000 };
    // A number or address that has not failed for this long starts afresh.
    static constexpr std::chrono::minutes kForgetAfter { 15 };

    // Records a wrong login; returns when its answer may go out.
    Clock::time_point failed(const std::string &user, const std::string &address);
    void succeeded(const std::string &user, const std::string &address);

private:
    struct Record
    {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point nextAnswer;
    };
    Clock::time_point fail(Record &record, Clock::time_point now);
    void forgetOld(Clock::time_point now);

    std::mutex m_mutex;
    std::map<std::string, Record> m_records; // "user:K10001", "address:127.0.0.1"
};

} // namespace portal
