/*
 * Drives LocationsPage through its named widgets against a scripted server and checks both the
 * requests it sends and the texts it draws. Each test registers answers by method and path before
 * opening the page; answers for the same path are used in the order registered, and the last one
 * keeps serving later requests. After an action a test waits with the QTRY macros, because
 * requests, dialogs and redraws arrive through the event loop. A changed filter or search shows in
 * the recorded list queries, and a finished write shows as one more list load.
 */
#include "tour_list_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/places/locations_page.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

const QString kLocations = u"/api/v1/tour/locations"_s;
const QStringList kLocationRights{u"tour.locations.manage"_s};
using Query = QList<QPair<QString, QString>>;

// The name doubles as the city, and every row is in Asia and active, so tests can expect fixed
// labels in those columns.
json::object placeRow(qint64 id, const char *name, const char *country = "Việt Nam")
{
    return {{"id", id},           {"name", name},        {"city", name},
            {"country", country}, {"continent", "asia"}, {"status", "active"}};
}

// Nests the rows under "data" with the pager beside them. The total need not match the rows: one
// row with total 60 and 20 per page gives three pages. The parent options (ids 1 and 2) and the
// country counts are the same in each answer; the third count has no country on purpose.
Reply placesReply(json::array rows, qint64 total, qint64 perPage = 20)
{
    return Reply::ok(json::object{
        {"data",
         json::object{
             {"items", std::move(rows)},
             {"pager", json::object{{"total", total}, {"perPage", perPage}}},
             {"parent_options", json::array{json::object{{"id", 1}, {"name", "Hà Nội"}},
                                            json::object{{"id", 2}, {"name", "Đà Nẵng"}}}},
             {"country_counts", json::array{json::object{{"country", "Việt Nam"}, {"cnt", 34}},
                                            json::object{{"country", "Nhật Bản"}, {"cnt", 3}},
                                            json::object{{"cnt", 2}}}}}}});
}

// Binds the general list fixture to this page: its route, the right it needs, the names of its
// table and form, and the path whose GET requests count as list loads.
struct LocationsFixture : TourListFixture<LocationsPage> {
    LocationsFixture()
        : TourListFixture(TourListNames{u"admin/tour/locations"_s, kLocationRights,
                                        u"locationsTable"_s, u"locationForm"_s, kLocations})
    {
    }
    // Gives null while no such box is on screen, so callers wait for it before using it.
    QComboBox *box(const QString &name) const { return shown<QComboBox>(name); }
    // Widgets of a redraw show once the event loop ran.
    void pressShown(const QString &name) const
    {
        // The button is looked up again on each try, since a redraw may replace it; a pointer
        // taken earlier could be stale. If it never becomes enabled, the function ends here
        // without pressing.
        QTRY_VERIFY(shown<QAbstractButton>(name) && shown<QAbstractButton>(name)->isEnabled());
        press(name);
    }
};

} // namespace

// Each test builds its own LocationsFixture, so registered answers and request counts do not carry
// over from one test to the next.
class LocationsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void continentLabels();
    // Qt Test runs answerShapes once for each row this function adds.
    void answerShapes_data();
    void answerShapes();
    void filtersAndSearchGoToPageOne();
    void olderAnswerIsDropped();
    void withoutRightReadOnly();
    void newLocationBody();
    void editOffersOtherParentsAndReadsCoordinates();
    void refusedSaveStaysOpenFailedReloadShowsOnPage();
    void deleteAsksWithName();
    void seedAsksAndReportsCounts_data();
    void seedAsksAndReportsCounts();
};

void LocationsPageTest::continentLabels()
{
    QCOMPARE(LocationsPage::_continents().size(), 6);
    // Pins the order of the list as well as its size.
    QCOMPARE(LocationsPage::_continents().at(2).first, u"north_america"_s);
    QCOMPARE(LocationsPage::_continentLabel(u"oceania"_s), u"Châu Đại Dương"_s);
    // An unknown code and an empty one both read as a dash, so neither a raw code nor a blank cell
    // is drawn.
    QCOMPARE(LocationsPage::_continentLabel(u"mars"_s), u"—"_s);
    QCOMPARE(LocationsPage::_continentLabel({}), u"—"_s);
}

