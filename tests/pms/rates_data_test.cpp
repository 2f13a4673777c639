/*
 * Feeds small JSON texts to RatesData::fromJson and checks what it makes of them: defaults for
 * what is absent, numbers accepted as text, and a MalformedAnswer for a wrong shape. Each text is
 * parsed by object(), and the with... helpers first wrap a single plan, row or channel into the
 * smallest answer that can carry it. The table-driven tests take their cases from the matching
 * _data slot, which Qt Test runs first. The tests share no state, so each can run alone.
 */
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/pms/rates_data.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parses a test's own JSON. Bad text ends the whole run through qFatal instead of failing one
// case, so a typo in a table cannot pass for an answer that fromJson refused.
json::object object(const QByteArray &text)
{
    const std::optional<json::value> v = parseJson(text);
    if (!v || !v->is_object())
        qFatal("not a JSON object in a test: %s", text.constData());
    // Copies the object out, since `v` ends with this function.
    return v->get_object();
}

// A grid answer holding one plan, one header, one row or the channel given as JSON text.
RatesData withPlan(const QByteArray &plan)
{
    // The empty grid has to be there, because an answer without one is refused whatever else it
    // holds. A plan of {} gives {"grid":{},"plans":[{}]}.
    return RatesData::fromJson(object(R"({"grid":{},"plans":[)" + plan + "]}"));
}

RatesData withRow(const QByteArray &row)
{
    // Takes the row with its braces, so a case can leave a key out altogether as well as set it to
    // null.
    return RatesData::fromJson(object(R"({"grid":{"rows":[)" + row + "]}}"));
}

RatesData withChannel(const QByteArray &channel)
{
    // The channel goes in as it stands, without brackets, which lets a case pass null for the
    // channel itself.
    return RatesData::fromJson(object(R"({"grid":{},"channel":)" + channel + "}"));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. QFETCH looks a column up by name and type, so both must match the addColumn
// call.
class RatesDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyGrid();
    void wholeAnswer();
    void planFields_data();
    void planFields();
    void rowValues_data();
    void rowValues();
    void rowStored();
    void rowFlags();
    void channel_data();
    void channel();
    void wrongShapes_data();
    void wrongShapes();
};

void RatesDataTest::emptyGrid()
{
    // An empty grid object is the least that fromJson accepts; the checks below fix the default of
    // each field when its key is missing.
    const RatesData d = RatesData::fromJson(object(R"({"grid":{}})"));
    QVERIFY(d.currency.isEmpty());
    QVERIFY(d.roomTypes.isEmpty());
    QVERIFY(d.plans.isEmpty());
    QVERIFY(d.showItem.isEmpty());
    QVERIFY(d.headers.isEmpty());
    QVERIFY(d.rows.isEmpty());
    QVERIFY(!d.channel.configured);
    QVERIFY(d.channel.provider.isEmpty());
    QCOMPARE(d.channel.pendingAvail, 0);
    QCOMPARE(d.channel.pendingRestr, 0);
}

