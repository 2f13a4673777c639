// The demo answers that are built for the request: the rates grid holds the days asked for,
// with each day's values and marks taken from the written day of the same weekday; a search
// that no file answers keeps the rows of the list that it finds.

#include "core/base/json_utils.h"
#include "support/demo_answers.h"
#include "support/fixture_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One written week, Monday 2026-12-07 to Sunday 2026-12-13: a row's values are 1 (Monday) to
// 7 (Sunday), and Saturday is closed to arrival.
const char *kWeek = R"({"currency":"VND","grid":{"show_item":"rates","date_from":"2026-12-07",
 "date_to":"2026-12-13","headers":[
 {"date":"2026-12-07","day":7,"dow":1,"is_weekend":false},
 {"date":"2026-12-08","day":8,"dow":2,"is_weekend":false},
 {"date":"2026-12-09","day":9,"dow":3,"is_weekend":false},
 {"date":"2026-12-10","day":10,"dow":4,"is_weekend":false},
 {"date":"2026-12-11","day":11,"dow":5,"is_weekend":false},
 {"date":"2026-12-12","day":12,"dow":6,"is_weekend":true},
 {"date":"2026-12-13","day":13,"dow":0,"is_weekend":true}],
 "rows":[{"room_type_id":1,"name":"Deluxe","values":[1.5,2,3,4,5,6,7],"stored":[1,2,3,4,5,6,7],
 "flags":{"2026-12-12":{"ss":0,"cta":1,"ctd":0}}}]}})";

// A stock list beside the categories a page picks from, and a supplier list with a search of its
// own written.
const char *kItems = R"({"items":[
 {"id":101,"code":"TC01","name":"Thịt bò thăn"},
 {"id":102,"code":"TC02","name":"Cá hồi Na Uy"},
 {"id":103,"code":"RC01","name":"Rau cải ĐÀ LẠT"},
 {"id":104,"code":"BO01","name":"Bơ lạt"}],
 "categories":[{"id":1,"name":"Thịt cá"},{"id":2,"name":"Rau củ"}],"total":4})";
// The marker words of kSuppliersOfRau are absent here, so a body shows which of the two texts it
// came from.
const char *kSuppliers = R"({"suppliers":[{"id":1,"name":"Rau sạch"},{"id":2,"name":"Hải sản"}]})";
// Its name differs from the row a filter over kSuppliers would keep, so the test can tell this
// written answer from a filtered list.
const char *kSuppliersOfRau = R"({"suppliers":[{"id":1,"name":"Rau sạch, viết sẵn"}]})";

// Creates the missing folders of the path and then writes the text as it stands. QVERIFY returns
// from this helper only, so after a failure here the caller still runs on, with the failure
// already recorded. The file is flushed and closed when `f` leaves scope.
void writeFile(const QString &path, const char *text)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// hasQuery follows from the list, so a request with no pairs counts as one with no query at all,
// while a pair with an empty value, as in q="", still counts as a query.
RecordedRequest getRequest(const QString &path, const QList<QPair<QString, QString>> &query)
{
    RecordedRequest r;
    r.method = "GET";
    r.path = path;
    r.query = query;
    r.hasQuery = !query.isEmpty();
    return r;
}

RecordedRequest gridRequest(const QList<QPair<QString, QString>> &query)
{
    return getRequest(u"/api/v1/pms/rates/grid"_s, query);
}

} // namespace

class DemoAnswersTest : public QObject {
    Q_OBJECT

    QTemporaryDir _tmp;
    // Optional because the fixture folder must be filled first; initTestCase creates the store,
    // and nothing may dereference it before that.
    std::optional<FixtureStore> _store;

