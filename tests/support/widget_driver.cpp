#include "support/widget_driver.h"

#include "support/drawn_caption.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QTest>

void pressButton(QAbstractButton *button, const QString &name)
{
    QVERIFY2(button, qPrintable(name));
    // A button whose layout has not run yet has no area to click in, and one held disabled by a
    // load that is still out takes no press: a person waits for both.
    const QPointer<QAbstractButton> guard(button);
    QTRY_VERIFY2(!guard || (guard->isEnabled() && !guard->rect().isEmpty()), qPrintable(name));
    QVERIFY2(guard, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

void chooseText(QComboBox *box, const QString &name, const QString &label)
{
    QVERIFY2(box, qPrintable(name));
    const int i = box->findText(label);
    QVERIFY2(i >= 0, qPrintable(label));
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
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