void RatesDataTest::wholeAnswer()
{
    // Mixes the forms a number may arrive in: total_rooms "8", dow "6" and rate_plan_id "2" are
    // texts, day 4.0 is a fraction type, and the same fields elsewhere are plain integers.
    const RatesData d = RatesData::fromJson(object(R"({
        "currency": "VND",
        "room_types": [
            {"id": 5, "name": "Deluxe", "room_type_code": "DLX", "total_rooms": "8",
             "plans": [{"id": 2, "name": "BAR", "is_primary": 1},
                       {"id": 3, "name": "Không hoàn", "is_primary": 0}]},
            {"id": 4, "name": "Standard"}
        ],
        "plans": [{"id": 2, "name": "BAR", "code": "BAR", "description": "Giá chuẩn",
                   "base_rate": 1500000, "is_active": 1,
                   "room_type_ids": [5, "4", null, "x"], "primary_room_type_ids": [5]}],
        "grid": {
            "show_item": "rate", "date_from": "2026-10-03", "date_to": "2026-10-04",
            "headers": [{"date": "2026-10-03", "day": 3, "dow": "6", "is_weekend": true},
                        {"date": "2026-10-04", "day": 4.0, "dow": 0, "is_weekend": 1}],
            "rows": [{"room_type_id": 5, "rate_plan_id": "2", "name": "Deluxe · BAR",
                      "total_rooms": 8, "values": [1500000, 1600000.5]}]
        },
        "channel": {"configured": true, "provider": "channex"}
    })"));

    QCOMPARE(d.currency, u"VND"_s);
    QCOMPARE(d.roomTypes.size(), 2);
    const RatesData::RoomType &deluxe = d.roomTypes[0];
    QCOMPARE(deluxe.id, 5);
    QCOMPARE(deluxe.name, u"Deluxe"_s);
    QCOMPARE(deluxe.code, u"DLX"_s);
    QCOMPARE(deluxe.totalRooms, 8);
    QCOMPARE(deluxe.plans.size(), 2);
    QCOMPARE(deluxe.plans[0].id, 2);
    QCOMPARE(deluxe.plans[0].name, u"BAR"_s);
    QVERIFY(deluxe.plans[0].primary);
    QCOMPARE(deluxe.plans[1].name, u"Không hoàn"_s);
    QVERIFY(!deluxe.plans[1].primary);
    QCOMPARE(d.roomTypes[1].id, 4);
    // The second room type gives just an id and a name, so its code, room count and plans must
    // fall back to empty and 0 without the answer being refused.
    QVERIFY(d.roomTypes[1].code.isEmpty());
    QCOMPARE(d.roomTypes[1].totalRooms, 0);
    QVERIFY(d.roomTypes[1].plans.isEmpty());

    QCOMPARE(d.plans.size(), 1);
    const RatesData::Plan &bar = d.plans[0];
    QCOMPARE(bar.code, u"BAR"_s);
    QCOMPARE(bar.description, u"Giá chuẩn"_s);
    QCOMPARE(bar.baseRate, 1500000.0);
    QVERIFY(bar.active);
    // An id that cannot be read becomes 0 and keeps its place: 5, "4", null, "x" reads as 5, 4, 0,
    // 0. Code that walks this list has to expect zeros in it.
    QCOMPARE(bar.roomTypeIds, (QList<qint64>{5, 4, 0, 0}));
    QCOMPARE(bar.primaryRoomTypeIds, QList<qint64>{5});

    QCOMPARE(d.showItem, u"rate"_s);
    QCOMPARE(d.headers.size(), 2);
    QCOMPARE(d.headers[0].date, u"2026-10-03"_s);
    QCOMPARE(d.headers[0].day, 3);
    QCOMPARE(d.headers[0].dow, 6);
    QVERIFY(d.headers[0].weekend);
    QCOMPARE(d.headers[1].day, 4);
    QVERIFY(!d.headers[1].weekend); // only the JSON value true marks a weekend

    QCOMPARE(d.rows.size(), 1);
    QCOMPARE(d.rows[0].roomTypeId, 5);
    QCOMPARE(d.rows[0].ratePlanId, 2);
    QCOMPARE(d.rows[0].name, u"Deluxe · BAR"_s);
    QCOMPARE(d.rows[0].totalRooms, 8);
    QCOMPARE(d.rows[0].values, (QList<double>{1500000, 1600000.5}));
    // The lists stay empty when their keys are absent, although the grid has two days, so they
    // cannot be indexed by day without a look at their size.
    QVERIFY(d.rows[0].stored.isEmpty());
    QVERIFY(d.rows[0].flags.isEmpty());

    QVERIFY(d.channel.configured);
    QCOMPARE(d.channel.provider, u"channex"_s);
}

