#include "support/widget_driver.h"

#include "support/answers_under_way.h"
#include "support/drawn_caption.h"
#include "support/settled_around.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A part still loading shows a busy bar, a progress bar without a range, beside what it is about
// to replace. Only the control's own surroundings count: a tab or a back button is pressed while
// another part of the page loads.
bool showsBusyBar(const QWidget *around)
{
    if (!around)
        return false;
    const QList<QProgressBar *> bars = around->findChildren<QProgressBar *>();
    return std::any_of(bars.begin(), bars.end(), [](const QProgressBar *bar) {
        return bar->minimum() == 0 && bar->maximum() == 0 && bar->isVisible();
    });
}

// Why a person would not use `control` yet; empty once they would. A button must be enabled and
// laid out (before its layout has run it has no area to click in); a drop-down is chosen in as the
// test says, so that a test can show what a choice on a held box does.
QString unsettled(const QWidget *control, bool button)
{
    if (!control)
        return u"is gone"_s;
    if (button && !control->isEnabled())
        return u"is disabled"_s;
    if (button && control->rect().isEmpty())
        return u"is not laid out"_s;
    if (showsBusyBar(control->parentWidget()))
        return u"is beside a part still loading"_s;
    if (answersUnderWay())
        return u"waits for an answer under way"_s;
    return {};
}

// Waits until the control's page has settled: no load in flight beside it, no answer on its way,
// and the control still there (a button laid out and enabled) after the redraw that follows. A
// press before then may land on a control the reload is about to replace.
template<typename W>
void waitUntilSettled(QPointer<W> &control, const QString &name, bool button)
{
    // A reload that redraws the control puts a new one of the same name in its place: a person
    // presses the one now shown.
    // Row buttons share their name: the new one is the one at the old one's place among them.
    const QPointer<QWidget> top = control ? control->window() : nullptr;
    const QString objectName = control ? control->objectName() : QString();
    const auto shownNamed = [&] {
        QList<W *> shown;
        if (top && !objectName.isEmpty())
            for (W *w : top->template findChildren<W *>(objectName))
                if (w->isVisible())
                    shown << w;
        return shown;
    };
    const qsizetype place = control ? shownNamed().indexOf(control.data()) : -1;
    const auto redrawn = [&]() -> W * { return place < 0 ? nullptr : shownNamed().value(place); };
    QString why;
    const bool settled = QTest::qWaitFor(
        [&] {
            if (!control)
                control = redrawn();
            why = unsettled(control, button);
            if (!why.isEmpty())
                return false;
            // Whatever the last answer posted (a layout, a rebuild, a deletion) runs first.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            if (!control)
                control = redrawn();
            why = unsettled(control, button);
            return why.isEmpty();
        },
        10000);
    if (!settled)
        QFAIL(qPrintable(name + u' ' + why));
}

} // namespace

bool settledAround(const QWidget *around)
{
    return !showsBusyBar(around) && !answersUnderWay();
}

void pressButton(QAbstractButton *button, const QString &name)
{
    QVERIFY2(button, qPrintable(name));
    QPointer<QAbstractButton> guard(button);
    waitUntilSettled(guard, name, true);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(guard, Qt::LeftButton);
}

void chooseText(QComboBox *box, const QString &name, const QString &label)
{
    QVERIFY2(box, qPrintable(name));
    QPointer<QComboBox> guard(box);
    waitUntilSettled(guard, name, false);
    if (QTest::currentTestFailed())
        return;
    const int i = guard->findText(label);
    QVERIFY2(i >= 0, qPrintable(label));
    guard->setCurrentIndex(i);
    Q_EMIT guard->activated(i);
}

QString drawnCaption(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            out += u'&';
            ++i;
        }
    }
    return out;
}
