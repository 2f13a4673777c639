/*
 * Runs the project list page against a scripted server and checks its filters, pager, cells, row
 * actions and the dialogs and detail page it opens. A test scripts its replies, waits for the
 * first load to show, then acts through widgets found by object name or label. lists() holds the
 * list requests: its size tells whether an action caused a load, and lastQuery() what that load
 * asked for. Because loads run asynchronously, a test waits for the size to grow before it reads
 * the query, and lets pending answers finish where a late one could change the result.
 */
#include "crm_test_fixture.h"
#include "projects_fixture.h"
#include "support/round_trip.h"

#include "modules/crm/projects/project_status.h"
#include "modules/crm/projects/projects_page.h"
#include "modules/crm/records/crm_progress_bar.h"
#include "support/client_wait.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace crmrecords;

namespace {

const QString kProjects = u"/api/v1/crm/projects"_s;
const QStringList kProjectRights{u"crm.projects.create"_s, u"crm.projects.edit"_s,
                                 u"crm.projects.delete"_s};

// Status and progress are taken as JSON values, so that tableCells() can also pass a progress that
// is a string or null.
json::object projectRow(qint64 id, json::value status = "open", json::value progress = 40)
{
    return {{"id", id},
            {"name", "Website đặt phòng — Biển Xanh"},
            {"client_id", 3},
            {"client_name", "Công ty TNHH Du lịch Biển Xanh"},
            {"status", std::move(status)},
            {"progress", std::move(progress)},
            {"start_date", "2026-10-01"},
            {"deadline", "2026-12-31"}};
}

// Ids count up from firstId: projectRows(20, 21) gives 21 to 40, which follows on from
// projectRows(20).
json::array projectRows(qint64 count, qint64 firstId = 1)
{
    json::array rows;
    for (qint64 i = 0; i < count; ++i)
        rows.push_back(projectRow(firstId + i));
    return rows;
}

struct ProjectsWindow : RecordListWindow<ProjectsPage> {
    explicit ProjectsWindow(QStringList rights = kProjectRights)
        : RecordListWindow(kProjects, std::move(rights), u"projects"_s)
    {
    }
};

} // namespace

class ProjectsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filtersGoBackToPageOne();
    void searchTextArrivesTrimmedAndIntact_data();
    void searchTextArrivesTrimmedAndIntact();
    void pager_data();
    void pager();
    void olderAnswerNeverReplacesNewer();
    void failedLoadThenReload();
    void tableCells_data();
    void tableCells();
    void rowActionsFollowRights();
    void addShowsNoticeAndReloads();
    void cancelledFormChangesNothing();
    void editFetchesThenOpensTheForm();
    void failedFetchBeforeEditIsReported();
    void deleteAsksThenReloads();
    void failedDeleteKeepsTheList();
    void detailReloadsOnlyWhenChanged();
};