void RatesDataTest::planFields_data()
{
    QTest::addColumn<QByteArray>("plan");
    QTest::addColumn<bool>("active");
    QTest::addColumn<double>("baseRate");
    // A plan that does not say whether it is active counts as inactive.
    QTest::newRow("nothing given") << QByteArray("{}") << false << 0.0;
    QTest::newRow("numbers") << QByteArray(R"({"is_active":1,"base_rate":1500.5})") << true
                             << 1500.5;
    QTest::newRow("numeric texts")
        << QByteArray(R"({"is_active":"1","base_rate":"1500.5"})") << true << 1500.5;
    // The plan form itself writes "is_active" as true/false.
    QTest::newRow("active as true") << QByteArray(R"({"is_active":true})") << true << 0.0;
    QTest::newRow("active as the text true")
        << QByteArray(R"({"is_active":"true"})") << true << 0.0;
    QTest::newRow("inactive as false") << QByteArray(R"({"is_active":false})") << false << 0.0;
    QTest::newRow("inactive as 0")
        << QByteArray(R"({"is_active":0,"base_rate":0})") << false << 0.0;
    // Active is not "any number but zero": 2 is refused where 1 is accepted.
    QTest::newRow("other numbers are not active")
        << QByteArray(R"({"is_active":2})") << false << 0.0;
    // Grouping dots are not understood in an answer. "1.500.000" reads as 0, neither 1.5 nor
    // 1500000, unlike the same text typed into a rate cell.
    QTest::newRow("unreadable rate") << QByteArray(R"({"base_rate":"1.500.000"})") << false << 0.0;
    QTest::newRow("rate null") << QByteArray(R"({"base_rate":null})") << false << 0.0;
    QTest::newRow("rate a whole text")
        << QByteArray(R"({"base_rate":"900000"})") << false << 900000.0;
}

void RatesDataTest::planFields()
{
    QFETCH(QByteArray, plan);
    QFETCH(bool, active);
    QFETCH(double, baseRate);
    const RatesData d = withPlan(plan);
    // A failed QCOMPARE returns from the test, which keeps the index 0 below from reaching into an
    // empty list.
    QCOMPARE(d.plans.size(), 1);
    QCOMPARE(d.plans[0].active, active);
    QCOMPARE(d.plans[0].baseRate, baseRate);
}

void RatesDataTest::rowValues_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QList<double>>("read");
    QTest::newRow("absent") << QByteArray("{}") << QList<double>{};
    QTest::newRow("null") << QByteArray(R"({"values":null})") << QList<double>{};
    // An entry without a readable number becomes 0 and holds its position, so later values stay
    // under their own days. Even true reads as 0 here, though it makes a plan active.
    QTest::newRow("numbers and texts") << QByteArray(R"({"values":[1,"2.5",null,"x",3.25,true]})")
                                       << QList<double>{1, 2.5, 0, 0, 3.25, 0};
}

void RatesDataTest::rowValues()
{
    QFETCH(QByteArray, values);
    QFETCH(QList<double>, read);
    QCOMPARE(withRow(values).rows[0].values, read);
}

void RatesDataTest::rowStored()
{
    const RatesData d = withRow(R"({"stored":[null,"3",5,"x",2.7]})");
    // Unlike `values`, an unreadable entry here is nullopt and not 0, which keeps "no stored
    // number" apart from a stored zero. A fraction is cut, not rounded: 2.7 gives 2.
    const QList<std::optional<qint64>> expected{std::nullopt, 3, 5, std::nullopt, 2};
    QCOMPARE(d.rows[0].stored, expected);
    QVERIFY(withRow(R"({"stored":null})").rows[0].stored.isEmpty());
}

void RatesDataTest::rowFlags()
{
    const RatesData d =
        withRow(R"({"flags":{"2026-10-03":{"ss":1,"cta":0},"2026-10-04":{"ctd":1}}})");
    const QHash<QString, json::object> &flags = d.rows[0].flags;
    QCOMPARE(flags.size(), 2);
    // Each day's flags are kept as the JSON object that came, numbers and key order included;
    // nothing is turned into a bool at this point.
    QCOMPARE(QString::fromUtf8(jsonText(flags.value(u"2026-10-03"_s))), uR"({"ss":1,"cta":0})"_s);
    QCOMPARE(QString::fromUtf8(jsonText(flags.value(u"2026-10-04"_s))), uR"({"ctd":1})"_s);
    QVERIFY(withRow(R"({"flags":null})").rows[0].flags.isEmpty());
}

