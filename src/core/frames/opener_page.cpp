/*
 * Finds a dialog's opener through the window's page stack. Only on the first page does it search
 * the descendants for a visible one marked by markInnerPage, falling back to the page itself.
 */
#include "core/frames/opener_page.h"

#include "core/desktop/navigation.h"

#include <QWidget>

namespace {
const char *const kInnerPage = "innerPage";
} // namespace

void markInnerPage(QWidget *page)
{
    if (page)
        page->setProperty(kInnerPage, true);
}

QWidget *openerPageOf(QWidget *dialog)
{
    PageStack *stack = PageStack::of(dialog);
    QWidget *page = stack ? stack->currentPage() : nullptr;
    if (!page || page != stack->firstPage())
        return page;
    for (QWidget *inner : page->findChildren<QWidget *>()) {
        if (inner->property(kInnerPage).toBool() && inner->isVisible())
            return inner;
    }
    return page;
}
