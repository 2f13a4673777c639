/*
 * Drives the CRM activities list page against a scripted server and checks the queries it sends,
 * the text of its cells and when it loads the list again. Each case builds its own
 * ActivitiesFixture, whose page asks for the list without being told to, so the replies are
 * scripted right after construction and before the first wait. A visible table is the sign that an
 * answer has been drawn. The number of recorded list requests then shows whether an action caused
 * a reload.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/activities/activities_page.h"
#include "modules/crm/crm_detail_parts.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kActivities = u"/api/v1/crm/activities"_s;
// The right that brings the add and toggle buttons; the fixture grants it unless a case passes
// other rights.
const QStringList kManage{u"crm.activities.manage"_s};
using Query = QList<QPair<QString, QString>>;

// The sample row the cases start from: a pending call linked to contact 31. The flag is a JSON
// value rather than a bool, so a case can send it as a number, text, true or null.
json::object activityRow(qint64 id, json::value completed = 0, const char *type = "call")
{
    return {{"id", id},
            {"type", type},
            {"subject", "Gọi xác nhận đoàn"},
            {"description", ""},
            {"rel_type", "contact"},
            {"rel_id", 31},
            {"rel_name", "Phạm Thu Hà"},
            {"date", "2025-03-07T14:05:00Z"},
            {"staff_name", "Nguyễn Thị Lan"},
            {"completed", std::move(completed)}};
}

struct ActivitiesFixture : CrmWindow {
    // Adding the page to the layout installed on the window makes the window its parent, so the
    // window deletes it and the raw pointer here owns nothing.
    explicit ActivitiesFixture(QStringList rights = kManage)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new ActivitiesPage(ModuleContext({}, std::move(rights)), u"admin/crm/activities"_s,
                                  repo);
        layout->addWidget(page);
    }
    // Null until the table is visible, which is why the cases wait on it before reading cells.
    WebTable *table() const { return visibleTable(page, u"activitiesTable"_s); }
    QString label(const QString &name) const { return visibleTexts(page, name).value(0); }
    // The index counts visible buttons of the same name, and null means there is no such button;
    // the case without the manage right relies on that.
    QAbstractButton *button(const QString &name, int index = 0) const
    {
        return shown(page, name).value(index);
    }
    void press(const QString &name, int index = 0) const { pressButton(button(name, index), name); }
    void choose(const QString &box, const QString &entry) const
    {
        chooseText(page->findChild<QComboBox *>(box), box, entry);
    }
    // Every list request recorded so far, so its size serves as a reload counter and last() gives
    // the newest query.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kActivities); }

    ActivitiesPage *page = nullptr;
};

} // namespace

class ActivitiesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void emptyPage();
    void filtersRestartFromPageOneKeepingTheTerm();
    void completedState_data();
    void completedState();
    void cells_data();
    void cells();
    void withoutManageNoActions();
    void failedToggleKeepsTheRow();
    void newActivityReloads();
    void olderAnswerIsDropped();
};

// With a total of 0 the pager still reads page 1 of 1, its range is 0–0, and neither direction can
// be pressed.
void ActivitiesPageTest::emptyPage()
{
    ActivitiesFixture f;
    f.server.on("GET", kActivities, pageReply(json::array{}, 0));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 0);
    QCOMPARE(f.label(u"webTableEmpty"_s), u"Chưa có hoạt động nào"_s);
    QCOMPARE(f.label(u"pagerRange"_s), u"Hiển thị 0–0 / 0"_s);
    QCOMPARE(f.label(u"pagerPage"_s), u"Trang 1 / 1"_s);
    QVERIFY(!f.button(u"prevPageButton"_s)->isEnabled());
    QVERIFY(!f.button(u"nextPageButton"_s)->isEnabled());
}

void ActivitiesPageTest::filtersRestartFromPageOneKeepingTheTerm()
{
    ActivitiesFixture f;
    // Every list request gets this same answer, which reports page 3 whatever page was asked for.
    // That is why the previous button is enabled even after a search, and why pressing it asks for
    // page 3 - 1 = 2.
    f.server.on("GET", kActivities, pageReply(json::array{activityRow(1)}, 60, 3));
    QTRY_VERIFY(f.table());
    auto *search = f.page->findChild<QLineEdit *>(u"activitySearch"_s);
    search->setText(u" báo giá "_s);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 2);
    // The count above only shows that the request was sent; the button becomes usable once its
    // answer has been drawn.
    QTRY_VERIFY(f.button(u"prevPageButton"_s) && f.button(u"prevPageButton"_s)->isEnabled());
    f.press(u"prevPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    // The queries are lists of pairs, so the order of the parameters is checked as well as their
    // values. The spaces around the typed term are gone.
    QCOMPARE(f.lists().last().query, (Query{{u"page"_s, u"2"_s}, {u"q"_s, u"báo giá"_s}}));

    f.choose(u"statusFilter"_s, u"Hoàn tất"_s);
    QTRY_COMPARE(f.lists().size(), 4);
    // Choosing a filter goes back to page 1, although the last answer reported page 3, and keeps
    // the search term.
    QCOMPARE(f.lists().last().query,
             (Query{{u"page"_s, u"1"_s}, {u"status"_s, u"done"_s}, {u"q"_s, u"báo giá"_s}}));
    // Two filters are changed with no wait between them, so each sends its own load: 4 + 2 = 6.
    f.choose(u"typeFilter"_s, u"Cuộc họp"_s);
    f.choose(u"relationFilter"_s, u"Lead"_s);
    QTRY_COMPARE(f.lists().size(), 6);
    // The two loads go out together and may reach the server in either order.
    const Query both{{u"page"_s, u"1"_s},
                     {u"type"_s, u"meeting"_s},
                     {u"status"_s, u"done"_s},
                     {u"rel_type"_s, u"lead"_s},
                     {u"q"_s, u"báo giá"_s}};
    // Only the load sent by the second choice carries both filters, so one match among the fifth
    // and sixth requests is enough.
    QVERIFY(f.lists().at(4).query == both || f.lists().at(5).query == both);
    // The entry for all types removes the type parameter from the query instead of sending it
    // empty.
    f.choose(u"typeFilter"_s, u"Mọi loại"_s);
    QTRY_COMPARE(f.lists().size(), 7);
    QCOMPARE(f.lists().last().query, (Query{{u"page"_s, u"1"_s},
                                            {u"status"_s, u"done"_s},
                                            {u"rel_type"_s, u"lead"_s},
                                            {u"q"_s, u"báo giá"_s}}));
}

// The flag is given as raw JSON text so that 1, "1", 1.0 and true stay different kinds of value
// until the page reads them.
void ActivitiesPageTest::completedState_data()
{
    QTest::addColumn<QByteArray>("completed");
    QTest::addColumn<bool>("done");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("text 1") << QByteArray(R"("1")") << true;
    QTest::newRow("1.0") << QByteArray("1.0") << true;
    // The form saves the flag as true: it reads back as done.
    QTest::newRow("true as the form saves it") << QByteArray("true") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("false") << QByteArray("false") << false;
    // The key is still in the row here, with null as its value.
    QTest::newRow("missing") << QByteArray("null") << false;
    QTest::newRow("other text") << QByteArray(R"("yes")") << false;
}

void ActivitiesPageTest::completedState()
{
    QFETCH(QByteArray, completed);
    QFETCH(bool, done);
    ActivitiesFixture f;
    f.server.on("GET", kActivities,
                pageReply(json::array{activityRow(8, *parseJson(completed))}, 1));
    // A done row can only be reopened and a pending one only completed, so the flag decides the
    // path: "1" leads to /8/reopen, "0" to /8/complete. Only that path is scripted.
    const QString action = kActivities + (done ? u"/8/reopen"_s : u"/8/complete"_s);
    f.server.on("POST", action, Reply::ok(json::object{{"id", 8}}));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 5), done ? u"Hoàn tất"_s : u"Đang chờ"_s);
    auto *toggle = qobject_cast<QToolButton *>(f.button(u"toggleActivityButton"_s));
    QCOMPARE(toggle->toolTip(), done ? u"Mở lại"_s : u"Đánh dấu hoàn tất"_s);
    pressButton(toggle, u"toggleActivityButton"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", action).size(), 1);
    // A successful toggle loads the list a second time, and it does so without showing a notice.
    QTRY_COMPARE(f.lists().size(), 2);
    QVERIFY(noticeText().isEmpty());
}

void ActivitiesPageTest::cells_data()
{
    QTest::addColumn<QByteArray>("changes"); // merged into the sample row
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // With an empty name the cell falls back to the id, so 15 is shown as #15 after the label of
    // the record type.
    QTest::newRow("related name missing")
        << QByteArray(R"({"rel_type":"company","rel_name":"","rel_id":15})") << 2
        << u"Công ty: #15"_s;
    QTest::newRow("related name") << QByteArray("{}") << 2 << u"Liên hệ: Phạm Thu Hà"_s;
    // The first 16 characters of 2025-03-07T14:05:00Z remain, with the T kept; the shorter date in
    // the next row is shown whole.
    QTest::newRow("ISO date cut to the minute") << QByteArray("{}") << 3 << u"2025-03-07T14:05"_s;
    QTest::newRow("date of ten characters")
        << QByteArray(R"({"date":"2025-03-07"})") << 3 << u"2025-03-07"_s;
    QTest::newRow("no staff") << QByteArray(R"({"staff_name":""})") << 4 << u"-"_s;
}

void ActivitiesPageTest::cells()
{
    QFETCH(QByteArray, changes);
    QFETCH(int, column);
    QFETCH(QString, text);
    json::object row = activityRow(3);
    const json::value merged = parseJson(changes).value_or(json::object());
    // Overwrites only the keys named in the changes; "{}" leaves the sample row as it is.
    for (const auto &change : merged.as_object())
        row[change.key()] = change.value();
    ActivitiesFixture f;
    f.server.on("GET", kActivities, pageReply(json::array{row}, 1));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, column), text);
}

void ActivitiesPageTest::withoutManageNoActions()
{
    ActivitiesFixture f(QStringList{});
    // "fax" is not a known type: both rows must get the same glyph and label, so an unlisted type
    // is shown like "other".
    f.server.on("GET", kActivities,
                pageReply(json::array{activityRow(1, 0, "other"), activityRow(2, 1, "fax")}, 2));
    QTRY_VERIFY(f.table());
    QVERIFY(!f.button(u"addActivityButton"_s));
    QVERIFY(!f.button(u"toggleActivityButton"_s));
    for (int row = 0; row < 2; ++row) {
        // Column 6 holds the row actions, and without the right it has no widget at all, not just
        // a disabled one.
        QVERIFY(!f.table()->cellWidget(row, 6));
        QWidget *type = f.table()->cellWidget(row, 0);
        QCOMPARE(type->property("glyph").toUInt(), uint(CrmGlyph::ellipsis));
        // The type cell may contain several labels; it is enough that one of them has the expected
        // text.
        bool labelled = false;
        for (QLabel *l : type->findChildren<QLabel *>())
            labelled = labelled || l->text() == u"Khác";
        QVERIFY(labelled);
    }
}

// The sample row is pending, so the press asks to complete it and the server refuses with 403. The
// page shows the server's message, sends no second list request and leaves the state cell as it
// was.
void ActivitiesPageTest::failedToggleKeepsTheRow()
{
    ActivitiesFixture f;
    f.server.on("GET", kActivities, pageReply(json::array{activityRow(8)}, 1));
    f.server.on("POST", kActivities + u"/8/complete"_s, Reply::fail(u"Không có quyền"_s, 403));
    QTRY_VERIFY(f.table());
    f.press(u"toggleActivityButton"_s);
    QTRY_COMPARE(noticeText(), u"Không có quyền"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(f.lists().size(), 1);
    QCOMPARE(f.table()->cellText(0, 5), u"Đang chờ"_s);
    // The button has to become usable again after the refusal, so the user can retry.
    QTRY_VERIFY(f.button(u"toggleActivityButton"_s)->isEnabled());
}

// Goes the whole way from the add button through the form and the record picker to the reload. The
// list answer is empty both times, so the reload is proved by the request count and not by a new
// row.
void ActivitiesPageTest::newActivityReloads()
{
    ActivitiesFixture f;
    f.server.on("GET", kActivities, pageReply(json::array{}, 0));
    f.server.on("GET", u"/api/v1/crm/companies/pick"_s,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", 12}, {"name", "ACME"}}}}}));
    f.server.on("POST", kActivities, Reply::ok(json::object{{"id", 99}}));
    QTRY_VERIFY(f.table());
    f.press(u"addActivityButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"activityForm"_s)));
    form->findChild<QLineEdit *>(u"activitySubject"_s)->setText(u"Ghi chú"_s);
    pressButton(CrmWindow::shown(form, u"activityRel_company"_s).at(0), u"activityRel_company"_s);
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    QTRY_VERIFY(!CrmWindow::shown(picker, u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown(picker, u"pickerRow"_s).at(0), u"pickerRow"_s);
    // The remove button on the chip shows that the picked record has reached the form; a save
    // pressed before that would have no record to send.
    QTRY_VERIFY(!CrmWindow::shown(form, u"crmChipRemove"_s).isEmpty());
    pressButton(form->findChild<QAbstractButton *>(u"activityFormSave"_s), u"save"_s);
    QTRY_COMPARE(noticeText(), u"Đã ghi hoạt động."_s);
    QVERIFY(!noticeIsError());
    QTRY_COMPARE(f.lists().size(), 2);
}

void ActivitiesPageTest::olderAnswerIsDropped()
{
    ActivitiesFixture f;
    json::object older = activityRow(1);
    older["subject"] = "Cũ";
    // The two replies are used in turn: the first list request gets the held one, the next gets
    // the newer row.
    f.server.on("GET", kActivities, pageReply(json::array{older}, 1).held());
    f.server.on("GET", kActivities, pageReply(json::array{activityRow(2)}, 1));
    // The first request must have taken the held reply before the filter sends another, or the two
    // answers could be swapped.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.choose(u"typeFilter"_s, u"Gọi điện"_s);
    QTRY_VERIFY(f.table());
    // The older answer comes last.
    f.server.release();
    // Waits until the client has no answer outstanding, so the checks below run after the late one
    // has arrived and not before it.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.table()->rowCount(), 1);
    // Both answers hold exactly one row, so the row count cannot tell them apart; the subject can.
    bool newer = false;
    for (QLabel *l : f.table()->findChildren<QLabel *>())
        newer = newer || l->text() == u"Gọi xác nhận đoàn";
    QVERIFY(newer);
}

QTEST_MAIN(ActivitiesPageTest)
#include "activities_page_test.moc"
