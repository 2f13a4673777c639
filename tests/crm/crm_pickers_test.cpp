/*
 * Drives the CRM picker dialogs as a user would, against a test server, and checks what they show,
 * send and return. A picker test sets the server's answers first, starts the picker's coroutine
 * through CrmWindow, waits for the dialog, then types, presses keys or clicks. The result lands in
 * `out->value`, which has two layers: it is empty while the picker is open, and once set it holds
 * a Picked that is itself empty if the dialog closed without a choice. The last test covers the
 * labels of the record types and opens no dialog.
 */
#include "crm_test_fixture.h"

#include "core/frames/form_guards.h"
#include "modules/crm/crm_pickers.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;
using namespace std::chrono_literals;

namespace {

const QString kPick = u"/api/v1/crm/companies/pick"_s;
using Picked = std::optional<json::object>;

// Keeps the order given, which the tests rely on when they take a row by its position.
json::array pickerRows(std::initializer_list<std::pair<int, const char *>> rows)
{
    json::array out;
    for (const auto &[id, name] : rows)
        out.push_back(json::object{{"id", id}, {"name", name}});
    return out;
}

Reply pickAnswer(json::array items)
{
    return Reply::ok(json::object{{"items", std::move(items)}});
}

QStringList rowNames(QDialog *d)
{
    QStringList names;
    for (QPushButton *b : CrmWindow::shown<QPushButton>(d, u"pickerRow"_s))
        names << b->text();
    return names;
}

// Turns the whole pick into text, so that one comparison covers the keys, their order, the type of
// the id and any extra member. No pick reads as `null`.
QString pickedText(const Picked &p)
{
    return p ? QString::fromUtf8(jsonText(*p)) : u"null"_s;
}

} // namespace

// Each picker slot builds its own CrmWindow, so request counts start at zero and include the
// search that opening the dialog sends.
class CrmPickersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openingSearchesOnce();
    void burstOfTypingSendsOneTrimmedSearch();
    void keysChooseFromTheField_data();
    void keysChooseFromTheField();
    void createRow_data();
    void createRow();
    void creatingClosesWithTheNewCompany();
    void failedCreateStaysOpen();
    void createWithoutAnAnswerCloses();
    void olderAnswerNeverReplacesNewer_data();
    void olderAnswerNeverReplacesNewer();
    void failedSearchShowsItsMessage();
    void relatedPicker_data();
    void relatedPicker();
    void relTypeLabels_data();
    void relTypeLabels();
};

void CrmPickersTest::openingSearchesOnce()
{
    CrmWindow w;
    // Set before the picker starts, because opening it already sends a search.
    w.server.on("GET", kPick, pickAnswer(pickerRows({{1, "Biển Xanh"}, {2, "Sao Việt"}})));
    auto out = w.start(showCompanyPicker(&w.window, w.repo));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    QCOMPARE(d->windowTitle(), u"Chọn công ty"_s);
    QTRY_COMPARE(rowNames(d), (QStringList{u"Biển Xanh"_s, u"Sao Việt"_s}));
    QCOMPARE(w.server.requests().size(), 1);
    QVERIFY(!w.server.last().hasQuery);
    QVERIFY(CrmWindow::shown(d, u"pickerCreate"_s).isEmpty());

    // Index 1 is the second row, so the pick must have id 2; a picker that returned the first row
    // whatever was clicked would fail here.
    pressButton(CrmWindow::shown(d, u"pickerRow"_s).at(1), u"pickerRow"_s);
    QTRY_VERIFY(out->value);
    QCOMPARE(pickedText(*out->value), uR"({"id":2,"name":"Sao Việt"})"_s);
}

void CrmPickersTest::burstOfTypingSendsOneTrimmedSearch()
{
    CrmWindow w;
    w.server.on("GET", kPick, pickAnswer(pickerRows({{1, "Biển Xanh"}})));
    auto out = w.start(showCompanyPicker(&w.window, w.repo));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    // Lets the opening search finish before typing, so that the count of 2 below means one opening
    // search and one typed one.
    QTRY_COMPARE(rowNames(d).size(), 1);
    auto *field = d->findChild<QLineEdit *>(u"pickerSearch"_s);
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, u" Sao "_s);
    QTRY_COMPARE(w.server.requests().size(), 2);
    // The wait above ends as soon as the second request is there and could not see a third. This
    // pause gives one time to show, so it has to outlast the picker's own delay after typing.
    letTimePass(400ms);
    QCOMPARE(w.server.requests().size(), 2);
    QCOMPARE(w.server.last().queryValue(u"q"_s), u"Sao"_s);

    QTest::keyClick(d, Qt::Key_Escape);
    QTRY_VERIFY(out->value);
    QVERIFY(!*out->value);
}

