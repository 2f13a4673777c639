#pragma once

// What the CRM page and dialog tests share: a repository over the test server, a window to
// open things in, and the outcome of a dialog task run to its end.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/records/record_form_end.h"
#include "modules/crm/sales/document_form_end.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

namespace crmtest {

inline QCoro::Task<bool> noServerRefresh()
{
    co_return false;
}

// A form's end as the answer it saved: none when it closed without a confirmed save.
inline QCoro::Task<std::optional<boost::json::object>> savedAnswer(QCoro::Task<RecordFormEnd> form)
{
    const RecordFormEnd end = co_await std::move(form);
    co_return end.answer;
}
inline QCoro::Task<std::optional<boost::json::object>>
savedAnswer(QCoro::Task<DocumentFormEnd> form)
{
    DocumentFormEnd end = co_await std::move(form);
    co_return std::move(end.saved);
}

// `value` is set once the task ended.
template<typename T>
struct Outcome {
    std::optional<T> value;
};

template<typename T>
QCoro::Task<> keepOutcome(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    out->value = co_await std::move(task);
}

// The texts of the visible labels named `name` inside `in`, in order.
inline QStringList visibleTexts(QWidget *in, const QString &name)
{
    QStringList out;
    for (QLabel *l : in->findChildren<QLabel *>(name))
        if (l->isVisible())
            out << l->text();
    return out;
}

// The visible table named `name` inside `in`; null when none.
inline WebTable *visibleTable(QWidget *in, const QString &name)
{
    for (WebTable *t : in->findChildren<WebTable *>(name))
        if (t->isVisible())
            return t;
    return nullptr;
}

// A click on row `row` of `table`, clear of its buttons at the right.
inline void tapTableRow(WebTable *table, int row)
{
    const QPoint at(table->body()->width() / 8,
                    table->body()->mapFrom(table, table->rowRect(row).center()).y());
    QTest::mouseClick(table->body(), Qt::LeftButton, {}, at);
}

inline Reply pageReply(json::array items, qint64 total, qint64 page = 1, qint64 perPage = 20)
{
    return Reply::ok(json::object{
        {"items", std::move(items)}, {"total", total}, {"page", page}, {"per_page", perPage}});
}

struct CrmWindow {
    CrmWindow()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noServerRefresh(); }),
          repo(api)
    {
        window.resize(1200, 800);
        window.show();
    }
    ~CrmWindow()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
    }

    template<typename T>
    std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
    {
        auto out = std::make_shared<Outcome<T>>();
        runDetached(keepOutcome(std::move(task), out));
        return out;
    }

    QDialog *dialog(const QString &name) const
    {
        for (QDialog *d : window.findChildren<QDialog *>(name))
            if (d->isVisible())
                return d;
        return nullptr;
    }

    // The visible buttons named `name` inside `in`.
    template<typename B = QAbstractButton>
    static QList<B *> shown(QWidget *in, const QString &name)
    {
        QList<B *> out;
        if (!in)
            return out;
        for (B *b : in->findChildren<B *>(name))
            if (b->isVisible())
                out << b;
        return out;
    }

    TestServer server;
    ApiClient api;
    CrmRepository repo;
    QWidget window;
};

// What a page opened on a stack answered when it closed.
struct Closing {
    bool closed = false;
    QVariant result;
};

// Awaits `opened`, a detail page's open, and records its answer in `closing`.
inline QCoro::Task<> recordClosing(QCoro::Task<bool> opened, std::shared_ptr<Closing> closing)
{
    closing->result = co_await std::move(opened);
    closing->closed = true;
}

// A window with a page stack of 1200 by 800 in it, whose first page `first` opens the detail
// page under test: runDetached(recordClosing(openXDetail(first, ...), closing)).
struct CrmDetailWindow : CrmWindow {
    CrmDetailWindow()
    {
        stack = new PageStack(&window);
        stack->resize(1200, 800);
        stack->show();
        first = new QWidget;
        stack->setFirstPage(first);
    }

    PageStack *stack = nullptr;
    QWidget *first = nullptr;
    std::shared_ptr<Closing> closing = std::make_shared<Closing>();
};

// A window with one CRM form dialog open in it: openForm starts the form's task and waits for
// the dialog named `name`, which `form` then holds.
struct CrmFormWindow : CrmWindow {
    template<typename T>
    std::shared_ptr<Outcome<T>> openForm(QCoro::Task<T> task, const QString &name)
    {
        auto out = start(std::move(task));
        [&] { QTRY_VERIFY(dialog(name)); }();
        form = dialog(name);
        return out;
    }
    template<typename W = QWidget>
    W *find(const QString &name) const
    {
        return form->findChild<W *>(name);
    }
    QString shownIn(const QString &box) const { return find<QComboBox>(box)->currentText(); }
    void choose(const QString &box, const QString &label) const
    {
        chooseText(find<QComboBox>(box), box, label);
    }
    // The text of the visible record chip; empty while none shows.
    QString chipText() const
    {
        for (QLabel *l : form->findChildren<QLabel *>(QStringLiteral("crmChipText")))
            if (l->isVisible())
                return l->text();
        return {};
    }
    // The body of the last `method` request to `path`; empty when there was none.
    QString sentBody(const QByteArray &method, const QString &path) const
    {
        const auto requests = server.requestsTo(method, path);
        return requests.isEmpty() ? QString() : requests.last().bodyText();
    }
    QDialog *form = nullptr;
};

} // namespace crmtest
