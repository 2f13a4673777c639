/*
 * Covers the departure page: filters and paging in the query, cell texts, the form, deletion and
 * the recount of slots. The page depends on two loads, the list itself and the tours that the form
 * offers; the tours are asked for again with a later list load as long as none have come. Every
 * load takes the current filter fields along, and a newer load makes an older answer irrelevant. A
 * scripted server supplies the answers in the order they were queued, repeating the last, so tests
 * count requests to prove what did or did not reload. Most form tests end in a comparison of the
 * whole request body, including key order and number format.
 */
#include "support/round_trip.h"
#include "tour_list_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/departures/departures_page.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

const QString kDepartures = u"/api/v1/tour/departures"_s;
// Delivers the tours for the form's list. It is a separate address, so its requests are counted
// apart from those of the departure list.
const QString kDepartureForm = u"/api/v1/tour/departures/form"_s;
const QStringList kDepartureRights{u"tour.departures.manage"_s};
using Query = QList<QPair<QString, QString>>;

// A complete departure with an end date fixed for every row. The available slots (12) differ from
// the total (30), so a cell that swapped them would be noticed.
json::object departureRow(qint64 id, const char *tour, const char *date)
{
    return {{"id", id},
            {"tour_id", 3},
            {"tour_name", tour},
            {"departure_date", date},
            {"end_date", "2026-07-02"},
            {"price", 2500000},
            {"child_price", 1800000},
            {"slots_total", 30},
            {"slots_available", 12},
            {"state", "open"},
            {"notes", "Đón tại khách sạn"}};
}

// Two tours, so a filled tour list holds three entries with the placeholder; the tests count on
// that number.
Reply toursReply()
{
    return Reply::ok(json::object{
        {"tours", json::array{json::object{{"id", 3}, {"name", "Hạ Long 2 ngày 1 đêm"}},
                              json::object{{"id", 5}, {"name", "Sa Pa 3 ngày 2 đêm"}}}}});
}

struct DeparturesFixture : TourListFixture<DeparturesPage> {
    // The tours are scripted by default because opening the page asks for them. Passing false
    // leaves that address free for a test that needs its own sequence, since an answer queued here
    // would be served first.
    explicit DeparturesFixture(bool withTours = true)
        : TourListFixture(TourListNames{u"admin/tour/departures"_s, kDepartureRights,
                                        u"departuresTable"_s, u"departureForm"_s, kDepartures})
    {
        if (withTours)
            server.on("GET", kDepartureForm, toursReply());
    }
    // Finds a visible filter field by its object name; it is null when no such field is shown,
    // which submit() checks before use.
    QLineEdit *field(const QString &name) const { return shown<QLineEdit>(name); }
    void pick(const QString &name, const QString &label) const
    {
        chooseText(shown<QComboBox>(name), name, label);
    }
    // Sets the text and presses Return, which is what starts a load. Setting the text alone
    // changes the field without fetching.
    void submit(const QString &name, const QString &text) const
    {
        QLineEdit *f = field(name);
        // Fails with the name of the missing field in the message instead of using a null pointer
        // on the next line.
        QVERIFY2(f, qPrintable(name));
        f->setText(text);
        QTest::keyClick(f, Qt::Key_Return);
    }
};

} // namespace

class DeparturesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filtersTravelWithTheQuery();
    void pager_data();
    void pager();
    void cells();
    void olderAnswerIsDropped();
    void toursAskedAgainWhileEmpty();
    void withoutRightReadOnly();
    void newDepartureBody_data();
    void newDepartureBody();
    void editSendsStoredValuesBack();
    void refusedSaveShowsInDialogAndCard();
    void deleteAsksFirst();
    void recalculateReloads();
};