void CrmPickersTest::keysChooseFromTheField_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("picked");
    QTest::newRow("Return: the first") << QList<int>{Qt::Key_Return} << u"Biển Xanh"_s;
    // The first Down only enters the list at `Biển Xanh`; the second moves on to `Sao Việt`.
    QTest::newRow("Down, Down, Return")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << u"Sao Việt"_s;
    QTest::newRow("Down, Up, back in the field, Return")
        << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Return} << u"Biển Xanh"_s;
}

// From the search field Down goes into the results and Return chooses the highlighted one (the
// first from the field); Tab runs from the field through the results to "Hủy".
void CrmPickersTest::keysChooseFromTheField()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, picked);
    installFormGuards();
    CrmWindow w;
    w.server.on("GET", kPick, pickAnswer(pickerRows({{1, "Biển Xanh"}, {2, "Sao Việt"}})));
    auto out = w.start(showCompanyPicker(&w.window, w.repo));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    QTRY_COMPARE(rowNames(d).size(), 2);
    auto *field = d->findChild<QLineEdit *>(u"pickerSearch"_s);
    QTRY_VERIFY(field->hasFocus());
    // Walks the Tab order with two rows: the first Tab reaches row 1, the second row 2, the third
    // the cancel button. The number of presses thus depends on the two companies answered above.
    // Both rows share one object name, so the first check shows that a row has the focus, not
    // which one.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"pickerRow"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"pickerCancel"_s);
    // The walk ended on the cancel button, but the keys under test have to start from the field.
    field->setFocus(Qt::TabFocusReason);
    // Each key goes to the widget that has the focus at that moment, since Down and Up move it
    // between the field and the rows.
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTRY_VERIFY(out->value);
    QVERIFY(*out->value);
    QCOMPARE(asStr(member(**out->value, "name")), picked);
}

void CrmPickersTest::createRow_data()
{
    QTest::addColumn<bool>("canCreate");
    QTest::addColumn<QString>("typed");
    // Name of the one company the server returns, to the opening search and the typed one alike;
    // empty stands for an empty list.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");

    QTest::newRow("new name") << true << u"Hải Vân"_s << u"Biển Xanh"_s << true;
    QTest::newRow("new name, empty list") << true << u"Hải Vân"_s << QString() << true;
    // Existing names are compared without regard to case, also for Vietnamese letters such as `Ể`,
    // so a company already listed is not offered for creating.
    QTest::newRow("same name in another case") << true << u"biển xanh"_s << u"BIỂN XANH"_s << false;
    // Blanks trim to no name, so there is nothing to create; the changed text still sends a second
    // search, which the test waits for.
    QTest::newRow("blanks only") << true << u"   "_s << u"Biển Xanh"_s << false;
    QTest::newRow("creating not allowed") << false << u"Hải Vân"_s << QString() << false;
}

void CrmPickersTest::createRow()
{
    QFETCH(bool, canCreate);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    CrmWindow w;
    json::array items;
    if (!answer.isEmpty())
        items.push_back(json::object{{"id", 1}, {"name", toJson(answer)}});
    w.server.on("GET", kPick, pickAnswer(items));
    auto out = w.start(showCompanyPicker(&w.window, w.repo, canCreate));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    // The opening search must be out before the text is set; otherwise the two could merge and the
    // count below might never reach 2.
    QTRY_COMPARE(w.server.requests().size(), 1);
    auto *field = d->findChild<QLineEdit *>(u"pickerSearch"_s);
    field->setText(typed);
    QTRY_COMPARE(w.server.requests().size(), 2);
    // No rows is also how the list stands before the answer: an empty answer is seen by its
    // message.
    QTRY_COMPARE(rowNames(d).size(), qsizetype(answer.isEmpty() ? 0 : 1));
    if (answer.isEmpty()) {
        // `value(0)` gives a null pointer for an empty list, so the lambda can be polled before
        // the label appears.
        const auto empty = [d] {
            QLabel *label = CrmWindow::shown<QLabel>(d, u"pickerEmpty"_s).value(0);
            return label ? label->text() : QString();
        };
        QTRY_COMPARE(empty(), u"Không có công ty nào khớp."_s);
    }
    QTRY_COMPARE(CrmWindow::shown<QPushButton>(d, u"pickerCreate"_s).size(), shown ? 1 : 0);
    const QList<QPushButton *> create = CrmWindow::shown<QPushButton>(d, u"pickerCreate"_s);
    // The button shows the name without its outer blanks. `at(0)` relies on the count checked
    // above, as a failed QTRY_COMPARE leaves the slot.
    if (shown)
        QCOMPARE(create.at(0)->text(), u"Tạo công ty mới \"%1\""_s.arg(typed.trimmed()));
}

