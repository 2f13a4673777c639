#include "support/notice_probe.h"

#include "core/notices.h"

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

void letTimePass(std::chrono::milliseconds span)
{
    QTimer timer;
    timer.setSingleShot(true);
    QSignalSpy fired(&timer, &QTimer::timeout);
    timer.start(span);
    QVERIFY(fired.wait(int(span.count()) + 5000));
}