void RatesDataTest::channel_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<qint64>("pendingAvail");
    QTest::addColumn<qint64>("pendingRestr");
    QTest::newRow("whole") << QByteArray(
                                  R"({"configured":true,"provider":"channex","pending_avail":"4",)"
                                  R"("pending_restr":2})")
                           << true << u"channex"_s << qint64(4) << qint64(2);
    // Here 1 is not enough, while it is for a plan's is_active: the channel is configured by the
    // JSON value true. A count that cannot be read becomes 0.
    QTest::newRow("configured 1 is not true")
        << QByteArray(R"({"configured":1,"pending_avail":"x"})") << false << QString() << qint64(0)
        << qint64(0);
    // A null channel is read like an absent one, whereas a null plan or a null grid is refused.
    QTest::newRow("null") << QByteArray("null") << false << QString() << qint64(0) << qint64(0);
}

void RatesDataTest::channel()
{
    QFETCH(QByteArray, channel);
    QFETCH(bool, configured);
    QFETCH(QString, provider);
    QFETCH(qint64, pendingAvail);
    QFETCH(qint64, pendingRestr);
    // Copies the channel out of the temporary RatesData, which is gone after this statement.
    const RatesData::Channel c = withChannel(channel).channel;
    QCOMPARE(c.configured, configured);
    QCOMPARE(c.provider, provider);
    QCOMPARE(c.pendingAvail, pendingAvail);
    QCOMPARE(c.pendingRestr, pendingRestr);
}

// The limit of the leniency tested above: an unreadable number falls back to a default, but a list
// or object of another kind, or a list entry that should be an object and is not, makes the whole
// answer malformed.
void RatesDataTest::wrongShapes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("no grid") << QByteArray(R"({"currency":"VND"})");
    QTest::newRow("grid null") << QByteArray(R"({"grid":null})");
    QTest::newRow("grid a list") << QByteArray(R"({"grid":[]})");
    QTest::newRow("room types a text") << QByteArray(R"({"grid":{},"room_types":"x"})");
    QTest::newRow("a room type a number") << QByteArray(R"({"grid":{},"room_types":[1]})");
    QTest::newRow("room type plans an object")
        << QByteArray(R"({"grid":{},"room_types":[{"plans":{}}]})");
    QTest::newRow("a plan null") << QByteArray(R"({"grid":{},"plans":[null]})");
    // The ids inside the list may be texts, but a text in place of the list is not split at its
    // commas.
    QTest::newRow("plan room type ids a text")
        << QByteArray(R"({"grid":{},"plans":[{"room_type_ids":"1,2"}]})");
    QTest::newRow("headers an object") << QByteArray(R"({"grid":{"headers":{}}})");
    QTest::newRow("a row a list") << QByteArray(R"({"grid":{"rows":[[]]}})");
    QTest::newRow("row values an object") << QByteArray(R"({"grid":{"rows":[{"values":{}}]}})");
    QTest::newRow("row stored a number") << QByteArray(R"({"grid":{"rows":[{"stored":3}]}})");
    QTest::newRow("row flags a list") << QByteArray(R"({"grid":{"rows":[{"flags":[]}]}})");
    // The check reaches below the row: each day inside flags must itself be an object.
    QTest::newRow("a day of flags not an object")
        << QByteArray(R"({"grid":{"rows":[{"flags":{"2026-10-03":1}}]}})");
}

void RatesDataTest::wrongShapes()
{
    QFETCH(QByteArray, answer);
    // Passes for MalformedAnswer or a type derived from it; another exception, or none, fails the
    // case.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, RatesData::fromJson(object(answer)));
}

// Runs on a QCoreApplication, so no display is needed. A test that creates a widget could not be
// added here.
QTEST_GUILESS_MAIN(RatesDataTest)
#include "rates_data_test.moc"