void LocationsPageTest::answerShapes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("pagerText"); // empty: no pager
    // 45 places at 20 a page need 2.25 pages, rounded up to 3.
    QTest::newRow("under data with its pager")
        << QByteArray(R"({"data":{"items":[{"id":1,"name":"Huế"}],)"
                      R"("pager":{"total":45,"perPage":20}}})")
        << 1 << u"1 / 3"_s;
    // A perPage outside "pager" does not count: 21 places at 20 a page make 2 pages, while a size
    // of 50 would make one page and no pager.
    QTest::newRow("top level, size 20 by default")
        << QByteArray(R"({"items":[{"id":1,"name":"Huế"}],"total":21,"perPage":50})") << 1
        << u"1 / 2"_s;
    // The boundary case: 20 places fill one page exactly, so no second page and no pager may
    // appear.
    QTest::newRow("total within one page")
        << QByteArray(R"({"items":[{"id":1},{"id":2}],"total":20})") << 2 << QString();
    // An answer without items or total counts as an empty list, not as an error.
    QTest::newRow("nothing") << QByteArray(R"({})") << 0 << QString();
}

void LocationsPageTest::answerShapes()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, rows);
    QFETCH(QString, pagerText);
    LocationsFixture f;
    // The parsed value is dereferenced unchecked, so each data row must hold valid JSON.
    f.server.on("GET", kLocations, Reply::ok(*parseJson(answer)));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    // Filters that are not set stay out of the query altogether instead of being sent empty.
    QCOMPARE(f.lists().first().query, (Query{{u"page"_s, u"1"_s}}));
    f.loaded(rows);
    if (rows == 0)
        QCOMPARE(f.list()->cellText(0, 0), QString()); // the empty text is painted, no rows
    // The rows were awaited above, so a missing pager here means the page left it out, not that
    // the answer is still on its way.
    if (pagerText.isEmpty()) {
        QVERIFY(!f.shown<QWidget>(u"pagerText"_s));
        return;
    }
    QTRY_COMPARE(f.label(u"pagerText"_s), pagerText);
    QVERIFY(!f.shown<QAbstractButton>(u"pagerBack"_s)->isEnabled());
}

void LocationsPageTest::filtersAndSearchGoToPageOne()
{
    LocationsFixture f;
    // This one answer serves all seven loads, so the rows cannot tell one load from another; the
    // recorded queries do.
    f.server.on("GET", kLocations, placesReply(json::array{placeRow(1, "Hà Nội")}, 60));
    f.open();
    f.loaded(1);
    QTRY_VERIFY(f.box(u"locationsCountry"_s));
    // Index 0 is taken by another entry, so the three counts land at 1 to 3. The nameless one is
    // drawn with its count alone.
    QCOMPARE(f.box(u"locationsCountry"_s)->itemText(1), u"Việt Nam (34)"_s);
    QCOMPARE(f.box(u"locationsCountry"_s)->itemText(3), u" (2)"_s);
    f.pressShown(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    // Waiting for the new page number before pressing again makes the second press start from page
    // 2.
    QTRY_COMPARE(f.label(u"pagerText"_s), u"2 / 3"_s);
    f.pressShown(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().query, (Query{{u"page"_s, u"3"_s}}));
    QTRY_COMPARE(f.label(u"pagerText"_s), u"3 / 3"_s);
    // 60 places at 20 a page end at page 3, so there is nothing further to go to.
    QVERIFY(!f.shown<QAbstractButton>(u"pagerForward"_s)->isEnabled());

    // The filter changes while page 3 is open. Keeping that page could ask for one the shorter
    // result does not have, so the query must return to page 1. It also carries the code "europe",
    // not the label picked.
    chooseText(f.box(u"locationsContinent"_s), u"locationsContinent"_s, u"Châu Âu"_s);
    QTRY_COMPARE(f.lists().size(), 4);
    QCOMPARE(f.lists().last().query, (Query{{u"continent"_s, u"europe"_s}, {u"page"_s, u"1"_s}}));
    QTRY_VERIFY(f.box(u"locationsCountry"_s));
    chooseText(f.box(u"locationsCountry"_s), u"locationsCountry"_s, u"Nhật Bản (3)"_s);
    QTRY_COMPARE(f.lists().size(), 5);
    // Queries are compared as ordered lists, so the order of the parameters is checked too. The
    // count in the label, "(3)", must not reach the server, and the continent chosen before stays.
    QCOMPARE(
        f.lists().last().query,
        (Query{{u"continent"_s, u"europe"_s}, {u"country"_s, u"Nhật Bản"_s}, {u"page"_s, u"1"_s}}));
    // The entry without a country filters nothing by country.
    QTRY_VERIFY(f.box(u"locationsCountry"_s));
    chooseText(f.box(u"locationsCountry"_s), u"locationsCountry"_s, u" (2)"_s);
    QTRY_COMPARE(f.lists().size(), 6);
    QCOMPARE(f.lists().last().query, (Query{{u"continent"_s, u"europe"_s}, {u"page"_s, u"1"_s}}));

    QLineEdit *search = f.shown<QLineEdit>(u"locationsSearch"_s);
    // The ampersand must reach the server as part of the text; sent unescaped it would cut the
    // value off and start another parameter.
    search->setText(u"Hạ Long & Cát Bà"_s);
    QCOMPARE(f.lists().size(), 6); // typing alone loads nothing
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 7);
    // The search joins the filters already set rather than replacing them, and again starts at
    // page 1.
    QCOMPARE(f.lists().last().query, (Query{{u"q"_s, u"Hạ Long & Cát Bà"_s},
                                            {u"continent"_s, u"europe"_s},
                                            {u"page"_s, u"1"_s}}));
}