void ProjectsPageTest::filtersGoBackToPageOne()
{
    ProjectsWindow f;
    // 45 records at 20 a page make three pages, so Next stays enabled on pages 1 and 2. Only two
    // replies are scripted for the ten loads below, so the later steps check the queries sent
    // rather than the rows.
    f.server.on("GET", kProjects, pageReply(projectRows(20), 45, 1));
    f.server.on("GET", kProjects, pageReply(projectRows(20, 21), 45, 2));
    QTRY_VERIFY(f.table());
    // Without a search or a status the query holds the page alone; unset filters are left out, not
    // sent empty. The outer parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}}));

    QTRY_VERIFY(f.button(u"nextPageButton"_s) && f.button(u"nextPageButton"_s)->isEnabled());
    f.press(u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"2"_s}}));
    QTRY_COMPARE(f.label(u"pagerPage"_s), u"Trang 2 / 3"_s);

    // A reload keeps the page; typing alone sends nothing.
    f.press(u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"2"_s}}));
    f.search()->setText(u"Biển"_s);
    // The size is already 3, so a compare at once would pass even if a request were on its way;
    // roundTrip() comes first to bring such a request out.
    roundTrip(f);
    QCOMPARE(f.lists().size(), 3);

    // A chip goes back to page 1 and keeps the applied search (none yet).
    pressButton(f.chip(u"Hoàn tất"_s), u"chip"_s);
    QTRY_COMPARE(f.lists().size(), 4);
    // The box still shows "Biển", but the query has no q: the text counts only once Enter or the
    // search icon applies it.
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}, {u"status"_s, u"completed"_s}}));
    QTRY_VERIFY(f.chip(u"Hoàn tất"_s)->isChecked());
    QVERIFY(!f.chip(u"Tất cả"_s)->isChecked());

    // The search by Enter keeps the chip; the selected chip again reloads page 1.
    QTRY_VERIFY(f.button(u"nextPageButton"_s) && f.button(u"nextPageButton"_s)->isEnabled());
    f.press(u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 5);
    QTest::keyClick(f.search(), Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 6);
    QCOMPARE(f.lastQuery(),
             (Query{{u"page"_s, u"1"_s}, {u"q"_s, u"Biển"_s}, {u"status"_s, u"completed"_s}}));
    QTRY_VERIFY(f.button(u"nextPageButton"_s) && f.button(u"nextPageButton"_s)->isEnabled());
    f.press(u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 7);
    // Pressing the checked chip neither does nothing nor unchecks it, as a plain checkable button
    // would: it loads page 1 with the same status.
    pressButton(f.chip(u"Hoàn tất"_s), u"chip"_s);
    QTRY_COMPARE(f.lists().size(), 8);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"1"_s);
    QVERIFY(f.chip(u"Hoàn tất"_s)->isChecked());

    // The search icon too; "Tất cả" drops the status.
    f.search()->setText(u"  "_s);
    f.search()->actions().first()->trigger();
    QTRY_COMPARE(f.lists().size(), 9);
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}, {u"status"_s, u"completed"_s}}));
    pressButton(f.chip(u"Tất cả"_s), u"chip"_s);
    QTRY_COMPARE(f.lists().size(), 10);
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}}));
}

void ProjectsPageTest::searchTextArrivesTrimmedAndIntact_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("trimmed") << u"  Biển Xanh "_s << u"Biển Xanh"_s;
    // An ampersand separates query items, a hash starts the fragment and a plus is often decoded
    // as a blank, so these texts arrive whole only if they are percent-encoded in the URL.
    QTest::newRow("ampersand") << u"A & B"_s << u"A & B"_s;
    QTest::newRow("plus and equals") << u"1+1=2 #x"_s << u"1+1=2 #x"_s;
}

void ProjectsPageTest::searchTextArrivesTrimmedAndIntact()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    ProjectsWindow f;
    f.server.on("GET", kProjects, pageReply(projectRows(1), 1));
    QTRY_VERIFY(f.table());
    f.search()->setText(typed);
    QTest::keyClick(f.search(), Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lastQuery(), (Query{{u"page"_s, u"1"_s}, {u"q"_s, sent}}));
}

// The rows give the reply's own page and page size, then the texts and button states the pager
// must derive from them. The literals need the LL suffix, because the columns are qint64 and Qt
// Test checks the type of the value streamed in.
void ProjectsPageTest::pager_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    // An empty list still counts as one page, so it reads 1 / 1 and not 1 / 0, with both buttons
    // off.
    QTest::newRow("empty") << 0LL << 0LL << 1LL << 20LL << u"Hiển thị 0–0 / 0"_s << u"Trang 1 / 1"_s
                           << false << false;
    QTest::newRow("first of 45") << 20LL << 45LL << 1LL << 20LL << u"Hiển thị 1–20 / 45"_s
                                 << u"Trang 1 / 3"_s << false << true;
    // The range starts at (3 - 1) * 20 + 1 = 41 and ends at the total, 45, instead of 60. The page
    // count is 45 / 20 rounded up, 3.
    QTest::newRow("last of 45") << 5LL << 45LL << 3LL << 20LL << u"Hiển thị 41–45 / 45"_s
                                << u"Trang 3 / 3"_s << true << false;
    // A page size of 0 cannot be divided by, so 20 stands in for it: page 2 covers (2 - 1) * 20 +
    // 1 = 21 to 40. The negative size in the next row is treated the same way.
    QTest::newRow("per page 0 counts as 20")
        << 20LL << 45LL << 2LL << 0LL << u"Hiển thị 21–40 / 45"_s << u"Trang 2 / 3"_s << true
        << true;
    QTest::newRow("per page below 0") << 20LL << 45LL << 1LL << -5LL << u"Hiển thị 1–20 / 45"_s
                                      << u"Trang 1 / 3"_s << false << true;
}