void DeparturesPageTest::filtersTravelWithTheQuery()
{
    DeparturesFixture f;
    // Every page holds a row: an empty page past the first would load the one before.
    f.server.on("GET", kDepartures,
                tourPageReply(json::array{departureRow(1, "Hạ Long", "2026-07-01")}, 45));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    // The search text is sent even when empty, while state and dates are left out until they are
    // set. Comparing the whole list also fixes the order of the parameters.
    QCOMPARE(f.lists().at(0).query, (Query{{u"q"_s, QString()}, {u"page"_s, u"1"_s}}));
    QCOMPARE(f.count("GET", kDepartureForm), 1);
    // 45 rows at 20 a page make three pages.
    QTRY_COMPARE(f.label(u"pagerText"_s), u"1 / 3"_s);
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().at(1).queryValue(u"page"_s), u"2"_s);
    QTRY_COMPARE(f.label(u"pagerText"_s), u"2 / 3"_s);
    // Typing fetches nothing, but the text goes with the next load.
    f.field(u"departuresSearch"_s)->setText(u"Hạ Long & Cát Bà"_s);
    f.field(u"departuresFrom"_s)->setText(u"2026-07-01"_s);
    // Gives a request started by typing the time to reach the server; without it the unchanged
    // count could simply mean that it had not arrived yet.
    roundTrip(f);
    QCOMPARE(f.lists().size(), 2);
    // Choosing a state loads at once. The page falls back from 2 to 1, and the search text and
    // start date typed before go along although they were not submitted.
    f.pick(u"departuresState"_s, u"Đóng"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().at(2).query, (Query{{u"q"_s, u"Hạ Long & Cát Bà"_s},
                                           {u"page"_s, u"1"_s},
                                           {u"state"_s, u"closed"_s},
                                           {u"from"_s, u"2026-07-01"_s}}));
    QTRY_COMPARE(f.label(u"pagerText"_s), u"1 / 3"_s);
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 4);
    // Paging keeps the filters: page 2 is asked for within the closed departures, not within the
    // full list.
    QCOMPARE(f.lists().at(3).queryValue(u"state"_s), u"closed"_s);
    QCOMPARE(f.lists().at(3).queryValue(u"page"_s), u"2"_s);
    // A submitted field returns to page 1; "Tất cả" sends no state.
    f.submit(u"departuresTo"_s, u"2026-07-31"_s);
    QTRY_COMPARE(f.lists().size(), 5);
    QCOMPARE(f.lists().at(4).queryValue(u"page"_s), u"1"_s);
    QCOMPARE(f.lists().at(4).queryValue(u"to"_s), u"2026-07-31"_s);
    f.pick(u"departuresState"_s, u"Tất cả"_s);
    QTRY_COMPARE(f.lists().size(), 6);
    // The state is gone from the query altogether, not sent empty, while both dates stay.
    QCOMPARE(f.lists().at(5).query, (Query{{u"q"_s, u"Hạ Long & Cát Bà"_s},
                                           {u"page"_s, u"1"_s},
                                           {u"from"_s, u"2026-07-01"_s},
                                           {u"to"_s, u"2026-07-31"_s}}));
    // Clearing the search sends an empty q again, just as on the first load.
    f.submit(u"departuresSearch"_s, QString());
    QTRY_COMPARE(f.lists().size(), 7);
    QCOMPARE(f.lists().at(6).queryValue(u"q"_s), QString());
    QCOMPARE(f.count("GET", kDepartureForm), 1); // the tours stay once they came
}

void DeparturesPageTest::pager_data()
{
    QTest::addColumn<QByteArray>("answer");
    // An empty text here means that no pager is expected.
    QTest::addColumn<QString>("pagerText");
    QTest::addColumn<int>("rows"); // empty: no pager
    QTest::newRow("20 of 20") << QByteArray(
                                     R"({"data":{"items":[],"pager":{"total":20,"perPage":20}}})")
                              << QString() << 0;
    QTest::newRow("21 of 20") << QByteArray(
                                     R"({"data":{"items":[],"pager":{"total":21,"perPage":20}}})")
                              << u"1 / 2"_s << 0;
    // The total is accepted at the top level, but the page size beside it is not: 41 rows at 50
    // would be one page, while "1 / 3" follows from 20 a page.
    QTest::newRow("top-level total, default size")
        << QByteArray(R"({"items":[],"total":41,"perPage":50})") << u"1 / 3"_s << 0;
    // A size of 0 must not lead to a division by zero; the result is one page.
    QTest::newRow("page size 0") << QByteArray(
                                        R"({"data":{"items":[],"pager":{"total":3,"perPage":0}}})")
                                 << u"1 / 1"_s << 0;
    // Without a page size in the answer the pager counts 20 rows a page, but every row the
    // answer holds is shown.
    QTest::newRow("no page size, 25 rows")
        << QByteArray(R"({"data":{"items":[],"pager":{"total":25}}})") << u"1 / 2"_s << 25;
}