void CrmPickersTest::creatingClosesWithTheNewCompany()
{
    CrmWindow w;
    w.server.on("GET", kPick, pickAnswer({}));
    // The answer carries a `status` that must not reach the caller: the pick is just the id 46 and
    // the name.
    w.server.on("POST", u"/api/v1/crm/companies"_s,
                Reply::ok(json::object{{"id", 46}, {"name", "Hải Vân"}, {"status", 1}}));
    auto out = w.start(showCompanyPicker(&w.window, w.repo, true));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    d->findChild<QLineEdit *>(u"pickerSearch"_s)->setText(u" Hải Vân "_s);
    QTRY_COMPARE(w.server.requestsTo("GET", kPick).size(), 2);
    QTRY_COMPARE(CrmWindow::shown(d, u"pickerCreate"_s).size(), 1);
    pressButton(CrmWindow::shown(d, u"pickerCreate"_s).at(0), u"pickerCreate"_s);
    QTRY_VERIFY(out->value);
    QCOMPARE(pickedText(*out->value), uR"({"id":46,"name":"Hải Vân"})"_s);
    QCOMPARE(w.server.requestsTo("POST", u"/api/v1/crm/companies"_s).at(0).bodyText(),
             uR"({"name":"Hải Vân"})"_s);
    // Still the opening search and the typed one: the pick comes from the answer to the POST, with
    // no further search for the new company.
    QCOMPARE(w.server.requestsTo("GET", kPick).size(), 2);
}

// A refusal with a message is a known outcome, so the picker stays open with its text and rows and
// the user can try again. createWithoutAnAnswerCloses covers the opposite case, where the outcome
// is unknown.
void CrmPickersTest::failedCreateStaysOpen()
{
    CrmWindow w;
    w.server.on("GET", kPick, pickAnswer(pickerRows({{1, "Biển Xanh"}})));
    w.server.on("POST", u"/api/v1/crm/companies"_s, Reply::fail(u"Tên đã tồn tại"_s));
    auto out = w.start(showCompanyPicker(&w.window, w.repo, true));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    d->findChild<QLineEdit *>(u"pickerSearch"_s)->setText(u"Hải Vân"_s);
    QTRY_COMPARE(CrmWindow::shown(d, u"pickerCreate"_s).size(), 1);
    pressButton(CrmWindow::shown(d, u"pickerCreate"_s).at(0), u"pickerCreate"_s);
    QTRY_COMPARE(noticeText(), u"Tên đã tồn tại"_s);
    QVERIFY(noticeIsError());
    // The notice may show before the button can be pressed again, hence the wait. `value(0)` is
    // null while no create button is shown, so that is tested before isEnabled.
    QTRY_VERIFY(CrmWindow::shown(d, u"pickerCreate"_s).value(0) &&
                CrmWindow::shown(d, u"pickerCreate"_s).value(0)->isEnabled());
    QVERIFY(d->isVisible());
    QVERIFY(!out->value);
    QCOMPARE(d->findChild<QLineEdit *>(u"pickerSearch"_s)->text(), u"Hải Vân"_s);
    QCOMPARE(rowNames(d), QStringList{u"Biển Xanh"_s});
}