void ProjectsPageTest::pager()
{
    QFETCH(qint64, rows);
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    QFETCH(QString, range);
    QFETCH(QString, pageText);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    ProjectsWindow f;
    f.server.on("GET", kProjects, pageReply(projectRows(rows), total, page, perPage));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), int(rows));
    QCOMPARE(f.label(u"pagerRange"_s), range);
    QCOMPARE(f.label(u"pagerPage"_s), pageText);
    QCOMPARE(f.button(u"prevPageButton"_s)->isEnabled(), prev);
    QCOMPARE(f.button(u"nextPageButton"_s)->isEnabled(), next);
    // The first request asks for page 1, but in the rows where Previous is enabled the reply names
    // page 3 or 2; the step must then ask for 2 or 1.
    if (prev) {
        // Steps go from the answer's page.
        f.press(u"prevPageButton"_s);
        QTRY_COMPARE(f.lists().size(), 2);
        QCOMPARE(f.lists().last().queryValue(u"page"_s), QString::number(page - 1));
    }
}

void ProjectsPageTest::olderAnswerNeverReplacesNewer()
{
    ProjectsWindow f;
    // The first search answers late, the second at once.
    json::array late{projectRow(7)};
    late[0].as_object()["name"] = "Cũ";
    json::array fresh{projectRow(8)};
    fresh[0].as_object()["name"] = "Mới";
    // The replies are scripted in the order of the requests: the first load, the search for "a",
    // whose answer is held back, and the search for "b".
    f.server.on("GET", kProjects, pageReply(projectRows(1), 1));
    f.server.on("GET", kProjects, pageReply(late, 1).held());
    f.server.on("GET", kProjects, pageReply(fresh, 1));
    QTRY_VERIFY(f.table());
    f.search()->setText(u"a"_s);
    QTest::keyClick(f.search(), Qt::Key_Return);
    // The held answer must belong to "a", so wait until the server has it before sending the
    // second search.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.search()->setText(u"b"_s);
    QTest::keyClick(f.search(), Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 3);
    QTRY_COMPARE(f.labelAt(0, 0), u"Mới"_s);
    f.server.release();
    // Once released, the late answer needs time to arrive. Comparing while it is still out would
    // pass without testing anything.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.labelAt(0, 0), u"Mới"_s);
}

void ProjectsPageTest::failedLoadThenReload()
{
    ProjectsWindow f;
    f.server.on("GET", kProjects, Reply::fail(u"Không có quyền"_s, 403));
    f.server.on("GET", kProjects, pageReply(projectRows(2), 2));
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không có quyền"_s);
    // The search and the chips stay to try again with; no table shows.
    QVERIFY(!f.table());
    QVERIFY(f.search()->isVisible());
    QVERIFY(f.chip(u"Tất cả"_s));
    f.press(u"reloadButton"_s);
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 2);
    QVERIFY(f.search()->isVisible());
    QVERIFY(f.chip(u"Tất cả"_s));
    QVERIFY(f.label(u"errorText"_s).isEmpty());
}

// Status and progress are JSON text that the test parses, which lets a row hold a number, a string
// or null. Each entry must be valid JSON, since the parse result is dereferenced directly.
void ProjectsPageTest::tableCells_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("progress");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<double>("share");
    QTest::newRow("open") << QByteArray(R"("open")") << QByteArray("40") << u"Đang mở"_s << u"40%"_s
                          << 0.4;
    // The fraction is cut off, not rounded: 55.9 shows as 55%, and the bar takes 0.55 from that
    // whole number rather than 0.559.
    QTest::newRow("in progress") << QByteArray(R"("in_progress")") << QByteArray("55.9")
                                 << u"Đang thực hiện"_s << u"55%"_s << 0.55;
    QTest::newRow("completed") << QByteArray(R"("completed")") << QByteArray(R"("100")")
                               << u"Hoàn tất"_s << u"100%"_s << 1.0;
    // The text keeps the value as sent, while the bar's share is held between 0 and 1: 130 gives
    // "130%" and 1.0, and -5 in the next row gives "-5%" and 0.0.
    QTest::newRow("on hold over 100")
        << QByteArray(R"("on_hold")") << QByteArray("130") << u"Tạm dừng"_s << u"130%"_s << 1.0;
    QTest::newRow("cancelled below 0")
        << QByteArray(R"("cancelled")") << QByteArray("-5") << u"Đã hủy"_s << u"-5%"_s << 0.0;
    // A status code without a label shows as it is, and a null progress counts as 0.
    QTest::newRow("unknown code, no progress")
        << QByteArray(R"("archived")") << QByteArray("null") << u"archived"_s << u"0%"_s << 0.0;
}

