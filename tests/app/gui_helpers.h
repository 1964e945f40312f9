#pragma once
// Small helpers for driving real windows in GUI tests: activating a window
// so its shortcuts work, acting on a modal dialog once it is up, and an
// environment variable set for one test.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Shows and activates window; false when it did not become active in time.
bool ActivateWindow(QWidget* window);

// Calls action with the active modal widget as soon as one is shown (polled
// for at most two seconds). Arm it before the code that opens the dialog runs
// and keep it until that code has returned: when it goes out of scope without
// a dialog having shown, the test fails, so a command that no longer opens its
// dialog cannot pass.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget*)> action);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

private:
    std::shared_ptr<bool> m_shown = std::make_shared<bool>(false);
    QPointer<QTimer> m_timer;
};
[[nodiscard]] ModalAnswer WhenModalShown(std::function<void(QWidget*)> action);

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
