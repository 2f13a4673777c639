/*
 * Reads the notice on screen through the named children and the "error" property of the widget
 * currentSnack gives, so renaming those in the notice breaks these helpers.
 */
#include "support/notice_probe.h"
#include "support/notice_timing.h"

#include "core/desktop/notices.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

QString noticeText()
{
    QWidget *snack = currentSnack();
    auto *label = snack ? snack->findChild<QLabel *>(QStringLiteral("snackText")) : nullptr;
    return label ? label->text() : QString();
}

bool noticeIsError()
{
    QWidget *snack = currentSnack();
    return snack && snack->property("error").toBool();
}

namespace {

QTimer *closingTimer()
{
    QWidget *snack = currentSnack();
    auto *timer = snack ? snack->findChild<QTimer *>(QStringLiteral("snackClosing")) : nullptr;
    return timer && timer->isActive() ? timer : nullptr;
}

} // namespace

std::optional<std::chrono::milliseconds> noticeClosesAfter()
{
    if (QTimer *timer = closingTimer())
        return timer->intervalAsDuration();
    return std::nullopt;
}

void runNoticeTimeOut()
{
    QTimer *timer = closingTimer();
    QVERIFY2(timer, "no notice waits to go by itself");
    // Restarts the timer with an interval of 0: the notice goes when events are next processed,
    // not during this call.
    timer->start(0);
}

void letTimePass(std::chrono::milliseconds span)
{
    QTimer timer;
    timer.setSingleShot(true);
    QSignalSpy fired(&timer, &QTimer::timeout);
    timer.start(span);
    // Five seconds of slack keep a slow machine from failing the wait.
    QVERIFY(fired.wait(int(span.count()) + 5000));
}