void ProjectsPageTest::tableCells()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, progress);
    QFETCH(QString, label);
    QFETCH(QString, percent);
    QFETCH(double, share);
    ProjectsWindow f;
    json::object row = projectRow(1, *parseJson(status), *parseJson(progress));
    // Both empty values must show as a dash, in columns 1 and 5. Column 3 holds a label and a bar,
    // so it is read through cell() and not cellText().
    row["client_name"] = "";
    row["deadline"] = "";
    f.server.on("GET", kProjects, pageReply(json::array{row}, 1));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 1), u"-"_s);
    QCOMPARE(f.table()->cellText(0, 2), label);
    QCOMPARE(f.table()->cellText(0, 4), u"2026-10-01"_s);
    QCOMPARE(f.table()->cellText(0, 5), u"-"_s);
    QCOMPARE(f.cell<QLabel>(0, 3, u"projectProgressText"_s)->text(), percent);
    QCOMPARE(f.cell<CrmProgressBar>(0, 3)->share(), share);
    const QString code = asStr(*parseJson(status));
    const QColor expected = code == u"completed"   ? QColor(0x28A745)
                            : code == u"on_hold"   ? QColor(0xFD7E14)
                            : code == u"cancelled" ? QColor(0xDC3545)
                                                   : QColor(0x6C757D);
    QCOMPARE(crmProjectStatusColor(code), expected);
}

void ProjectsPageTest::rowActionsFollowRights()
{
    {
        ProjectsWindow f(QStringList{});
        f.server.on("GET", kProjects, pageReply(projectRows(1), 1));
        QTRY_VERIFY(f.table());
        // The action cell has to be there before the buttons are looked up; otherwise a missing
        // button would prove nothing about the rights.
        QVERIFY(f.cell(0, 6));
        QVERIFY(f.button(u"viewProjectButton"_s));
        QVERIFY(!f.button(u"editProjectButton"_s));
        QVERIFY(!f.button(u"deleteProjectButton"_s));
        QVERIFY(!f.button(u"addProjectButton"_s));
    }
    {
        ProjectsWindow f;
        f.server.on("GET", kProjects, pageReply(projectRows(1), 1));
        QTRY_VERIFY(f.table());
        QVERIFY(f.cell(0, 6));
        QCOMPARE(f.button(u"viewProjectButton"_s)->toolTip(), u"Xem"_s);
        QCOMPARE(f.button(u"editProjectButton"_s)->toolTip(), u"Sửa"_s);
        QCOMPARE(f.button(u"deleteProjectButton"_s)->accessibleName(), u"Xóa"_s);
        QVERIFY(f.button(u"addProjectButton"_s));
    }
}