void DeparturesPageTest::pager()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, pagerText);
    QFETCH(int, rows);
    // The rows are built here and placed into the scripted answer, which keeps the data table
    // short. The ids start at 100 and differ, so the 25 rows are separate departures.
    json::array items;
    for (int i = 0; i < rows; ++i)
        items.push_back(departureRow(100 + i, "Hạ Long", "2026-07-01"));
    DeparturesFixture f;
    f.server.on("GET", kDepartures, Reply::ok(withTourItems(*parseJson(answer), std::move(items))));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    expectTourPager(f, pagerText);
    // The row count comes from the items held in the answer and not from its total, which is 21 in
    // a case with 0 rows.
    f.loaded(rows);
}

void DeparturesPageTest::cells()
{
    // Leaves out end date and total slots, gives the available slots as text, and uses a state the
    // page has no label for.
    json::object odd{
        {"id", 7},      {"tour_name", "Miền Tây 1 ngày"}, {"departure_date", "2026-08-01"},
        {"price", 2.5}, {"slots_available", "12"},        {"state", "full"}};
    // Together with the price of 2.5 above this fixes the rounding to whole amounts: 2.5 shows as
    // "3" and 1.4 as "1".
    json::object low = departureRow(8, "Sa Pa 3 ngày 2 đêm", "2026-08-02");
    low["price"] = 1.4;
    low["state"] = "cancelled";
    json::object closed = departureRow(9, "Hạ Long 2 ngày 1 đêm", "2026-08-03");
    closed["state"] = "closed";
    DeparturesFixture f;
    f.server.on("GET", kDepartures, tourPageReply(json::array{odd, low, closed}, 3));
    f.open();
    f.loaded(3);
    WebTable *t = f.list();
    QCOMPARE(t->cellText(0, 0), u"Miền Tây 1 ngày"_s);
    QCOMPARE(t->cellText(0, 2), QString());
    QCOMPARE(t->cellText(0, 3), u"3"_s);
    // The available slots come first and the total second; a missing total reads as 0 rather than
    // leaving the cell blank.
    QCOMPARE(t->cellText(0, 4), u"12/0"_s);
    // An unlisted state is shown as the server wrote it, while cancelled and closed get their
    // Vietnamese labels.
    QCOMPARE(t->cellText(0, 5), u"full"_s);
    QCOMPARE(t->cellText(1, 3), u"1"_s);
    QCOMPARE(t->cellText(1, 4), u"12/30"_s);
    QCOMPARE(t->cellText(1, 5), u"Hủy"_s);
    QCOMPARE(t->cellText(2, 5), u"Đóng"_s);
    const QStringList names{u"recalculateDepartureButton"_s, u"editDepartureButton"_s,
                            u"deleteDepartureButton"_s};
    // The names are collected in child order and compared as a list, so a missing, extra or
    // reordered button fails the test.
    QStringList shownNames;
    for (QAbstractButton *b : t->cellWidget(0, 6)->findChildren<QAbstractButton *>())
        shownNames << b->objectName();
    QCOMPARE(shownNames, names);
}

