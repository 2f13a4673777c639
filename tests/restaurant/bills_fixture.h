#pragma once

// The window, server and repository the bill, shift and day close page tests drive: a page
// is pushed over an empty first page, and controls are found on screen, dialogs included.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/restaurant_repository.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace billstest {

inline QCoro::Task<bool> noRefresh()
{
    co_return false;
}

inline QCoro::Task<> pushOver(PageStack *stack, QWidget *page)
{
    co_await stack->push(page);
}

struct PageFixture {
    PageFixture()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api)
    {
        stack.resize(1366, 768);
        stack.setFirstPage(new QWidget);
        stack.show();
    }
    ~PageFixture()
    {
        // Dialogs still open end their waits while the pages stand.
        for (QDialog *d : stack.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }

    template<typename P>
    P *push(P *page)
    {
        runDetached(pushOver(&stack, page));
        return page;
    }

    // The visible widget of that name on the page on screen or in a dialog over it.
    template<typename T = QWidget>
    T *shown(const QString &name) const
    {
        for (T *w : stack.findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // The text of the visible button of that name; empty while none shows (mid-redraw).
    QString buttonText(const QString &name) const
    {
        auto *button = shown<QAbstractButton>(name);
        return button ? button->text() : QString();
    }
    QDialog *dialog(const QString &name) const { return shown<QDialog>(name); }
    void tap(const QString &name) { pressButton(shown<QAbstractButton>(name), name); }
    // Waits for the question titled `title` and answers it.
    void answer(const QString &title, bool yes)
    {
        QTRY_VERIFY(dialog(QStringLiteral("confirmDialog")));
        QCOMPARE(shown<QLabel>(QStringLiteral("confirmTitle"))->text(), title);
        tap(yes ? QStringLiteral("confirmYes") : QStringLiteral("confirmNo"));
        QTRY_VERIFY(!dialog(QStringLiteral("confirmDialog")));
    }
    // Answers the question a form asks before what was typed in it goes.
    void dropTyped() { answer(QStringLiteral("Bỏ các thay đổi?"), true); }
    // The server's refusal `message` shows on the form dialog's error line, not as a notice,
    // and the dialog stays open with `field` as typed, ready to send again.
    void refusedInDialog(const QString &name, const QString &message, const QString &field,
                         const QString &typed)
    {
        QTRY_COMPARE(texts(QStringLiteral("formError")), QStringList{message});
        QVERIFY(dialog(name));
        QCOMPARE(shown<QLineEdit>(field)->text(), typed);
        QVERIFY(shown(QStringLiteral("formYes"))->isEnabled());
        QCOMPARE(noticeText(), QString());
    }
    void type(const QString &name, const QString &text)
    {
        QLineEdit *edit = shown<QLineEdit>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Letters beyond ASCII come as an input method commits them.
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QCoreApplication::sendEvent(edit, &commit);
            }
        }
    }
    void choose(const QString &name, const QString &label)
    {
        chooseText(shown<QComboBox>(name), name, label);
    }
    // The texts of the visible labels of that name, in the order they were made.
    QStringList texts(const QString &name) const
    {
        QStringList out;
        for (QLabel *l : stack.findChildren<QLabel *>(name))
            if (l->isVisible())
                out << l->text();
        return out;
    }
    // The cells of a table's row as text.
    static QStringList rowTexts(const WebTable *table, int row)
    {
        QStringList cells;
        for (int c = 0; c < table->columns().size(); ++c)
            cells << table->cellText(row, c);
        return cells;
    }
    // A click in the middle of a table's row.
    static void tapRow(WebTable *table, int row)
    {
        QTest::mouseClick(table->body(), Qt::LeftButton, {},
                          table->body()->mapFrom(table, table->rowRect(row).center()));
    }
    QWidget *pushed() const
    {
        const QList<QWidget *> pages = stack.pushedPages();
        return pages.isEmpty() ? nullptr : pages.last();
    }

    TestServer server;
    ApiClient api;
    RestaurantRepository repo;
    PageStack stack;
};

} // namespace billstest
