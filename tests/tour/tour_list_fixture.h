#pragma once

// What the tests of the tour list pages share: the paged list answer, a list page in a window
// (its route, rights, table, form dialog and list requests) and the check of its pager.

#include "support/round_trip.h"
#include "tour_sales_fixture.h"

#include "support/notice_probe.h"

#include <QDialog>
#include <QStringList>
#include <chrono>

namespace tourtest {

// A list answer: `rows` under "data", with "pager" {total, perPage}.
inline Reply tourPageReply(json::array rows, qint64 total, qint64 perPage = 20)
{
    return Reply::ok(json::object{
        {"data", json::object{{"items", std::move(rows)},
                              {"pager", json::object{{"total", total}, {"perPage", perPage}}}}}});
}

// `answer` with `rows` as its items: under "data" when it has a "data" object, else at the top.
inline json::value withTourItems(json::value answer, json::array rows)
{
    json::object &top = answer.as_object();
    json::value *data = top.if_contains("data");
    json::object &holder = data && data->is_object() ? data->as_object() : top;
    holder["items"] = std::move(rows);
    return answer;
}

struct TourListNames {
    QString route;
    QStringList rights; // what `open()` opens the page with
    QString table;
    QString form;
    QString listPath; // the GET that loads the list
};

template<typename Page>
struct TourListFixture : SalesFixture<Page> {
    explicit TourListFixture(TourListNames names) : names(std::move(names)) {}

    void open() { open(names.rights); }
    void open(QStringList rights) { SalesFixture<Page>::open(std::move(rights), names.route); }
    WebTable *list() const { return this->table(names.table); }
    void loaded(int rows) const { QTRY_VERIFY(list() && list()->rowCount() == rows); }
    QDialog *form() const { return this->dialog(names.form); }
    QList<RecordedRequest> lists() const { return this->server.requestsTo("GET", names.listPath); }

    TourListNames names;
};

// Once the list of `f` shows: its pager reads `pagerText`, or no pager shows when that is empty.
template<typename Fixture>
void expectTourPager(Fixture &f, const QString &pagerText)
{
    QTRY_VERIFY(f.list());
    if (pagerText.isEmpty()) {
        roundTrip(f);
        QVERIFY(!f.template shown<QWidget>(QStringLiteral("paginationBar")));
        return;
    }
    QTRY_COMPARE(f.label(QStringLiteral("pagerText")), pagerText);
}

} // namespace tourtest
