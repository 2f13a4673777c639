#pragma once

// One booking's detail page in a dialog over the current page. The page may push pages (the
// booking form) above itself inside the dialog; when the page closes itself, the dialog closes.
// Escape, the back button and a click on the dim layer close the topmost pushed page first,
// then ask the detail page.
//
//   runDetached(showBookingOverlay(this, bookingId, ctx, pms));   // completes when closed

#include "core/desktop/navigation.h"
#include "core/frames/scrim_dialog.h"
#include "tenant/module_context.h"

#include <QPointer>
#include <QSize>
#include <qcoro/qcorotask.h>

class BookingDetailPage;
class PmsRepository;

class BookingOverlay : public ScrimDialog, public ClosablePage {
    Q_OBJECT
public:
    BookingOverlay(PmsRepository &repo, ModuleContext ctx, qint64 bookingId,
                   QWidget *parent = nullptr);
    ~BookingOverlay() override;

    // The content's size over a window of `window`: its width at most 1,100 and its height
    // at most 820, inside margins of 40 (8 below 720 wide) left and right and 24 top and bottom.
    static QSize contentSize(QSize window);

    BookingDetailPage *detailPage() const;
    PageStack *pages() const { return _pages; }

    void requestClose() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _fit();

    PageStack *_pages;
    QPointer<BookingDetailPage> _detail;
};

QCoro::Task<> showBookingOverlay(QWidget *context, qint64 bookingId, ModuleContext ctx,
                                 PmsRepository &repo);
