// A tiny drag source for the end-to-end tests: a small window that starts a
// real drag (XDND under X11) when pressed, carrying what a file manager
// sends for a file (its URL and its path as plain text) or plain text alone.
//
// usage: velmar-e2e-drag-source X Y (--file PATH | --text TEXT)
// Prints "ready" once the window is painted on the screen, "pressed" when a
// press starts the drag, "accepted" each time a target accepts the drag under
// the pointer, and "finished ACTION" (copy, move, link or ignore) when the
// drag ends. It stays to serve the dropped data to the target, which asks for
// it after the drop, until it is ended. Its window never takes the keyboard
// focus, so the target keeps what it had open, as under a pointer that
// brings a file over from a program that is not in front.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {
void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class DragSource : public QWidget
{
public:
    DragSource(QString file, QString text)
        : m_file(std::move(file))
        , m_text(std::move(text))
    {
        setWindowTitle(QStringLiteral("velmar-e2e-drag-source"));
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::darkGreen);
        // Painted means mapped: a press there now reaches this window.
        if (!m_painted) {
            m_painted = true;
            Say("ready");
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        Say("pressed");
        auto* data = new QMimeData;
        if (!m_file.isEmpty()) {
            data->setUrls({ QUrl::fromLocalFile(m_file) });
            data->setText(m_file);
        } else {
            data->setText(m_text);
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction)
                Say("accepted");
        });
        const Qt::DropAction action
            = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char* name = action == Qt::CopyAction ? "finished copy"
            : action == Qt::MoveAction              ? "finished move"
            : action == Qt::LinkAction              ? "finished link"
                                                    : "finished ignore";
        Say(name);
        // The target fetches the data after the drop, from this process:
        // it stays until it is ended.
    }

private:
    QString m_file;
    QString m_text;
    bool m_painted = false;
};
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5 || (args[3] != QLatin1String("--file") && args[3] != QLatin1String("--text"))) {
        std::fprintf(stderr, "usage: velmar-e2e-drag-source X Y (--file PATH | --text TEXT)\n");
        return 2;
    }
    DragSource source(args[3] == QLatin1String("--file") ? args[4] : QString(),
        args[3] == QLatin1String("--text") ? args[4] : QString());
    source.move(args[1].toInt(), args[2].toInt());
    source.show();
    return QApplication::exec();
}