// The three answers are used up in order: the first load, the Asia filter, whose answer is held
// back, and the Africa filter, whose answer overtakes it.
void LocationsPageTest::olderAnswerIsDropped()
{
    LocationsFixture f;
    Reply slow = placesReply(json::array{placeRow(1, "Cũ")}, 1);
    f.server.on("GET", kLocations, placesReply(json::array{placeRow(1, "Đầu")}, 1));
    f.server.on("GET", kLocations, slow.held());
    f.server.on("GET", kLocations, placesReply(json::array{placeRow(2, "Mới")}, 1));
    f.open();
    f.loaded(1);
    QTRY_VERIFY(f.box(u"locationsContinent"_s));
    chooseText(f.box(u"locationsContinent"_s), u"locationsContinent"_s, u"Châu Á"_s);
    // The held answer must be taken by the Asia request before another filter is chosen; otherwise
    // the Africa request could take it and the order would be lost.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.box(u"locationsContinent"_s));
    chooseText(f.box(u"locationsContinent"_s), u"locationsContinent"_s, u"Châu Phi"_s);
    QTRY_VERIFY(f.list() && f.list()->cellText(0, 0) == u"Mới"_s);
    // The older answer comes last.
    f.server.release();
    // Without this wait the last check could pass just because the old answer had not arrived yet.
    QTRY_VERIFY(noAnswerOut(f.api));
    QTRY_VERIFY(f.list());
    QCOMPARE(f.list()->cellText(0, 0), u"Mới"_s);
}

// Without the right the list still loads, and only the controls that change something are absent.
void LocationsPageTest::withoutRightReadOnly()
{
    LocationsFixture f;
    f.server.on("GET", kLocations, placesReply(json::array{placeRow(1, "Hà Nội")}, 1));
    f.open(QStringList{});
    f.loaded(1);
    // Edit and delete belong to a row, so one row is loaded first; with an empty table their
    // absence would prove nothing.
    for (const QString &name : {u"addLocationButton"_s, u"seedPopularButton"_s, u"seedVnButton"_s,
                                u"editLocationButton"_s, u"deleteLocationButton"_s})
        QVERIFY2(!f.shown<QAbstractButton>(name), qPrintable(name));
    QVERIFY(f.shown<QLineEdit>(u"locationsSearch"_s));
    // The codes "asia" and "active" from the row are drawn as labels, not as they came.
    QCOMPARE(f.list()->cellText(0, 3), u"Châu Á"_s);
    QCOMPARE(f.list()->cellText(0, 4), u"Hoạt động"_s);
}

