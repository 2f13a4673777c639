#pragma once

// Typing as the keyboard does, key by key, letters beyond ASCII included (QTest::keyClicks
// takes ASCII only).

#include <QString>
#include <QTest>
#include <QWidget>

inline void typeKeys(QWidget *field, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