// The server may have made the company: the picker says so and closes without a pick, so the
// same create cannot go twice; opened again, its search shows what the server holds.
void CrmPickersTest::createWithoutAnAnswerCloses()
{
    CrmWindow w;
    w.server.on("GET", kPick, pickAnswer(pickerRows({{1, "Biển Xanh"}})));
    w.server.on("GET", kPick, pickAnswer(pickerRows({{1, "Biển Xanh"}})));
    // The request arrives and is recorded, but the connection ends with no answer, so the client
    // cannot tell whether the company was made.
    w.server.on("POST", u"/api/v1/crm/companies"_s, Reply::ok(json::object{}).dropBeforeAnswer());
    auto out = w.start(showCompanyPicker(&w.window, w.repo, true));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    // Closing may delete the dialog; the QPointer then turns null, where a plain pointer would
    // dangle in the visibility check below.
    QPointer<QDialog> d = w.dialog(u"recordPicker"_s);
    d->findChild<QLineEdit *>(u"pickerSearch"_s)->setText(u"Hải Vân"_s);
    QTRY_COMPARE(w.server.requestsTo("GET", kPick).size(), 2);
    QTRY_COMPARE(CrmWindow::shown(d, u"pickerCreate"_s).size(), 1);
    pressButton(CrmWindow::shown(d, u"pickerCreate"_s).at(0), u"pickerCreate"_s);
    QTRY_VERIFY(out->value.has_value()); // the wait ended without a pick
    QVERIFY(!*out->value);
    QVERIFY(d.isNull() || !d->isVisible());
    QVERIFY(noticeText().contains(u"có thể đã được lưu"_s));
    QCOMPARE(w.server.requestsTo("POST", u"/api/v1/crm/companies"_s).size(), 1);
}

void CrmPickersTest::olderAnswerNeverReplacesNewer_data()
{
    QTest::addColumn<bool>("olderFails");
    QTest::newRow("older answer") << false;
    QTest::newRow("older failure") << true;
}

// Makes the answers arrive in the reverse order of the searches: the opening one is held, the
// typed one is answered at once and shows `Mới`, then the old answer is released. Whether the
// picker cancels the old request or ignores its answer, neither its row nor its error may appear.
void CrmPickersTest::olderAnswerNeverReplacesNewer()
{
    QFETCH(bool, olderFails);
    CrmWindow w;
    // The opening search answers late, after the typed one.
    w.server.setFallback([olderFails](const RecordedRequest &r) -> std::optional<Reply> {
        // An empty `q` marks the opening search. `held()` applies to whichever reply the condition
        // picks, so a late success and a late failure take the same path.
        if (r.queryValue(u"q"_s).isEmpty())
            return (olderFails ? Reply::fail(u"Máy chủ bận"_s, 500)
                               : pickAnswer(pickerRows({{1, "Cũ"}})))
                .held();
        return pickAnswer(pickerRows({{2, "Mới"}}));
    });
    auto out = w.start(showCompanyPicker(&w.window, w.repo));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    // Without this wait the text could be set before the opening search reached the server, and
    // there would be no older answer to test.
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    d->findChild<QLineEdit *>(u"pickerSearch"_s)->setText(u"M"_s);
    QTRY_COMPARE(rowNames(d), QStringList{u"Mới"_s});
    w.server.release();
    // The old results would look unchanged just after the release as well, so the checks wait
    // until the client has no answer outstanding.
    QTRY_VERIFY(noAnswerOut(w.api));
    QCOMPARE(rowNames(d), QStringList{u"Mới"_s});
    QVERIFY(CrmWindow::shown<QLabel>(d, u"pickerError"_s).isEmpty());
}

void CrmPickersTest::failedSearchShowsItsMessage()
{
    CrmWindow w;
    // Fails for `x` alone; the opening search and the later `Biển` get a row, which lets one
    // picker go from an error back to results.
    w.server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        if (r.queryValue(u"q"_s) == u"x")
            return Reply::fail(u"Máy chủ bận"_s, 500);
        return pickAnswer(pickerRows({{1, "Biển Xanh"}}));
    });
    auto out = w.start(showCompanyPicker(&w.window, w.repo, true));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    auto *field = d->findChild<QLineEdit *>(u"pickerSearch"_s);
    field->setText(u"x"_s);
    QTRY_COMPARE(CrmWindow::shown<QLabel>(d, u"pickerError"_s).size(), 1);
    QCOMPARE(CrmWindow::shown<QLabel>(d, u"pickerError"_s).at(0)->text(), u"Máy chủ bận"_s);
    // Creating is allowed in this picker but not offered now: after a failed search it is unknown
    // whether a company `x` exists.
    QVERIFY(CrmWindow::shown(d, u"pickerCreate"_s).isEmpty());
    // Typing again retries, and the results replace the error.
    field->setText(u"Biển"_s);
    QTRY_COMPARE(rowNames(d), QStringList{u"Biển Xanh"_s});
    QVERIFY(CrmWindow::shown<QLabel>(d, u"pickerError"_s).isEmpty());
}

