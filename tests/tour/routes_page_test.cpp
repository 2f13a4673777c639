/*
 * Tests the routes page, a paged list with search, a tour filter and a dialog for adding and
 * editing. Opening sends two requests: one for the list and one to the form path, whose tours and
 * locations fill the filter and the dialog's boxes. RoutesFixture hands the page's names to the
 * shared list fixture, and the tests then compare queries and bodies exactly, including key order.
 * Opening the dialog asks for the form data again, and an edit also reads the stored record. The
 * request counts in the tests depend on that sequence.
 */
#include "tour_list_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/places/routes_page.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

const QString kRoutes = u"/api/v1/tour/routes"_s;
// Answers with the choices for the boxes, not with a route. Opening the page and opening the
// dialog both ask for it.
const QString kRouteForm = u"/api/v1/tour/routes/form"_s;
const QStringList kRouteRights{u"tour.routes.manage"_s};
using Query = QList<QPair<QString, QString>>;

// The default surcharge has a fraction so that the list's rounding can be seen: 1500.6 appears as
// "1.501".
json::object legRow(qint64 id, const char *from, const char *to, double surcharge = 1500.6)
{
    return {{"id", id},      {"tour_name", "Vịnh Hạ Long 2N1Đ"}, {"from_name", from},
            {"to_name", to}, {"price_modifier", surcharge},      {"status", "active"}};
}

// Without tours the locations are still sent, so the answer is a success that lacks just the part
// the filter needs.
Reply formReply(bool withTours = true)
{
    json::array tours;
    if (withTours)
        tours = json::array{json::object{{"id", 3}, {"name", "Vịnh Hạ Long 2N1Đ"}},
                            json::object{{"id", 4}, {"name", "Phố cổ Hội An"}}};
    return Reply::ok(
        json::object{{"tours", std::move(tours)},
                     {"locations", json::array{json::object{{"id", 10}, {"name", "Hà Nội"}},
                                               json::object{{"id", 11}, {"name", "Hạ Long"}}}}});
}

struct RoutesFixture : TourListFixture<RoutesPage> {
    // The names are positional and several are plain strings, so two in the wrong order would
    // still compile and fail only when the tests run.
    RoutesFixture()
        : TourListFixture(TourListNames{u"admin/tour/routes"_s, kRouteRights, u"routesTable"_s,
                                        u"routeForm"_s, kRoutes})
    {
    }
    // Waits before pressing, because a button may be absent or disabled while the page loads. On a
    // timeout nothing is pressed, but the calling test goes on to its next check.
    void pressShown(const QString &name) const
    {
        QTRY_VERIFY(shown<QAbstractButton>(name) && shown<QAbstractButton>(name)->isEnabled());
        press(name);
    }
};

} // namespace

class RoutesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listAndQueries();
    void formDataAskedAgainWhileNoTours();
    void newRouteBodyDoesNotTakeFilterTour();
    void editShowsStoredChoices_data();
    void editShowsStoredChoices();
    void refusedSaveStaysOpen();
    void failedFormDataOpensNothing();
    void deleteNamesBothEnds();
    void withoutRightReadOnly();
};

// Walks through paging, filtering and searching in one sitting, because the point is how each step
// treats the query left by the one before.
void RoutesPageTest::listAndQueries()
{
    RoutesFixture f;
    f.server.on("GET", kRouteForm, formReply());
    f.server.on("GET", kRoutes, tourPageReply(json::array{legRow(1, "Hà Nội", "Hạ Long")}, 45));
    f.open();
    f.loaded(1);
    // The search text is sent even when empty, while "tour_id" is left out altogether until a tour
    // is chosen.
    QCOMPARE(f.lists().first().query, (Query{{u"q"_s, QString()}, {u"page"_s, u"1"_s}}));
    QCOMPARE(f.list()->cellText(0, 3), u"1.501"_s);
    QCOMPARE(f.list()->cellText(0, 4), u"Hoạt động"_s);
    // The total of 45 gives three pages, which fits a page size from 15 to 22 rows.
    QTRY_COMPARE(f.label(u"pagerText"_s), u"1 / 3"_s);
    f.pressShown(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);
    QTRY_VERIFY(f.shown<QComboBox>(u"routesTour"_s));
    // Choosing a tour while on page 2 must go back to page 1, since the narrower list may not
    // reach that far.
    chooseText(f.shown<QComboBox>(u"routesTour"_s), u"routesTour"_s, u"Phố cổ Hội An"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().query,
             (Query{{u"q"_s, QString()}, {u"page"_s, u"1"_s}, {u"tour_id"_s, u"4"_s}}));
    QLineEdit *search = f.shown<QLineEdit>(u"routesSearch"_s);
    search->setText(u"Hạ Long"_s);
    // The search runs on Return. It keeps the tour filter and starts at page 1 again.
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 4);
    QCOMPARE(f.lists().last().query,
             (Query{{u"q"_s, u"Hạ Long"_s}, {u"page"_s, u"1"_s}, {u"tour_id"_s, u"4"_s}}));
    // The tours came back once: the form data is not asked for again.
    QCOMPARE(f.count("GET", kRouteForm), 1);
}

