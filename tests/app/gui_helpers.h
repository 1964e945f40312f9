#pragma once
// Small helpers for driving real windows in GUI tests: activating a window
// so its shortcuts work, acting on a modal dialog once it is up, and an
// environment variable set for one test.

#include <QWidget>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

// Shows and activates window; false when it did not become active in time.
bool ActivateWindow(QWidget* window);

// Calls action with the active modal widget as soon as one is shown (polled
// for at most two seconds; the call is skipped when none appears). Must be
// armed before the code that opens the dialog runs.
void WhenModalShown(std::function<void(QWidget*)> action);

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