void CrmPickersTest::relatedPicker_data()
{
    QTest::addColumn<QString>("relType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("picked");

    // An id sent as text becomes a number: `"3"` is picked as 3.
    QTest::newRow("company") << u"company"_s << u"Chọn công ty"_s << kPick
                             << QByteArray(R"({"items":[{"id":"3","name":"Sao Việt"}]})")
                             << uR"({"id":3,"name":"Sao Việt"})"_s;
    // A missing name becomes an empty text, so the pick still has both members.
    QTest::newRow("contact") << u"contact"_s << u"Chọn liên hệ"_s << u"/api/v1/crm/contacts/pick"_s
                             << QByteArray(R"({"items":[{"id":101}]})")
                             << uR"({"id":101,"name":""})"_s;
    QTest::newRow("deal") << u"deal"_s << u"Chọn lead"_s << u"/api/v1/crm/pipeline/leads"_s
                          << QByteArray(R"({"items":[{"id":201,"name":"Đoàn Hàn"}],"total":1})")
                          << uR"({"id":201,"name":"Đoàn Hàn"})"_s;
    // An unknown type such as `project` falls back to the lead search, title included. The numeric
    // name 7 is picked as the text `"7"`.
    QTest::newRow("unknown type") << u"project"_s << u"Chọn lead"_s
                                  << u"/api/v1/crm/pipeline/leads"_s
                                  << QByteArray(R"({"items":[{"id":202,"name":7}]})")
                                  << uR"({"id":202,"name":"7"})"_s;
}

void CrmPickersTest::relatedPicker()
{
    QFETCH(QString, relType);
    QFETCH(QString, title);
    QFETCH(QString, path);
    QFETCH(QByteArray, answer);
    QFETCH(QString, picked);
    CrmWindow w;
    // Only the expected path is given an answer, so a search sent elsewhere gets no row and the
    // wait for one below fails.
    w.server.on("GET", path, Reply::ok(*parseJson(answer)));
    auto out = w.start(pickRelated(&w.window, w.repo, relType));
    QTRY_VERIFY(w.dialog(u"recordPicker"_s));
    QDialog *d = w.dialog(u"recordPicker"_s);
    QCOMPARE(d->windowTitle(), title);
    QTRY_COMPARE(CrmWindow::shown(d, u"pickerRow"_s).size(), 1);
    QCOMPARE(w.server.requests().size(), 1);
    // The lead search asks for page 1 without filters; the pick searches send nothing.
    const QList<QPair<QString, QString>> query = w.server.last().query;
    if (path.endsWith(u"leads"))
        QCOMPARE(query, (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}}));
    else
        QVERIFY(query.isEmpty());
    QVERIFY(CrmWindow::shown(d, u"pickerCreate"_s).isEmpty());
    pressButton(CrmWindow::shown(d, u"pickerRow"_s).at(0), u"pickerRow"_s);
    QTRY_VERIFY(out->value);
    QCOMPARE(pickedText(*out->value), picked);
}

void CrmPickersTest::relTypeLabels_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::newRow("company") << u"company"_s << u"Công ty"_s;
    QTest::newRow("contact") << u"contact"_s << u"Liên hệ"_s;
    QTest::newRow("lead") << u"lead"_s << u"Lead"_s;
    // A deal has a label of its own, although its picker is titled `Chọn lead` and searches the
    // leads.
    QTest::newRow("deal") << u"deal"_s << u"Thương vụ"_s;
    QTest::newRow("other type unchanged") << u"project"_s << u"project"_s;
}

void CrmPickersTest::relTypeLabels()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QCOMPARE(relTypeLabel(type), label);
}

// Widgets need a QApplication, hence this macro and not the guiless one; the focus checks also
// need a platform where the window can become active.
QTEST_MAIN(CrmPickersTest)
#include "crm_pickers_test.moc"