// Saves the form untouched to pin what blank fields send.
void LocationsPageTest::newLocationBody()
{
    LocationsFixture f;
    f.server.on("GET", kLocations, placesReply({}, 0));
    f.server.on("POST", kLocations, Reply::ok(json::object{{"id", 9}}));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    QTRY_VERIFY(f.list());
    f.press(u"addLocationButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Thêm địa điểm"_s);
    // Both options are offered to a new place.
    QCOMPARE(form->findChild<QComboBox *>(u"location_parent_id"_s)->count(), 3);
    f.press(u"locationFormSave"_s, form);
    QTRY_COMPARE(f.count("POST", kLocations), 1);
    // Compared as text, so key order counts. A blank name stays an empty string, the other blank
    // fields become null, and the status starts as "active".
    QCOMPARE(f.bodyOf("POST", kLocations),
             uR"({"name":"","city":null,"country":null,"continent":null,"region":null,)"
             uR"("parent_id":null,"latitude":null,"longitude":null,"status":"active"})"_s);
    QTRY_VERIFY(!f.form());
    // A successful save loads the list again: the first load plus this one make two.
    QTRY_COMPARE(f.lists().size(), 2);
}

// Changes two fields of a stored place and checks that the others go back as they came.
void LocationsPageTest::editOffersOtherParentsAndReadsCoordinates()
{
    json::object stored = placeRow(2, "Đà Nẵng");
    stored["region"] = "Miền Trung";
    stored["parent_id"] = 1;
    stored["latitude"] = 16.0544;
    stored["longitude"] = 108.2022;
    stored["status"] = "archived"; // a status the form does not list
    LocationsFixture f;
    // The list row and the single place come from the same record, so the form shows the same
    // values whichever of them it reads.
    f.server.on("GET", kLocations, placesReply(json::array{stored}, 1));
    f.server.on("GET", kLocations + u"/2"_s, Reply::ok(stored));
    f.server.on("PUT", kLocations + u"/2"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"editLocationButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Sửa địa điểm"_s);
    auto *parents = form->findChild<QComboBox *>(u"location_parent_id"_s);
    QCOMPARE(parents->count(), 2); // "-- Chọn --" and Hà Nội, not the place itself
    QCOMPARE(parents->currentText(), u"Hà Nội"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"location_continent"_s)->currentText(), u"Châu Á"_s);
    // An unlisted status is shown by its raw code and must survive the save; falling back to a
    // listed one would change the place unasked.
    QCOMPARE(form->findChild<QComboBox *>(u"location_status"_s)->currentText(), u"archived"_s);
    // Text that is no number is sent as null, while the untouched latitude keeps its stored
    // number.
    f.type(form, u"location_longitude"_s, u"kinh độ?"_s);
    // A cleared city is sent as null, as in a new place.
    f.type(form, u"location_city"_s, QString());
    f.press(u"locationFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", kLocations + u"/2"_s), 1);
    QCOMPARE(f.bodyOf("PUT", kLocations + u"/2"_s),
             uR"({"name":"Đà Nẵng","city":null,"country":"Việt Nam","continent":"asia",)"
             uR"("region":"Miền Trung","parent_id":1,"latitude":16.0544,"longitude":null,)"
             uR"("status":"archived"})"_s);
    QTRY_VERIFY(!f.form());
}

void LocationsPageTest::refusedSaveStaysOpenFailedReloadShowsOnPage()
{
    LocationsFixture f;
    f.server.on("GET", kLocations, placesReply({}, 0));
    f.server.on("POST", kLocations, Reply::fail(u"Tên đã tồn tại"_s));
    f.server.on("POST", kLocations, Reply::ok());
    // The second GET answer, so it meets the reload after the save and not the opening load.
    f.server.on("GET", kLocations, Reply::fail(u"Máy chủ bận"_s, 503));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    QTRY_VERIFY(f.list());
    f.press(u"addLocationButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    f.type(form, u"location_name"_s, u"Sa Pa"_s);
    f.press(u"locationFormSave"_s, form);
    // A refusal shows inside the form, keeps the typed name and starts no reload, so the user can
    // correct it and save again.
    QTRY_COMPARE(f.label(u"locationFormMessage"_s, form), u"Tên đã tồn tại"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"location_name"_s)->text(), u"Sa Pa"_s);
    QCOMPARE(f.lists().size(), 1);
    QVERIFY(!f.shown<QLabel>(u"errorText"_s));
    // Saved: the form closes even though the reload then fails, and the page says so.
    f.press(u"locationFormSave"_s, form);
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.label(u"errorText"_s), u"Máy chủ bận"_s);
    QCOMPARE(f.count("POST", kLocations), 2);
}

