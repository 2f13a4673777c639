/*
 * Builds grid answers as JSON and opens a rates page that loads them from the test server. A test
 * passes rows and the headers from days() to answer(), registers the result under gridPath and
 * lets a Desk open the page with its date fixed to today. Afterwards queryOf() turns a recorded
 * request into text to compare, while control() and question() find only visible widgets. The Desk
 * owns the client and the repository its pages use, so it must outlive them.
 */
#pragma once

// Grid answers of the rates tests: three room types ("Deluxe (DLX)" with two plans,
// "Superior (SUP)", "Suite (FAM)") and rows given per test.

#include "core/base/json_utils.h"

#include <QDate>
#include <QList>
#include <boost/json.hpp>

namespace ratestest {

// Tests fill this with designated initializers, which must follow the order of the fields. The
// default ids are the first room type and its first plan in answer().
struct Row {
    qint64 rt = 1;
    qint64 rp = 10;
    // One value per day by position; it may be shorter or longer than the headers, as nothing here
    // compares them.
    boost::json::array values;
    boost::json::array stored = {};
    boost::json::object flags = {};
};

// A count of 0 gives an empty list. Qt numbers Sunday 7, and the remainder turns that into 0:
// Sunday 2026-12-06 gets dow 0 and is_weekend true, Tuesday 2026-12-01 gets 2 and false.
inline boost::json::array days(const QDate &first, int count)
{
    boost::json::array out;
    for (int i = 0; i < count; ++i) {
        const QDate d = first.addDays(i);
        out.push_back(boost::json::object{{"date", isoDate(d).toStdString()},
                                          {"day", d.day()},
                                          {"dow", d.dayOfWeek() % 7},
                                          {"is_weekend", d.dayOfWeek() >= 6}});
    }
    return out;
}

// The room types are the same whatever rows are given, so a row should use their ids: 1 with plan
// 10 or 11, 2 with 20, 3 with 30.
inline boost::json::object answer(const char *item, boost::json::array headers,
                                  const QList<Row> &rows, bool channel = true)
{
    boost::json::array out;
    for (const Row &r : rows) {
        boost::json::object row{{"room_type_id", r.rt},
                                {"rate_plan_id", r.rp},
                                {"name", "Hàng " + std::to_string(r.rt)},
                                {"total_rooms", 6},
                                {"values", r.values},
                                {"flags", r.flags}};
        // An empty list leaves the key out altogether instead of sending an empty array.
        if (!r.stored.empty())
            row["stored"] = r.stored;
        out.push_back(std::move(row));
    }
    const auto plan = [](qint64 id, const char *name) {
        return boost::json::object{{"id", id}, {"name", name}, {"is_primary", 1}};
    };
    boost::json::array types{
        boost::json::object{
            {"id", 1},
            {"name", "Deluxe"},
            {"room_type_code", "DLX"},
            {"total_rooms", 6},
            {"plans", boost::json::array{plan(10, "Giá tiêu chuẩn"), plan(11, "Không hoàn hủy")}}},
        boost::json::object{{"id", 2},
                            {"name", "Superior"},
                            {"room_type_code", "SUP"},
                            {"plans", boost::json::array{plan(20, "Giá tiêu chuẩn")}}},
        boost::json::object{{"id", 3},
                            {"name", "Suite"},
                            {"room_type_code", "FAM"},
                            {"plans", boost::json::array{plan(30, "Giá tiêu chuẩn")}}}};
    boost::json::object data{
        {"currency", "VND"},
        {"room_types", types},
        {"grid", boost::json::object{{"show_item", item}, {"headers", headers}, {"rows", out}}}};
    if (channel)
        data["channel"] =
            boost::json::object{{"configured", true}, {"pending_avail", 2}, {"pending_restr", 1}};
    return data;
}

} // namespace ratestest

#include "core/base/api_client.h"
#include "core/frames/confirm_dialog.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/rates/rates_grid.h"
#include "modules/pms/rates/rates_page.h"
#include "support/test_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <memory>

namespace ratestest {

inline const QString gridPath = QStringLiteral("/api/v1/pms/rates/grid");
inline const QDate today(2026, 12, 14);

struct Desk {
    explicit Desk(TestServer &server)
        : api(
              server.baseUrl(), [] { return QStringLiteral("tok"); }, [] { return noRefresh(); }),
          repo(api)
    {
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    std::unique_ptr<RatesPage> open(QStringList permissions = {QStringLiteral("pms.rates.manage")},
                                    std::optional<QString> url = {})
    {
        auto page = std::make_unique<RatesPage>(ModuleContext({}, permissions),
                                                QStringLiteral("admin/pms/rates-alotments"), repo,
                                                url, [] { return today; });
        page->resize(1366, 900);
        page->show();
        // Cell editing tests wait for keyboard focus, which needs an active window.
        page->activateWindow();
        return page;
    }

    // Must stay before repo: members are initialized in declaration order, and repo is built from
    // api.
    ApiClient api;
    PmsRepository repo;
};

// The request's query as "key=value&..." in its order.
inline QString queryOf(const RecordedRequest &r)
{
    QStringList parts;
    for (const auto &[k, v] : r.query)
        parts << k + u'=' + v;
    return parts.join(u'&');
}

// Skips hidden widgets of the same name and gives null when none is visible, so tests can poll it
// or check that something is gone.
template<typename T = QAbstractButton>
T *control(const QWidget *page, const QString &name)
{
    const auto all = page->findChildren<T *>(name);
    for (T *w : all)
        if (w->isVisibleTo(page))
            return w;
    return nullptr;
}

inline ConfirmDialog *question()
{
    auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace ratestest
