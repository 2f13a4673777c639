#pragma once

// What the tests of the record lists (projects, goals, surveys) share: a window holding one
// list page, with the page's requests, its visible table and its buttons at hand.

#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

namespace crmrecords {

using namespace crmtest;

// A list page of type P over the test server, in a page stack so that it can push pages.
template<typename P>
struct RecordListWindow : CrmWindow {
    RecordListWindow(QString path, QStringList rights, QString name)
        : path(std::move(path)), name(std::move(name))
    {
        hideSnack();
        stack = new PageStack(&window);
        stack->resize(1200, 800);
        stack->show();
        page = new P(ModuleContext({}, std::move(rights)), QStringLiteral("admin/crm/x"), repo);
        stack->setFirstPage(page);
    }

    WebTable *table() const { return visibleTable(page, name + QStringLiteral("Table")); }
    QLineEdit *search() const
    {
        return page->template findChild<QLineEdit *>(name + QStringLiteral("Search"));
    }
    QAbstractButton *button(const QString &objectName, int index = 0) const
    {
        return shown(page, objectName).value(index);
    }
    // The chip shown as `label`.
    QAbstractButton *chip(const QString &label) const
    {
        for (QAbstractButton *c : shown(page, name + QStringLiteral("Chip")))
            if (c->text() == label)
                return c;
        return nullptr;
    }
    QString label(const QString &objectName) const
    {
        return visibleTexts(page, objectName).value(0);
    }
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", path); }
    QList<QPair<QString, QString>> lastQuery() const { return lists().last().query; }
    // The widget of a cell, made when asked for.
    template<typename W = QWidget>
    W *cell(int row, int col, const QString &objectName = {}) const
    {
        WebTable *t = table(); // null while a reload rebuilds it
        QWidget *w = t && row < t->rowCount() ? t->cellWidget(row, col) : nullptr;
        if (!w)
            return nullptr;
        if (auto *direct = qobject_cast<W *>(w);
            direct && (objectName.isEmpty() || w->objectName() == objectName))
            return direct;
        return w->template findChild<W *>(objectName);
    }
    // The text of a label cell; empty while there is none.
    QString labelAt(int row, int col) const
    {
        auto *l = cell<QLabel>(row, col);
        return l ? l->text() : QString();
    }
    // Presses the button once a render has shown it, enabled.
    void press(const QString &objectName, int index = 0) const
    {
        QTRY_VERIFY(button(objectName, index) && button(objectName, index)->isEnabled());
        pressButton(button(objectName, index), objectName);
    }
    // Answers the open yes/no question.
    void answer(bool yes) const
    {
        QDialog *confirm = dialog(QStringLiteral("confirmDialog"));
        QVERIFY(confirm);
        const QString which = yes ? QStringLiteral("confirmYes") : QStringLiteral("confirmNo");
        pressButton(confirm->findChild<QAbstractButton *>(which), which);
    }

    QString path;
    QString name;
    PageStack *stack = nullptr;
    P *page = nullptr;
};

using Query = QList<QPair<QString, QString>>;

} // namespace crmrecords