// An answer without tours does not count as loaded: the next list load asks for the form data once
// more. With tours present, as in listAndQueries(), one request is enough.
void RoutesPageTest::formDataAskedAgainWhileNoTours()
{
    RoutesFixture f;
    f.server.on("GET", kRouteForm, formReply(false));
    f.server.on("GET", kRoutes, tourPageReply(json::array{legRow(1, "Hà Nội", "Hạ Long")}, 45));
    f.open();
    f.loaded(1);
    QCOMPARE(f.count("GET", kRouteForm), 1);
    f.pressShown(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.count("GET", kRouteForm), 2);
}

// The filter and the form share a list of tours but not the choice: a new route must start with no
// tour, even while the list is narrowed to one.
void RoutesPageTest::newRouteBodyDoesNotTakeFilterTour()
{
    RoutesFixture f;
    f.server.on("GET", kRouteForm, formReply());
    f.server.on("GET", kRoutes, tourPageReply({}, 0));
    f.server.on("POST", kRoutes, Reply::ok(json::object{{"id", 8}}));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    // The tour filter is filled once the form's lookups have answered.
    QTRY_VERIFY(f.shown<QComboBox>(u"routesTour"_s) &&
                f.shown<QComboBox>(u"routesTour"_s)->findText(u"Vịnh Hạ Long 2N1Đ"_s) >= 0);
    chooseText(f.shown<QComboBox>(u"routesTour"_s), u"routesTour"_s, u"Vịnh Hạ Long 2N1Đ"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    f.pressShown(u"addRouteButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(f.count("GET", kRouteForm), 2); // asked again at every opening
    QCOMPARE(form->windowTitle(), u"Thêm tuyến đường"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"route_tour_id"_s)->currentText(), u"-- Chọn --"_s);
    f.press(u"routeFormSave"_s, form);
    QTRY_COMPARE(f.count("POST", kRoutes), 1);
    // What was not filled in has a fixed form: unchosen ids are 0, the price is 0.0, empty notes
    // are null and the status is active.
    QCOMPARE(f.bodyOf("POST", kRoutes),
             uR"({"tour_id":0,"from_location_id":0,"to_location_id":0,"price_modifier":0.0,)"
             uR"("notes":null,"status":"active"})"_s);
    QTRY_VERIFY(!f.form());
    // The three loads are the opening, the filter and the save.
    QTRY_COMPARE(f.lists().size(), 3);
}

// `record` is what the server has stored, `body` what an unchanged save must send back.
void RoutesPageTest::editShowsStoredChoices_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("tourShown");
    QTest::addColumn<QString>("body");
    // The price goes back as 250000 without a decimal point, whereas a missing one becomes 0.0.
    // Notes of two spaces are kept as they are; only missing ones turn into null.
    QTest::newRow("ids as numbers")
        << QByteArray(R"({"tour_id":3,"from_location_id":10,"to_location_id":11,)"
                      R"("price_modifier":250000,"notes":"  ","status":"inactive"})")
        << u"Vịnh Hạ Long 2N1Đ"_s
        << uR"({"tour_id":3,"from_location_id":10,"to_location_id":11,"price_modifier":250000,)"
           uR"("notes":"  ","status":"inactive"})"_s;
    // Text ids must select the same entries as numbers do and are sent as numbers.
    QTest::newRow("ids as text")
        << QByteArray(R"({"tour_id":"3","from_location_id":"10","to_location_id":"11"})")
        << u"Vịnh Hạ Long 2N1Đ"_s
        << uR"({"tour_id":3,"from_location_id":10,"to_location_id":11,"price_modifier":0.0,)"
           uR"("notes":null,"status":"active"})"_s;
    // A tour the form's list no longer holds stays chosen, so an unchanged save keeps it.
    QTest::newRow("tour no longer listed")
        << QByteArray(R"({"tour_id":9,"from_location_id":10,"to_location_id":11})") << u"#9"_s
        << uR"({"tour_id":9,"from_location_id":10,"to_location_id":11,"price_modifier":0.0,)"
           uR"("notes":null,"status":"active"})"_s;
}