    // Sends the query through demoAnswer and unwraps `data.grid` from the reply. A body that does
    // not parse gives an empty object, which the callers' count and date checks then report.
    json::object grid(const QList<QPair<QString, QString>> &query)
    {
        const Reply reply = demoAnswer(*_store, gridRequest(query));
        const std::optional<json::value> body = parseJson(reply.body);
        if (!body)
            return {};
        return asMap(member(member(*body, "data"), "grid"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_tmp.isValid());
        QVERIFY(QDir().mkpath(_tmp.filePath(u"GET/api/v1/pms/rates"_s)));
        QFile f(_tmp.filePath(u"GET/api/v1/pms/rates/grid.json"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kWeek);
        // Closed by hand because `f` lives to the end of the function, and the buffered text has
        // to be on disk before a request reads it.
        f.close();
        writeFile(_tmp.filePath(u"GET/api/v1/restaurant/inventory/items.json"_s), kItems);
        writeFile(_tmp.filePath(u"GET/api/v1/restaurant/inventory/suppliers.json"_s), kSuppliers);
        // The part after @ is the query that this file answers: q=rau gets this text, and other
        // searches fall back to suppliers.json.
        writeFile(_tmp.filePath(u"GET/api/v1/restaurant/inventory/suppliers@q=rau.json"_s),
                  kSuppliersOfRau);
        // Created last, when every fixture is on disk, so it does not matter whether the store
        // reads the folder now or at each request.
        _store.emplace(_tmp.path());
    }

    void monthAskedIsTheMonthShown_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("firstDay");
        QTest::addColumn<int>("firstDow");
        QTest::newRow("February of a leap year") << u"2028-02"_s << 29 << u"2028-02-01"_s << 2;
        QTest::newRow("a 31-day month starting on a Sunday")
            << u"2027-08"_s << 31 << u"2027-08-01"_s << 0;
        // This month contains the written week itself, and its first day is the Tuesday before
        // that week's Monday, so days before the written ones must be filled as well.
        QTest::newRow("December") << u"2026-12"_s << 31 << u"2026-12-01"_s << 2;
    }

    void monthAskedIsTheMonthShown()
    {
        QFETCH(QString, month);
        QFETCH(int, days);
        QFETCH(QString, firstDay);
        QFETCH(int, firstDow);
        const json::object g = grid({{u"show_item"_s, u"rates"_s}, {u"year_month"_s, month}});
        const QList<json::object> headers = asList(member(g, "headers"));
        // Checked before first() and the indexed loop below, both of which need this many headers.
        QCOMPARE(headers.size(), days);
        QCOMPARE(fieldText(g, "date_from"), firstDay);
        QCOMPARE(fieldText(headers.first(), "date"), firstDay);
        // The header's dow counts Sunday as 0, while QDate::dayOfWeek() gives 7 for it, so the
        // expected number comes from the data row and not from QDate.
        QCOMPARE(asInt(member(headers.first(), "dow")).value_or(-1), qint64(firstDow));
        const json::object row = asList(member(g, "rows")).first();
        const json::array &values = member(row, "values").as_array();
        QCOMPARE(qsizetype(values.size()), qsizetype(days));
        // Each column is checked against the calendar. For 2027-08, i = 0 is Sunday the 1st, so
        // is_weekend is true and the value is 7; i = 1 is a Monday with 1.5.
        for (int i = 0; i < days; ++i) {
            const QDate d = QDate::fromString(fieldText(headers[i], "date"), Qt::ISODate);
            QCOMPARE(d, QDate::fromString(firstDay, Qt::ISODate).addDays(i));
            QCOMPARE(asFlag(member(headers[i], "is_weekend")), d.dayOfWeek() >= 6);
            // Monday's value on every Monday, Sunday's on every Sunday; reals stay reals.
            QCOMPARE(asDouble(values[std::size_t(i)]), d.dayOfWeek() == 1 ? 1.5 : d.dayOfWeek());
        }
        // Saturday's mark lands on a Saturday of the month shown.
        const json::object flags = asMap(member(row, "flags"));
        // Without this check an answer that lost its marks would pass, as the loop below would
        // have nothing to look at.
        QVERIFY(!flags.empty());
        // The keys are ISO dates. The loop demands that no mark falls on another weekday; it does
        // not demand a mark on every Saturday.
        for (const auto &f : flags)
            QCOMPARE(QDate::fromString(QString::fromStdString(std::string(f.key())), Qt::ISODate)
                         .dayOfWeek(),
                     6);
    }

    void rangeAskedIsTheRangeShown()
    {
        // The range crosses a month's end and includes both of its ends: 30 January to 2 February
        // gives four days.
        const json::object g = grid({{u"show_item"_s, u"rates"_s},
                                     {u"date_from"_s, u"2027-01-30"_s},
                                     {u"date_to"_s, u"2027-02-02"_s}});
        QStringList dates;
        for (const json::object &h : asList(member(g, "headers")))
            dates << fieldText(h, "date");
        QCOMPARE(dates,
                 QStringList({u"2027-01-30"_s, u"2027-01-31"_s, u"2027-02-01"_s, u"2027-02-02"_s}));
        QCOMPARE(fieldText(g, "date_to"), u"2027-02-02"_s);
    }

    void nothingAskedIsTheFileAsWritten()
    {
        const Reply reply = demoAnswer(*_store, gridRequest({{u"show_item"_s, u"rates"_s}}));
        // Compared byte for byte, so the file's text must be passed on inside the envelope without
        // being parsed and written again, which would lose its line breaks.
        QCOMPARE(reply.body, "{\"success\":true,\"data\":" + QByteArray(kWeek) + '}');
        // A range that ends before it starts is treated as no range, so the same untouched file
        // comes back.
        const Reply backwards = demoAnswer(*_store, gridRequest({{u"date_from"_s, u"2027-02-02"_s},
                                                                 {u"date_to"_s, u"2027-01-30"_s}}));
        QCOMPARE(backwards.body, reply.body);
    }

    void searchKeepsTheRowsItFinds_data()
    {
        QTest::addColumn<QString>("q");
        QTest::addColumn<QStringList>("ids");
        // "Bơ" and the code "BO01" read as "bo" too, as the server's search compares.
        QTest::newRow("a word of the name or code") << u"bò"_s << QStringList{u"101"_s, u"104"_s};
        // Only the codes TC01 and TC02 hold this text, so the row fails if the search looks at
        // names alone.
        QTest::newRow("the code, in another case") << u"tc0"_s << QStringList{u"101"_s, u"102"_s};
        // Đ has no Unicode decomposition, so stripping combining marks is not enough to match it;
        // it needs a folding of its own to d.
        QTest::newRow("without accents, as the server's search")
            << u"da lat"_s << QStringList{u"103"_s};
        QTest::newRow("accents typed, case aside") << u"đà lạt"_s << QStringList{u"103"_s};
        QTest::newRow("blanks around") << u"  cá hồi "_s << QStringList{u"102"_s};
        // Finding nothing is still a good answer: status 200, an empty list and a total of 0.
        QTest::newRow("nothing found") << u"gà"_s << QStringList{};
    }

    void searchKeepsTheRowsItFinds()
    {
        QFETCH(QString, q);
        QFETCH(QStringList, ids);
        const Reply reply =
            demoAnswer(*_store, getRequest(u"/api/v1/restaurant/inventory/items"_s, {{u"q"_s, q}}));
        QCOMPARE(reply.status, 200);
        // A body that does not parse becomes JSON null. The -1 fallback for the total then fails
        // the test even in the "nothing found" row, where an empty list alone would look right.
        const json::value data = member(parseJson(reply.body).value_or(nullptr), "data");
        QStringList found;
        for (const json::object &item : asList(member(data, "items")))
            found << fieldText(item, "id");
        // Lists are compared, not sets, so the rows must also keep the order of the file.
        QCOMPARE(found, ids);
        // The total has to be counted again after filtering: "bò" gives 2, not the 4 written in
        // the file.
        QCOMPARE(asInt(member(data, "total")).value_or(-1), qint64(ids.size()));
        // The lists a page picks from stay whole.
        QCOMPARE(asList(member(data, "categories")).size(), 2);
    }

    void searchAnsweredByAFileIsTheFile()
    {
        const auto answer = [this](const QString &q) {
            return demoAnswer(*_store, getRequest(u"/api/v1/restaurant/inventory/suppliers"_s,
                                                  {{u"q"_s, q}}))
                .body;
        };
        // The exact query has a file, so its text is sent whole and no filter runs over
        // suppliers.json.
        QCOMPARE(answer(u"rau"_s),
                 "{\"success\":true,\"data\":" + QByteArray(kSuppliersOfRau) + '}');
        // An empty search text is no search: the full list comes back byte for byte.
        QCOMPARE(answer(u""_s), "{\"success\":true,\"data\":" + QByteArray(kSuppliers) + '}');
        // No file is written for this text, so the list is filtered: the second supplier stays and
        // the first goes.
        QVERIFY(answer(u"hải"_s).contains("Hải sản"));
        QVERIFY(!answer(u"hải"_s).contains("Rau"));
    }
};

// Supplies main() with a QCoreApplication, so the test needs no display. The .moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DemoAnswersTest)
#include "demo_answers_test.moc"
