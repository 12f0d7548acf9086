#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace portal {

// Slows down guessing without holding a worker: after a few wrong logins for a customer number or
// from an address, that number or address is refused at once for a while, longer after each
// further wrong login, and only one of its logins is checked at a time. A refusal costs no
// password hash. A right password clears the count of its address only, so that a dealer at
// work does not clear the count of guesses at his number from elsewhere.
class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    // Wrong logins that are checked without a wait: a dealer mistyping.
    static constexpr int kFreeFailures = 3;
    // The wait after the last free one; it doubles with every further wrong login, up to the
    // longest.
    static constexpr std::chrono::milliseconds kFirstDelay { 250 };
    static constexpr std::chrono::milliseconds kLongestDelay { 4000 };
    // A number or address that has not failed for this long starts afresh.
    static constexpr std::chrono::minutes kForgetAfter { 15 };

    // Whether a login of this number from this address may be checked now; if not, how long
    // until it may. A login let through ends with failed() or succeeded().
    std::optional<Clock::duration> admit(const std::string &user, const std::string &address);
    void failed(const std::string &user, const std::string &address);
    void succeeded(const std::string &user, const std::string &address);

private:
    struct Record
    {
        int failures = 0;
        int checking = 0; // logins let through and not yet decided
        Clock::time_point last;
        Clock::time_point blockedUntil;
    };
    static Clock::duration waitFor(const Record &record, Clock::time_point now);
    static void fail(Record &record, Clock::time_point now);
    void forgetOld(Clock::time_point now);

    std::mutex m_mutex;
    std::map<std::string, Record> m_records; // "user:K10001", "address:127.0.0.1"
};

} // namespace portal