void DeparturesPageTest::olderAnswerIsDropped()
{
    DeparturesFixture f;
    // The answer to the first search is held back and has a tour name of its own, which would
    // appear in the table if the page accepted it.
    Reply slow = tourPageReply(json::array{departureRow(1, "CU", "2026-01-01")}, 1);
    f.server.on("GET", kDepartures, tourPageReply(json::array{}, 0));
    f.server.on("GET", kDepartures, slow.held());
    f.server.on("GET", kDepartures,
                tourPageReply(json::array{departureRow(2, "MOI", "2026-01-02")}, 1));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    f.submit(u"departuresSearch"_s, u"cu"_s);
    // The second search is sent only after the first has reached the server, so the held answer
    // surely belongs to the older one.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.submit(u"departuresSearch"_s, u"moi"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    // Checks table, row count and text in one expression, because the empty table from the first
    // load may still be standing, or none at all.
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 1 && f.list()->cellText(0, 0) == u"MOI"_s);
    // The older answer comes last.
    f.server.release();
    // The late answer must have been dealt with before the final check; otherwise the test would
    // pass without having exercised the rule.
    QTRY_VERIFY(noAnswerOut(f.api));
    QTRY_VERIFY(f.list());
    QCOMPARE(f.list()->cellText(0, 0), u"MOI"_s);
}

void DeparturesPageTest::toursAskedAgainWhileEmpty()
{
    DeparturesFixture f(false);
    // A successful answer without tours, followed by a filled one. Success alone must not stop the
    // page from asking again.
    f.server.on("GET", kDepartureForm, Reply::ok(json::object{{"data", json::object{}}}));
    f.server.on("GET", kDepartureForm, toursReply());
    f.server.on("GET", kDepartures, tourPageReply(json::array{}, 0));
    f.server.on("POST", kDepartures, Reply::ok());
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    // Without tours the form offers only its placeholder.
    f.press(u"addDepartureButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->findChild<QComboBox *>(u"departure_tour_id"_s)->count(), 1);
    f.form()->reject();
    QTRY_VERIFY(!f.form());
    // The text is still empty, but Return loads anyway, and that load asks for the tours a second
    // time because none had come.
    f.submit(u"departuresSearch"_s, QString());
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.count("GET", kDepartureForm), 2);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addDepartureButton"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addDepartureButton"_s) &&
                f.shown<QAbstractButton>(u"addDepartureButton"_s)->isEnabled());
    f.press(u"addDepartureButton"_s);
    QTRY_VERIFY(f.form());
    // The placeholder plus the two tours of the second answer.
    QCOMPARE(f.form()->findChild<QComboBox *>(u"departure_tour_id"_s)->count(), 3);
}

void DeparturesPageTest::withoutRightReadOnly()
{
    DeparturesFixture f;
    f.server.on("GET", kDepartures,
                tourPageReply(json::array{departureRow(4, "Hạ Long", "2026-07-01")}, 1));
    // Opened without the right: the row is listed, but neither the add button nor any button in
    // column 6 is offered.
    f.open(QStringList{});
    f.loaded(1);
    QVERIFY(!f.shown<QAbstractButton>(u"addDepartureButton"_s));
    QVERIFY(!f.list()->cellWidget(0, 6)->findChild<QAbstractButton *>());
}

void DeparturesPageTest::newDepartureBody_data()
{
    QTest::addColumn<QStringList>("typed"); // field, text, field, text …
    QTest::addColumn<QString>("tour");      // label to choose; empty: none
    QTest::addColumn<QString>("body");
    // Saving an untouched form is left to the server to judge. No tour goes out as 0, missing
    // dates as empty strings, missing notes as null, and the state starts as open.
    QTest::newRow("untouched") << QStringList{} << QString()
                               << uR"({"tour_id":0,"departure_date":"","end_date":"","price":0.0,)"
                                  uR"("child_price":0.0,"slots_total":0,"slots_available":0,)"
                                  uR"("state":"open","notes":null})"_s;
    // Amounts drop their grouping dots and surrounding spaces, so "1.500.000" becomes 1500000.0.
    // Slots must be whole numbers: " 30 " is read as 30, but "12.5" is not one and becomes 0.
    QTest::newRow("typed")
        << QStringList{u"departure_date"_s,  u"2026-07-01"_s, u"price"_s,       u"1.500.000"_s,
                       u"child_price"_s,     u" 900000 "_s,   u"slots_total"_s, u"12.5"_s,
                       u"slots_available"_s, u" 30 "_s}
        << u"Sa Pa 3 ngày 2 đêm"_s
        << uR"({"tour_id":5,"departure_date":"2026-07-01","end_date":"","price":1500000.0,)"
           uR"("child_price":900000.0,"slots_total":0,"slots_available":30,)"
           uR"("state":"open","notes":null})"_s;
}