// Opens a stored route and saves it untouched. The list row and the record differ on purpose: the
// surcharge is 1500.6 in the row but 250000 in the first record, so the body proves that the form
// is filled from the record.
void RoutesPageTest::editShowsStoredChoices()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, tourShown);
    QFETCH(QString, body);
    RoutesFixture f;
    f.server.on("GET", kRouteForm, formReply());
    f.server.on("GET", kRoutes, tourPageReply(json::array{legRow(6, "Hà Nội", "Hạ Long")}, 1));
    f.server.on("GET", kRoutes + u"/6"_s, Reply::ok(*parseJson(record)));
    f.server.on("PUT", kRoutes + u"/6"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.pressShown(u"editRouteButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Sửa tuyến đường"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"route_tour_id"_s)->currentText(), tourShown);
    QCOMPARE(form->findChild<QComboBox *>(u"route_from_location_id"_s)->currentText(), u"Hà Nội"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"route_to_location_id"_s)->currentText(), u"Hạ Long"_s);
    f.press(u"routeFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", kRoutes + u"/6"_s), 1);
    QCOMPARE(f.bodyOf("PUT", kRoutes + u"/6"_s), body);
    QTRY_VERIFY(!f.form());
}

// Fills two fields, has the save refused and checks that both the message and the input remain in
// the dialog.
void RoutesPageTest::refusedSaveStaysOpen()
{
    RoutesFixture f;
    f.server.on("GET", kRouteForm, formReply());
    f.server.on("GET", kRoutes, tourPageReply({}, 0));
    f.server.on("POST", kRoutes, Reply::fail(u"Tour không hợp lệ"_s));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    f.pressShown(u"addRouteButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    // Typed with dots between the thousands, which must be read as 1500000 and not as 1.5. The
    // text itself stays as typed after the refusal.
    f.type(form, u"route_price_modifier"_s, u"1.500.000"_s);
    form->findChild<QPlainTextEdit *>(u"route_notes"_s)->setPlainText(u"Xe limousine"_s);
    f.press(u"routeFormSave"_s, form);
    QTRY_COMPARE(f.label(u"routeFormMessage"_s, form), u"Tour không hợp lệ"_s);
    QVERIFY(f.form());
    QCOMPARE(form->findChild<QLineEdit *>(u"route_price_modifier"_s)->text(), u"1.500.000"_s);
    const json::value sent = *f.server.requestsTo("POST", kRoutes).first().json;
    QCOMPARE(asDouble(member(sent, "price_modifier")), 1500000.0);
    QCOMPARE(asStr(member(sent, "notes")), u"Xe limousine"_s);
    QCOMPARE(f.lists().size(), 1);
    // The message belongs to the form, so the page behind it must not show an error too.
    QVERIFY(!f.shown<QLabel>(u"errorText"_s));
}

// The form path gets two answers in order: the page's opening takes the good one, and pressing
// edit runs into the failure.
void RoutesPageTest::failedFormDataOpensNothing()
{
    RoutesFixture f;
    f.server.on("GET", kRouteForm, formReply());
    f.server.on("GET", kRoutes, tourPageReply(json::array{legRow(6, "Hà Nội", "Hạ Long")}, 1));
    f.server.on("GET", kRouteForm, Reply::fail(u"Hết phiên"_s, 500));
    f.open();
    f.loaded(1);
    f.pressShown(u"editRouteButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Hết phiên"_s);
    QVERIFY(!f.form());
    // The form data is asked for first, so after its failure the record is not requested at all.
    QCOMPARE(f.count("GET", kRoutes + u"/6"_s), 0);
}

// A route has no name of its own here, so the question identifies it by both ends. The refusal
// then appears on the page and the list is not reloaded.
void RoutesPageTest::deleteNamesBothEnds()
{
    RoutesFixture f;
    f.server.on("GET", kRouteForm, formReply());
    f.server.on("GET", kRoutes, tourPageReply(json::array{legRow(6, "Đà Nẵng", "Hội An")}, 1));
    f.server.on("DELETE", kRoutes + u"/6"_s, Reply::fail(u"Tuyến đang dùng"_s));
    f.open();
    f.loaded(1);
    f.pressShown(u"deleteRouteButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa tuyến \"Đà Nẵng\" → \"Hội An\"?"_s);
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_COMPARE(f.label(u"errorText"_s), u"Tuyến đang dùng"_s);
    QCOMPARE(f.lists().size(), 1);
}

// Searching stays available without the right; only the buttons that change something go.
void RoutesPageTest::withoutRightReadOnly()
{
    RoutesFixture f;
    f.server.on("GET", kRouteForm, formReply());
    f.server.on("GET", kRoutes, tourPageReply(json::array{legRow(6, "Đà Nẵng", "Hội An")}, 1));
    f.open(QStringList{});
    // With a row on screen, a missing edit or delete button cannot be put down to an empty list.
    f.loaded(1);
    QVERIFY(f.shown<QLineEdit>(u"routesSearch"_s));
    // The name is passed as the failure message, because the loop would otherwise not tell which
    // button was found.
    for (const QString &name : {u"addRouteButton"_s, u"editRouteButton"_s, u"deleteRouteButton"_s})
        QVERIFY2(!f.shown<QAbstractButton>(name), qPrintable(name));
}

QTEST_MAIN(RoutesPageTest)
#include "routes_page_test.moc"
