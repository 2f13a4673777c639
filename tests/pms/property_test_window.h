/*
 * Gives a test a visible page stack whose hotel client talks to a local test server, together with
 * the lookups and input actions a person would use. A test shows a first page or pushes one over
 * it, then finds controls by object name; an open dialog is searched before the current page, so
 * the same calls work on both. Text is entered through key events. When a pushed page closes, its
 * result lands in a shared record the test can poll.
 */
#pragma once

// One window with the hotel client over a test server, for the property pages: a list page as
// the first page, forms pushed over it as the list itself pushes them, and what a person does
// with the controls.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "modules/pms/pms_repository.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

struct PropertyClosing {
    bool closed = false;
    QVariant result;
};

// The result is written before the flag, so closed being true means the result is ready. The
// shared pointer keeps the record alive for as long as this coroutine waits.
inline QCoro::Task<> propertyPushAndRecord(PageStack *stack, QWidget *page,
                                           std::shared_ptr<PropertyClosing> closing)
{
    closing->result = co_await stack->push(page);
    closing->closed = true;
}

// Types as a keyboard would, letters outside ASCII included.
inline QCoro::Task<bool> propertyNoRefresh()
{
    // Finishes at once with false, so the client's refresh callback never reports success.
    co_return false;
}

struct PropertyWindow {
    explicit PropertyWindow(qint64 hotelId = 3)
        : api(
              server.baseUrl(), [] { return QStringLiteral("tok"); },
              [] { return propertyNoRefresh(); }),
          pms(api)
    {
        pms.setHotelId(hotelId);
        // Clears a notice left by an earlier window, so that a test does not read it as its own.
        hideSnack();
        stack.resize(1280, 1400);
        stack.show();
    }
    ~PropertyWindow() { hideSnack(); }

    // The page the shell would show.
    void showFirst(QWidget *page) { stack.setFirstPage(page); }
    // A page pushed over everything, its result recorded in `closing`.
    void push(QWidget *page)
    {
        // Replaced on each push; a page pushed earlier still reports to its own record.
        closing = std::make_shared<PropertyClosing>();
        runDetached(propertyPushAndRecord(&stack, page, closing));
    }
    QWidget *top() const { return stack.currentPage(); }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // The dialog itself is tried first, then its children. A name not found there falls
        // through to the page behind, so a match does not prove the control is in the dialog.
        // Unlike a visibility-based lookup, this also returns hidden widgets.
        if (QDialog *dialog = stack.topDialog()) {
            if (dialog->objectName() == name)
                if (T *self = qobject_cast<T *>(dialog))
                    return self;
            if (T *w = dialog->findChild<T *>(name))
                return w;
        }
        QWidget *page = stack.currentPage();
        if (!page)
            return nullptr;
        if (page->objectName() == name)
            if (T *self = qobject_cast<T *>(page))
                return self;
        return page->findChild<T *>(name);
    }
    WebButton *button(const QString &name) const { return find<WebButton>(name); }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    void choose(const QString &box, const QString &label)
    {
        chooseText(find<QComboBox>(box), box, label);
    }
    // Empty when there is no such box, as well as when nothing is chosen.
    QString chosen(const QString &box) const
    {
        auto *combo = find<QComboBox>(box);
        return combo ? combo->currentText() : QString();
    }
    QStringList entries(const QString &box) const
    {
        QStringList out;
        if (auto *combo = find<QComboBox>(box))
            for (int i = 0; i < combo->count(); ++i)
                out << combo->itemText(i);
        return out;
    }
    // Replaces a field's text by typing.
    void type(const QString &name, const QString &text)
    {
        // Selecting and deleting by key, then typing, sends the field the same events as a user's
        // edit, including textEdited, which setText() would not emit.
        if (auto *line = find<QLineEdit>(name)) {
            line->setFocus();
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Delete);
            typeKeys(line, text);
            return;
        }
        auto *lines = find<QPlainTextEdit>(name);
        QVERIFY2(lines, qPrintable(name));
        lines->setFocus();
        lines->selectAll();
        QTest::keyClick(lines, Qt::Key_Delete);
        // A line break is sent as Return between the parts: "a\nb" types a, Return, b. Empty text
        // gives a single empty part, so the field is just cleared.
        const QStringList parts = text.split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                QTest::keyClick(lines, Qt::Key_Return);
            typeKeys(lines, parts.at(i));
        }
    }
    QString text(const QString &name) const
    {
        if (auto *line = find<QLineEdit>(name))
            return line->text();
        if (auto *lines = find<QPlainTextEdit>(name))
            return lines->toPlainText();
        return {};
    }
    // Answers the open yes/no question.
    void answer(bool yes)
    {
        // Waits for the question to open, but not for it to close after the click; a test that
        // depends on that must wait itself.
        QTRY_VERIFY(stack.topDialog() && stack.topDialog()->objectName() == u"confirmDialog");
        click(yes ? QStringLiteral("confirmYes") : QStringLiteral("confirmNo"));
    }

    // Declared in order of dependence: client on server, repository on client. The stack comes
    // last of these, so its pages are destroyed while the repository still exists.
    TestServer server;
    ApiClient api;
    PmsRepository pms;
    PageStack stack;
    // Filled from the start, so a test can read closed before anything has been pushed.
    std::shared_ptr<PropertyClosing> closing = std::make_shared<PropertyClosing>();
};

// A JSON literal of a test.
inline boost::json::value propertyJson(const char *text)
{
    return *parseJson(QByteArray(text));
}