void DeparturesPageTest::newDepartureBody()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, tour);
    QFETCH(QString, body);
    DeparturesFixture f;
    f.server.on("GET", kDepartures, tourPageReply(json::array{}, 0));
    f.server.on("POST", kDepartures, Reply::ok(json::object{{"id", 12}}));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    f.press(u"addDepartureButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Thêm khởi hành"_s);
    // Walks the list in pairs of field and text. The prefix is added to the field's own name, so
    // "departure_date" addresses the input "departure_departure_date".
    for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
        f.type(form, u"departure_"_s + typed.at(i), typed.at(i + 1));
    // The tour is chosen by its label and sent by its id: the label used in the data belongs to
    // tour 5.
    if (!tour.isEmpty())
        f.choose(form, u"departure_tour_id"_s, tour);
    f.press(u"departureFormSave"_s, form);
    QTRY_COMPARE(f.count("POST", kDepartures), 1);
    QCOMPARE(f.bodyOf("POST", kDepartures), body);
    // The list reloads before the form closes.
    QTRY_VERIFY(!f.form());
    // No wait is needed here, as the reload was requested before the form went away.
    QCOMPARE(f.lists().size(), 2);
}

void DeparturesPageTest::editSendsStoredValuesBack()
{
    json::object stored = departureRow(4, "Hạ Long", "2026-07-01");
    stored["tour_id"] = 99; // not among the tours
    // The form has no entry for this state, nor for the tour above. Both must survive a save that
    // does not touch them.
    stored["state"] = "full";
    stored["price"] = 1500000.5;
    stored["child_price"] = 1.234; // would read as 1234 were it retyped
    stored["slots_total"] = 30.0;
    DeparturesFixture f;
    f.server.on("GET", kDepartures, tourPageReply(json::array{stored}, 1));
    // The form is filled from this separate fetch of the departure, not from the row in the list.
    f.server.on("GET", kDepartures + u"/4"_s, Reply::ok(stored));
    f.server.on("PUT", kDepartures + u"/4"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"editDepartureButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Sửa khởi hành"_s);
    // Both lists show a blank choice for a value they do not offer; selecting the first entry
    // instead would change the departure without the user noticing.
    QCOMPARE(form->findChild<QComboBox *>(u"departure_tour_id"_s)->currentText(), QString());
    QCOMPARE(form->findChild<QComboBox *>(u"departure_state"_s)->currentText(), QString());
    QCOMPARE(form->findChild<QLineEdit *>(u"departure_price"_s)->text(), u"1500000.5"_s);
    // Two fields are emptied to show the difference in the body: cleared notes are sent as null, a
    // cleared end date as an empty string.
    form->findChild<QPlainTextEdit *>(u"departure_notes"_s)->clear();
    f.type(form, u"departure_end_date"_s, QString());
    f.press(u"departureFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", kDepartures + u"/4"_s), 1);
    // Price and child price go back with their stored decimals, and the tour and state as stored.
    // The slots are sent as whole numbers, so the stored 30.0 becomes 30.
    QCOMPARE(f.bodyOf("PUT", kDepartures + u"/4"_s),
             uR"({"tour_id":99,"departure_date":"2026-07-01","end_date":"","price":1500000.5,)"
             uR"("child_price":1.234,"slots_total":30,"slots_available":12,"state":"full",)"
             uR"("notes":null})"_s);
    QTRY_VERIFY(!f.form());
}

