/*
 * Implements the millisecond tick count and sleep on the standard monotonic clock, and puts both
 * behind one shared TickClock instance.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The cast keeps only the low 32 bits, so the count wraps about every 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

void Sleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

class SystemClock final : public TickClock
{
public:
    std::uint32_t Now() override { return GetTickCount(); }
    void Sleep(unsigned milliseconds) override { ::Sleep(milliseconds); }
};

} // namespace

TickClock& SystemTickClock()
{
    static SystemClock clock;
    return clock;
}
