#include "framework/file_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {
bool CarriesLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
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
        if (!CarriesLocalFile(static_cast<QDropEvent*>(event)->mimeData()))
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