void DeparturesPageTest::refusedSaveShowsInDialogAndCard()
{
    DeparturesFixture f;
    f.server.on("GET", kDepartures, tourPageReply(json::array{}, 0));
    f.server.on("POST", kDepartures, Reply::fail(u"Ngày đi không hợp lệ"_s));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    f.press(u"addDepartureButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    // An impossible date is sent as typed; the check is left to the server, whose message the test
    // expects.
    f.type(form, u"departure_departure_date"_s, u"31/02"_s);
    f.press(u"departureFormSave"_s, form);
    // The message must appear in the dialog and also in the card on the page, while the dialog
    // stays open with the typed text.
    QTRY_COMPARE(f.label(u"departureFormMessage"_s, form), u"Ngày đi không hợp lệ"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Ngày đi không hợp lệ"_s);
    QVERIFY(f.form());
    QCOMPARE(form->findChild<QLineEdit *>(u"departure_departure_date"_s)->text(), u"31/02"_s);
    QCOMPARE(f.lists().size(), 1); // not reloaded
}

void DeparturesPageTest::deleteAsksFirst()
{
    DeparturesFixture f;
    f.server.on("GET", kDepartures,
                tourPageReply(json::array{departureRow(4, "Hạ Long", "2026-07-01")}, 1));
    f.server.on("DELETE", kDepartures + u"/4"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"deleteDepartureButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *ask = f.dialog(u"confirmDialog"_s);
    // The question names the date and the tour, so the user can tell departures of one tour apart
    // before deleting.
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa khởi hành ngày 2026-07-01 của tour Hạ Long?"_s);
    QCOMPARE(f.shown<QAbstractButton>(u"confirmNo"_s, ask)->text(), u"Hủy"_s);
    QCOMPARE(f.shown<QAbstractButton>(u"confirmYes"_s, ask)->text(), u"Xóa"_s);
    f.press(u"confirmNo"_s, ask);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    // Answering no sends nothing. The count is read once the dialog has closed, when the answer
    // has been acted on.
    QCOMPARE(f.count("DELETE", kDepartures + u"/4"_s), 0);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteDepartureButton"_s));
    // Looks the button up anew and waits until it is enabled, since a press before that would not
    // open the question again.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteDepartureButton"_s) &&
                f.shown<QAbstractButton>(u"deleteDepartureButton"_s)->isEnabled());
    f.press(u"deleteDepartureButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_COMPARE(f.count("DELETE", kDepartures + u"/4"_s), 1);
    // Opening the page made the first list request; the second is the reload after the delete.
    QTRY_COMPARE(f.lists().size(), 2);
}

void DeparturesPageTest::recalculateReloads()
{
    // The recount belongs to one departure and has its own address below that departure's id.
    const QString recount = kDepartures + u"/4/recalculate-slots"_s;
    DeparturesFixture f;
    f.server.on("GET", kDepartures,
                tourPageReply(json::array{departureRow(4, "Hạ Long", "2026-07-01")}, 1));
    // The first recount is refused: its message shows in the card and the list is not loaded
    // again. The second press gets the slow answer.
    f.server.on("POST", recount, Reply::fail(u"Không tính được"_s));
    // A recount may outlast the normal limit: it has a deadline of its own.
    Reply slow = Reply::ok();
    f.server.on("POST", recount, slow.withDelay(500));
    // Both normal limits are set to 250 ms while the slow answer takes 500 ms. If the recount fell
    // under them it would be given up before its answer came. The limits are set before opening,
    // so the list loads run under them too.
    f.api.setTimeLimits(std::chrono::milliseconds(250), std::chrono::milliseconds(250));
    f.open();
    f.loaded(1);
    f.press(u"recalculateDepartureButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tính được"_s);
    // The departure is named by the address alone, so the body is an empty object.
    QCOMPARE(f.bodyOf("POST", recount), u"{}"_s);
    QCOMPARE(f.lists().size(), 1);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"recalculateDepartureButton"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"recalculateDepartureButton"_s) &&
                f.shown<QAbstractButton>(u"recalculateDepartureButton"_s)->isEnabled());
    f.press(u"recalculateDepartureButton"_s);
    // The reload happens only if the slow answer was waited for, so this count is what proves the
    // longer deadline.
    QTRY_COMPARE(f.lists().size(), 2);
    // The successful reload clears the card.
    QTRY_VERIFY(!f.shown<QWidget>(u"errorCard"_s));
}

QTEST_MAIN(DeparturesPageTest)
#include "departures_page_test.moc"
