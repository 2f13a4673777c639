/*
 * Sets up a local test server, an API client, a repository for one hotel and a visible page stack,
 * then gives tests free functions to find, read and press what is on a page. A test opens the
 * rules page or pushes another page, acts through the helpers, and checks the requests the server
 * recorded or the shared record of how the pushed page closed. The lookups see only widgets
 * visible within the given root, and the pressing helpers wait, because pages fill in after
 * asynchronous answers. The builders at the end make JSON for the server to return.
 */
#pragma once

// The pricing tests' window: the rules page as the first page of a page stack over the test
// server, forms and the forecast pushed over it as the page pushes them.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pricing/pricing_forecast_page.h"
#include "modules/pms/pricing/pricing_rule_form_page.h"
#include "modules/pms/pricing/pricing_rules_page.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

namespace pricingtest {

namespace json = boost::json;

inline const QString rulesPath = QStringLiteral("/api/v1/pms/pricing-rules");
// Handed to the rules page as its clock, so results that depend on the date stay the same whatever
// day the tests run.
inline const QDate today(2026, 12, 14);
inline const QStringList kManage{QStringLiteral("pms.pricing_rules.manage")};

struct Closing {
    bool closed = false;
    QVariant result;
};

// Suspends until the pushed page closes. The result is stored before the flag is set, so a test
// that sees closed can read the result. The record is held by shared pointer, so this coroutine
// can still write to it after the desk has moved on to a newer one.
inline QCoro::Task<> pushAndRecord(PageStack *stack, QWidget *page,
                                   std::shared_ptr<Closing> closing)
{
    closing->result = co_await stack->push(page);
    closing->closed = true;
}

inline QCoro::Task<bool> noRefresh()
{
    co_return false;
}

struct PricingDesk {
    PricingDesk()
        : api(
              server.baseUrl(), [] { return QStringLiteral("tok"); }, [] { return noRefresh(); }),
          repo(api)
    {
        repo.setHotelId(5);
        hideSnack();
        stack.resize(1366, 1000);
        stack.show();
    }
    ~PricingDesk() { hideSnack(); }

    PricingRulesPage *open(QStringList permissions = kManage)
    {
        // Passing an empty permission list opens the page as a user without the manage right.
        auto *page = new PricingRulesPage(ModuleContext({}, permissions),
                                          QStringLiteral("admin/pms/pricing-rules"), repo,
                                          [] { return today; });
        stack.setFirstPage(page);
        return page;
    }

    // A page pushed over everything, its answer recorded in `closing`.
    void push(QWidget *page)
    {
        // A fresh record for each push keeps an earlier page's late answer out of the one the test
        // is watching.
        closing = std::make_shared<Closing>();
        runDetached(pushAndRecord(&stack, page, closing));
    }

    QWidget *top() const { return stack.currentPage(); }

    // The order matters: the client takes its address from the server and the repository is built
    // on the client. Destruction runs in reverse, so the stack and its pages go before the
    // repository they use.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    PageStack stack;
    std::shared_ptr<Closing> closing;
};

// A visible widget of that name on the page on top.
template<typename T = QAbstractButton>
T *shown(const QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    // Several widgets may share a name, so hidden ones are passed over. The root itself is not
    // searched, only what is below it.
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisibleTo(root))
            return w;
    return nullptr;
}

inline QString textOf(const QWidget *root, const QString &name)
{
    // A widget that is absent or hidden gives an empty string, just as an empty field does.
    QWidget *w = shown<QWidget>(root, name);
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    // Asked before the general button case, so that a WebButton answers with its label() and not
    // with text().
    if (auto *b = qobject_cast<WebButton *>(w))
        return b->label();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return {};
}

// Empty when no visible widget has the name, which keeps "not there" apart from "disabled".
inline std::optional<bool> enabledOf(const QWidget *root, const QString &name)
{
    QWidget *w = shown<QWidget>(root, name);
    return w ? std::optional<bool>(w->isEnabled()) : std::nullopt;
}

inline void press(const QWidget *root, const QString &name)
{
    QAbstractButton *b = nullptr;
    QTRY_VERIFY2((b = shown(root, name)) && b->isEnabled(), qPrintable(name));
    pressButton(b, name);
}

inline void choose(const QWidget *root, const QString &name, const QString &label)
{
    QComboBox *box = nullptr;
    QTRY_VERIFY2((box = shown<QComboBox>(root, name)), qPrintable(name));
    chooseText(box, name, label);
}

inline ConfirmDialog *question()
{
    // Closed dialogs that have not been destroyed yet may still be listed, hence the visibility
    // check.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<ConfirmDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

inline void answer(bool yes, const QString &expected = {})
{
    ConfirmDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = question()));
    if (!expected.isEmpty()) {
        bool found = false;
        // The expected text must equal one label in full; a mismatch ends the helper before any
        // button is pressed.
        for (QLabel *l : dialog->findChildren<QLabel *>())
            found = found || l->text() == expected;
        QVERIFY2(found, qPrintable(expected));
    }
    pressButton(dialog->findChild<QAbstractButton *>(yes ? QStringLiteral("confirmYes")
                                                         : QStringLiteral("confirmNo")),
                QStringLiteral("confirm"));
    QTRY_VERIFY(!question());
}

inline WebTable *table(const QWidget *root, const QString &name)
{
    WebTable *t = nullptr;
    // The macro leaves its function with a plain return, which would not compile where a pointer
    // is returned, so it runs inside a lambda. If the wait fails, the result is null.
    [&] { QTRY_VERIFY2((t = shown<WebTable>(root, name)), qPrintable(name)); }();
    return t;
}

// Joins the pairs in the order the request holds them, with no escaping: a=1 and b=2 become
// "a=1&b=2".
inline QString queryOf(const RecordedRequest &r)
{
    QStringList parts;
    for (const auto &[k, v] : r.query)
        parts << k + u'=' + v;
    return parts.join(u'&');
}

inline QByteArray bodyText(const RecordedRequest &r)
{
    return r.json ? jsonText(*r.json) : QByteArray();
}

inline json::object rule(qint64 id, const char *name, const char *type, json::object conditions,
                         double value = 10, const char *adjustment = "percentage")
{
    return {{"id", id},
            {"rule_name", name},
            {"rule_type", type},
            {"room_type_id", 0},
            {"priority", 10},
            {"adjustment_type", adjustment},
            {"adjustment_value", value},
            {"is_active", 1},
            {"conditions", conditions}};
}

// The ids come as an integer, a string and a floating-point number, so whatever reads this answer
// must accept all three forms.
inline json::array roomTypes()
{
    return {json::object{{"id", 1}, {"name", "Deluxe"}},
            json::object{{"id", "2"}, {"name", "Superior"}},
            json::object{{"id", 3.0}, {"name", "Suite"}}};
}

inline json::object rulesAnswer(json::array rules = {}, json::object settings = {},
                                json::array logs = {}, const char *currency = "VND")
{
    return {{"rules", rules},
            {"room_types", roomTypes()},
            {"currency", currency},
            {"logs", logs},
            {"settings", settings}};
}

} // namespace pricingtest