// Goes through the question twice, first leaving it with Escape and then confirming it.
void LocationsPageTest::deleteAsksWithName()
{
    LocationsFixture f;
    f.server.on("GET", kLocations, placesReply(json::array{placeRow(5, "Huế")}, 1));
    f.server.on("DELETE", kLocations + u"/5"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"deleteLocationButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *ask = f.dialog(u"confirmDialog"_s);
    QCOMPARE(ask->windowTitle(), u"Xác nhận xóa"_s);
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(), u"Xóa địa điểm \"Huế\"?"_s);
    QTest::keyClick(ask, Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    // The button has to be back and enabled before it is pressed again; a press on a disabled
    // button does nothing.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteLocationButton"_s) &&
                f.shown<QAbstractButton>(u"deleteLocationButton"_s)->isEnabled());
    QCOMPARE(f.count("DELETE", kLocations + u"/5"_s), 0);
    f.press(u"deleteLocationButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_COMPARE(f.count("DELETE", kLocations + u"/5"_s), 1);
    // The deleted row disappears by way of a fresh load of the list.
    QTRY_COMPARE(f.lists().size(), 2);
}

void LocationsPageTest::seedAsksAndReportsCounts_data()
{
    QTest::addColumn<bool>("popular");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("result");
    // The counts are read from under "data" here and from the top level in the next row.
    QTest::newRow("provinces, both counts under data")
        << false << QByteArray(R"({"data":{"inserted":30,"skipped":4}})")
        << u"Đã thêm 30 địa điểm (4 bỏ qua)."_s;
    // A missing "skipped" is reported as 0 rather than leaving a gap in the sentence.
    QTest::newRow("popular, skipped missing")
        << true << QByteArray(R"({"inserted":12})") << u"Đã thêm 12 địa điểm (0 bỏ qua)."_s;
}

// Both seed buttons share this flow; "popular" picks the button, the path and the wording of the
// question.
void LocationsPageTest::seedAsksAndReportsCounts()
{
    QFETCH(bool, popular);
    QFETCH(QByteArray, answer);
    QFETCH(QString, result);
    const QString path = kLocations + (popular ? u"/seed-popular"_s : u"/seed-vn-provinces"_s);
    LocationsFixture f;
    f.server.on("GET", kLocations, placesReply({}, 0));
    f.server.on("POST", path, Reply::ok(*parseJson(answer)));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    const QString button = popular ? u"seedPopularButton"_s : u"seedVnButton"_s;
    f.press(button);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             popular ? u"Thêm khoảng 50 điểm đến phổ biến? Trùng tên sẽ bị bỏ qua."_s
                     : u"Thêm đủ 34 tỉnh/thành phố Việt Nam? Trùng tên sẽ bị bỏ qua."_s);
    f.press(u"confirmNo"_s, f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(button) && f.shown<QAbstractButton>(button)->isEnabled());
    // Answering no sends nothing. The count is read once the button is usable again, when the
    // dialog has been dealt with.
    QCOMPARE(f.count("POST", path), 0);
    f.press(button);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_COMPARE(f.label(u"seedResultText"_s), result);
    // The request carries an empty JSON object rather than no body.
    QCOMPARE(f.bodyOf("POST", path), u"{}"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.label(u"seedResultText"_s), result); // a later load keeps it
}

// The class with Q_OBJECT is declared in this .cpp file, so its generated moc code has to be
// included after it.
QTEST_MAIN(LocationsPageTest)
#include "locations_page_test.moc"