void ProjectsPageTest::addShowsNoticeAndReloads()
{
    ProjectsWindow f;
    // Going to page 2 first gives the final check its meaning: the reload after adding must ask
    // for page 2 again and not fall back to 1.
    f.server.on("GET", kProjects, pageReply(projectRows(20), 45, 1));
    f.server.on("GET", kProjects, pageReply(projectRows(20), 45, 2));
    QTRY_VERIFY(f.table());
    QTRY_VERIFY(f.button(u"nextPageButton"_s) && f.button(u"nextPageButton"_s)->isEnabled());
    f.press(u"nextPageButton"_s);
    QTRY_COMPARE(f.label(u"pagerPage"_s), u"Trang 2 / 3"_s);
    f.press(u"addProjectButton"_s);
    QTRY_VERIFY(f.dialog(u"projectForm"_s));
    QDialog *form = f.dialog(u"projectForm"_s);
    QCOMPARE(form->windowTitle(), u"Tạo dự án"_s);
    form->findChild<QLineEdit *>(u"projectName"_s)->setText(u"Dự án mới"_s);
    // The client comes from the picker.
    f.server.on("GET", u"/api/v1/crm/contacts/pick"_s,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", 12}, {"name", "Trần Thị Mai"}}}}}));
    f.server.on("POST", kProjects, Reply::ok(json::object{{"id", 99}}));
    auto *client = form->findChild<QLineEdit *>(u"projectClient"_s);
    QTest::mouseClick(client, Qt::LeftButton);
    QTRY_VERIFY(f.dialog(u"recordPicker"_s));
    QTRY_VERIFY(!CrmWindow::shown(f.dialog(u"recordPicker"_s), u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown(f.dialog(u"recordPicker"_s), u"pickerRow"_s).first(),
                u"pickerRow"_s);
    QTRY_COMPARE(client->text(), u"Trần Thị Mai"_s);
    pressButton(form->findChild<QAbstractButton *>(u"projectFormSave"_s), u"projectFormSave"_s);
    // This notice comes from the page: the form itself leaves noticeText() empty after a create,
    // as createSendsTheBodyInOrder() checks.
    QTRY_COMPARE(noticeText(), u"Đã tạo dự án."_s);
    QVERIFY(!noticeIsError());
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s); // the same page
    QVERIFY(!f.dialog(u"projectForm"_s));
}

void ProjectsPageTest::cancelledFormChangesNothing()
{
    ProjectsWindow f;
    f.server.on("GET", kProjects, pageReply(projectRows(1), 1));
    QTRY_VERIFY(f.table());
    for (int way = 0; way < 2; ++way) {
        f.press(u"addProjectButton"_s);
        QTRY_VERIFY(f.dialog(u"projectForm"_s));
        QDialog *form = f.dialog(u"projectForm"_s);
        if (way == 0)
            pressButton(form->findChild<QAbstractButton *>(u"projectFormCancel"_s),
                        u"projectFormCancel"_s);
        else
            QTest::keyClick(form, Qt::Key_Escape);
        QTRY_VERIFY(!f.dialog(u"projectForm"_s));
    }
    // Only the reload pressed now loads the list again.
    f.press(u"reloadButton"_s);
    // The two loads are the first one and the pressed reload. The count is taken again once no
    // answer is out, so a late extra load would show up as a third.
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.lists().size(), 2);
    QVERIFY(noticeText().isEmpty());
}

void ProjectsPageTest::editFetchesThenOpensTheForm()
{
    ProjectsWindow f;
    f.server.on("GET", kProjects, pageReply(projectRows(1, 5), 1));
    // The fetched record differs from the row in name and status and alone has a cost, so the name
    // and "12.0" in the form prove that the fetch filled it.
    json::object fetched = projectRow(5, "on_hold");
    fetched["name"] = "Tên từ máy chủ";
    fetched["project_cost"] = 12;
    f.server.on("GET", kProjects + u"/5"_s,
                Reply::ok(json::object{{"project", fetched}, {"tasks", json::object()}}));
    f.server.on("PATCH", kProjects + u"/5"_s, Reply::ok(json::object{{"project", fetched}}));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 6));
    f.press(u"editProjectButton"_s);
    QTRY_VERIFY(f.dialog(u"projectForm"_s));
    QDialog *form = f.dialog(u"projectForm"_s);
    QCOMPARE(form->windowTitle(), u"Sửa dự án"_s);
    // The fetched detail fills the form.
    QCOMPARE(form->findChild<QLineEdit *>(u"projectName"_s)->text(), u"Tên từ máy chủ"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"projectCost"_s)->text(), u"12.0"_s);
    pressButton(form->findChild<QAbstractButton *>(u"projectFormSave"_s), u"projectFormSave"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.server.requestsTo("PATCH", kProjects + u"/5"_s).size(), 1);
    QVERIFY(noticeText().isEmpty()); // no notice after an edit
}

