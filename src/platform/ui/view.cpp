#include "platform/ui/view.h"

#include <QAbstractScrollArea>
#include <QLayout>

namespace {
// The scroll area whose viewport holds view, or nullptr.
QAbstractScrollArea* ScrollAreaOf(const QWidget* view)
{
    QWidget* viewport = view->parentWidget();
    auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport ? area : nullptr;
}
}

CView::CView(QWidget* parent)
    : QWidget(parent)
{
}

CView::~CView()
{
    if (m_document)
        m_document->RemoveView(this);
}

void CView::AttachDocument(CDocument* document)
{
    if (m_document == document)
        return;
    if (m_document)
        m_document->RemoveView(this);
    m_document = document;
    if (m_document)
        m_document->AddView(this);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

QSize CView::ParentSizeToFit(bool shrinkOnly) const
{
    QWidget* frame = window();
    const QAbstractScrollArea* area = ScrollAreaOf(this);
    if (frame == this || !area)
        return frame->size();
    // A layout that was not told of a change (a menu text set while the
    // window was hidden) keeps its old geometry through activate().
    if (QLayout* layout = frame->layout()) {
        layout->invalidate();
        layout->activate();
    }
    // The room the view would have if no scroll bar were shown.
    QSize delta = size() - area->maximumViewportSize();
    if (shrinkOnly)
        delta = delta.boundedTo(QSize(0, 0));
    return frame->size() + delta;
}

void CView::ResizeParentToFit(bool shrinkOnly)
{
    QWidget* frame = window();
    if (frame == this || frame->isMaximized() || frame->isFullScreen())
        return;
    frame->resize(ParentSizeToFit(shrinkOnly));
}
