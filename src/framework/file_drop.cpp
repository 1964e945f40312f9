#include "framework/file_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace {
// Decided on the formats the drag offers, never on its data: while the
// pointer moves, reading the data is a round trip to the dragging program
// (X11), which a busy machine sees come back empty; the field under the
// pointer then took the drag for text and typed the file's path. The window
// reads the URLs once, from the drop.
bool OffersUrls(const QMimeData* data)
{
    return data && data->hasUrls();
}

// Watches the whole application, because drop targets are found under the
// pointer among children that may be created after the window.
class FileDropRouter : public QObject
{
public:
    explicit FileDropRouter(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove)
            return false;
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || !m_window || target == m_window || target->window() != m_window)
            return false;
        if (!OffersUrls(static_cast<QDropEvent*>(event)->mimeData()))
            return false;
        // Refused here without the child seeing it, the drag goes on up to
        // the parents; the window accepts it and then receives the drop.
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_window;
};
}

void RouteFileDropsToWindow(QWidget* window)
{
    if (window)
        new FileDropRouter(window);
}