void ProjectsPageTest::failedFetchBeforeEditIsReported()
{
    ProjectsWindow f;
    f.server.on("GET", kProjects, pageReply(projectRows(1, 5), 1));
    f.server.on("GET", kProjects + u"/5"_s, Reply::fail(u"Dự án không tồn tại"_s, 404));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 6));
    f.press(u"editProjectButton"_s);
    // A failed fetch ends the edit: the server's message shows as an error, no form opens and the
    // list is not loaded again.
    QTRY_COMPARE(noticeText(), u"Dự án không tồn tại"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"projectForm"_s));
    QCOMPARE(f.lists().size(), 1);
}

void ProjectsPageTest::deleteAsksThenReloads()
{
    ProjectsWindow f;
    f.server.on("GET", kProjects, pageReply(projectRows(1, 9), 1));
    f.server.on("DELETE", kProjects + u"/9"_s, Reply::ok(nullptr));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 6));
    // No: nothing is sent.
    f.press(u"deleteProjectButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.answer(false);
    // The declined dialog has to be gone first, or the next lookup could find it instead of the
    // new one.
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.server.requestsTo("DELETE", kProjects + u"/9"_s).size(), 0);

    f.press(u"deleteProjectButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    // The question names the project and warns that its tasks and costs are detached from it, not
    // deleted with it.
    QVERIFY(visibleTexts(f.dialog(u"confirmDialog"_s), QString())
                .contains(u"Xóa dự án \"Website đặt phòng — Biển Xanh\"? Công việc và chi phí "
                          u"liên quan sẽ được tách khỏi dự án."_s));
    f.answer(true);
    QTRY_COMPARE(noticeText(), u"Đã xóa dự án."_s);
    QTRY_COMPARE(f.lists().size(), 2);
}

void ProjectsPageTest::failedDeleteKeepsTheList()
{
    ProjectsWindow f;
    f.server.on("GET", kProjects, pageReply(projectRows(1, 9), 1));
    // A refused delete shows the server's reason and leaves the row in the table; with no reload,
    // the list count stays at 1.
    f.server.on("DELETE", kProjects + u"/9"_s, Reply::fail(u"Dự án đang có hóa đơn"_s));
    QTRY_VERIFY(f.table());
    QVERIFY(f.cell(0, 6));
    f.press(u"deleteProjectButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.answer(true);
    QTRY_COMPARE(noticeText(), u"Dự án đang có hóa đơn"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(f.lists().size(), 1);
    QCOMPARE(f.table()->rowCount(), 1);
}

void ProjectsPageTest::detailReloadsOnlyWhenChanged()
{
    ProjectsWindow f(QStringList{u"crm.projects.delete"_s});
    f.server.on("GET", kProjects, pageReply(projectRows(1, 4), 1));
    f.server.on("GET", kProjects + u"/4"_s, Reply::ok(json::object{{"project", projectRow(4)}}));
    f.server.on("DELETE", kProjects + u"/4"_s, Reply::ok(nullptr));
    QTRY_VERIFY(f.table());

    // Opened by a row click and left unchanged: no reload.
    tapTableRow(f.table(), 0);
    QTRY_VERIFY(f.stack->currentPage()->objectName() == u"projectDetailPage"_s);
    QTRY_VERIFY(f.stack->currentPage()->findChild<QAbstractButton *>(u"deleteButton"_s));
    QTest::keyClick(f.stack->currentPage(), Qt::Key_Escape);
    QTRY_COMPARE(f.stack->currentPage(), static_cast<QWidget *>(f.page));

    // Opened by the view action and deleted there: the list reloads, without its own notice.
    QVERIFY(f.cell(0, 6));
    f.press(u"viewProjectButton"_s);
    QTRY_VERIFY(f.stack->currentPage()->objectName() == u"projectDetailPage"_s);
    QTRY_VERIFY(f.stack->currentPage()->findChild<QAbstractButton *>(u"deleteButton"_s));
    pressButton(f.stack->currentPage()->findChild<QAbstractButton *>(u"deleteButton"_s),
                u"deleteButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.answer(true);
    QTRY_COMPARE(f.stack->currentPage(), static_cast<QWidget *>(f.page));
    // The first load and the one after the delete make two; a reload after the unchanged visit
    // would have made three.
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.lists().size(), 2);
    QVERIFY(noticeText().isEmpty());
}

QTEST_MAIN(ProjectsPageTest)
#include "projects_page_test.moc"
