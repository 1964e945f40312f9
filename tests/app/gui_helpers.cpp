/*
 * Test helpers for real windows. ActivateWindow shows and raises a window, then waits up to 2000
 * ms for it to become active. ModalAnswer polls every 10 ms for a visible modal widget, runs the
 * action on it once and records that in a shared flag. It gives up after 2000 ms, and its
 * destructor fails the test when nothing showed.
 */
#include "app/gui_helpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <utility>

bool ActivateWindow(QWidget* window)
{
    window->show();
    window->activateWindow();
    window->raise();
    return QTest::qWaitForWindowActive(window, 2000);
}

ModalAnswer::ModalAnswer(std::function<void(QWidget*)> action)
    : m_timer(new QTimer(qApp))
{
    QTimer* timer = m_timer;
    timer->setInterval(10);
    QElapsedTimer clock;
    clock.start();
    // The lambda captures the shared flag and the timer, not this, so a late tick never touches a
    // destroyed ModalAnswer.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, shown = m_shown, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            // deleteLater rather than delete, because the timer is still inside its own timeout
            // slot here.
            timer->deleteLater();
            *shown = true;
            action(modal);
        } else if (clock.elapsed() > 2000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

ModalAnswer::~ModalAnswer()
{
    // m_timer is a QPointer, so it is null once a timeout branch has already deleted the timer.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    if (!*m_shown)
        ADD_FAILURE() << "the dialog this test answers never showed";
}

ModalAnswer WhenModalShown(std::function<void(QWidget*)> action)
{
    return ModalAnswer(std::move(action));
}
