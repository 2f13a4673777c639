/*
 * Tests the project detail page against hand-written answers: loading, failure, incomplete data,
 * rights, editing, deleting and the value returned on closing. The window fixture registers the
 * GET answers, opens project 8 and records how the page closes. A test then presses buttons,
 * registering a PATCH or DELETE answer before the press that needs it. The value handed back is a
 * changed flag: true after a successful edit or delete, false when nothing was changed.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "modules/crm/projects/project_detail_page.h"
#include "modules/crm/records/crm_progress_bar.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The 8 has to agree with the id in detailProject and the one DetailWindow opens, or the
// registered answers would not match the page's requests.
const QString kProject = u"/api/v1/crm/projects/8"_s;
const QStringList kDetailRights{u"crm.projects.edit"_s, u"crm.projects.delete"_s};

json::object detailProject()
{
    return {{"id", 8},
            {"name", "Website đặt phòng — Công ty TNHH Du lịch Biển Xanh"},
            {"status", "on_hold"},
            {"client_id", 3},
            {"client_name", "Trần Thị Mai"},
            {"company_name", "Biển Xanh Travel"},
            {"start_date", "2026-10-01"},
            {"deadline", "2026-12-31"},
            {"progress", 45},
            {"notes", "Ưu tiên mùa cao điểm"}};
}

// Holds the edge cases loadingThenLoaded checks: a task with an empty assignee and one with none,
// no list of finished tasks, amounts given as a number, as numeric text and as plain text, and an
// invoice with an empty number.
json::object fullDetail()
{
    return {
        {"project", detailProject()},
        {"tasks",
         json::object{
             {"todo", json::array{json::object{{"name", "Thiết kế"}, {"assigned_name", ""}},
                                  json::object{{"name", "Nội dung"}, {"assigned_name", "Lan"}}}},
             {"in_progress", json::array{json::object{{"name", "Thanh toán"}}}}}},
        {"expenses",
         json::array{json::object{{"name", "Máy chủ"}, {"amount", 12.5}, {"date", "2026-10-02"}},
                     json::object{{"name", "Ảnh"}, {"amount", "12.4"}},
                     json::object{{"name", "Khác"}, {"amount", "abc"}}}},
        {"invoices",
         json::array{json::object{{"id", 41}, {"number", "INV-41"}, {"total", 75000000}},
                     json::object{{"id", 42}, {"number", ""}, {"total", -2.5}}}}};
}

struct DetailWindow : CrmDetailWindow {
    // `second` answers a repeated GET; tests that load the detail once leave it out.
    explicit DetailWindow(Reply first = Reply::ok(fullDetail()), QStringList rights = kDetailRights,
                          std::optional<Reply> second = std::nullopt)
    {
        // noticeText takes no window, so a notice left by an earlier test would upset the checks
        // of a later one.
        hideSnack();
        server.on("GET", kProject, std::move(first));
        if (second)
            server.on("GET", kProject, std::move(*second));
        // `this->first` is the base's member; the bare name would be the reply, already moved
        // from. The result is not awaited here: it arrives in `closing` once the page closes.
        runDetached(recordClosing(
            openProjectDetail(this->first, repo, ModuleContext({}, std::move(rights)), 8),
            closing));
        // A timeout makes the macro return; inside the lambda that ends only the lambda, not the
        // constructor.
        [this] { QTRY_VERIFY(page()); }();
    }
    ProjectDetailPage *page() const { return stack->findChild<ProjectDetailPage *>(); }
    QStringList texts(const QString &name) const { return visibleTexts(page(), name); }
    // Finds hidden buttons too, so null means that the page has no such button at all.
    QAbstractButton *bar(const QString &name) const
    {
        return page()->findChild<QAbstractButton *>(name);
    }
    // The client name serves as the sign that the project has arrived and is shown.
    void waitLoaded() const { QTRY_VERIFY(!texts(u"projectClientName"_s).isEmpty()); }
};

} // namespace

class ProjectsDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadingThenLoaded();
    void failedLoadShowsTheMessage();
    void missingPartsReadEmpty();
    void withoutRightsNoActions();
    void backReturnsTheChangedFlag();
    void editReplacesTheData();
    void editAnswerWithoutProjectFetchesAgain();
    void deleteClosesWithTrue();
    void failedDeleteStays();
};

void ProjectsDetailTest::loadingThenLoaded()
{
    DetailWindow f(Reply::ok(fullDetail()).held());
    // Waiting for the held answer proves that the request has arrived; the page then stays in its
    // loading state until the release.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.page()->findChild<QWidget *>(u"loadingSpinner"_s)->isVisible());
    f.server.release();
    f.waitLoaded();
    QCOMPARE(f.page()->findChild<QLabel *>(u"recordTitle"_s)->text(),
             u"Website đặt phòng — Công ty TNHH Du lịch Biển Xanh"_s);
    QCOMPARE(f.page()->findChild<QLabel *>(u"projectStatusBadge"_s)->text(), u"Tạm dừng"_s);
    QCOMPARE(f.texts(u"projectClientName"_s), QStringList{u"Trần Thị Mai"_s});
    QCOMPARE(f.texts(u"projectCompany"_s), QStringList{u"Biển Xanh Travel"_s});
    QCOMPARE(f.texts(u"projectDates"_s),
             QStringList{u"Ngày bắt đầu: 2026-10-01   Hạn chót: 2026-12-31"_s});
    QCOMPARE(f.texts(u"projectProgressText"_s), QStringList{u"45%"_s});
    // The bar works with a fraction of one: 45 percent becomes 45 / 100 = 0.45.
    QCOMPARE(f.page()->findChild<CrmProgressBar *>(u"projectProgressBar"_s)->share(), 0.45);
    // Three task columns: two tasks to do, one under way, none done.
    QCOMPARE(f.texts(u"taskColumnTitle"_s),
             (QStringList{u"Cần làm"_s, u"Đang làm"_s, u"Hoàn tất"_s}));
    QCOMPARE(f.texts(u"projectTaskName"_s),
             (QStringList{u"Thiết kế"_s, u"Nội dung"_s, u"Thanh toán"_s}));
    // An empty assignee and a missing one both read as not assigned.
    QCOMPARE(f.texts(u"projectTaskAssigned"_s),
             (QStringList{u"Chưa giao"_s, u"Lan"_s, u"Chưa giao"_s}));
    // The text appears once, for the finished column, whose key the answer leaves out.
    QCOMPARE(f.texts(u"noTasksText"_s), QStringList{u"Không có công việc"_s});
    // Amounts rounded, not grouped; an invoice without number reads by its id.
    QCOMPARE(f.texts(u"expenseAmount"_s), (QStringList{u"13"_s, u"12"_s, u"0"_s}));
    QCOMPARE(f.texts(u"invoiceNumber"_s), (QStringList{u"INV-41"_s, u"#42"_s}));
    // Halves round away from zero: -2.5 gives -3, as 12.5 gives 13 above.
    QCOMPARE(f.texts(u"invoiceTotal"_s), (QStringList{u"75000000"_s, u"-3"_s}));
    QCOMPARE(f.texts(u"projectNotes"_s), QStringList{u"Ghi chú: Ưu tiên mùa cao điểm"_s});
    QVERIFY(f.bar(u"editButton"_s) && f.bar(u"deleteButton"_s));
}

void ProjectsDetailTest::failedLoadShowsTheMessage()
{
    DetailWindow f(Reply::fail(u"Dự án không tồn tại"_s, 404));
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Dự án không tồn tại"_s});
    // With no project to name, the bar shows the general title. The edit button is absent although
    // the default rights allow it.
    QCOMPARE(f.page()->findChild<QLabel *>(u"appBarTitle"_s)->text(), u"Dự án"_s);
    QVERIFY(!f.bar(u"editButton"_s));
    QTest::keyClick(f.page(), Qt::Key_Escape);
    QTRY_VERIFY(f.closing->closed);
    // toBool also reads an invalid QVariant as false, which is looser than the comparison with
    // QVariant(false) in other tests.
    QVERIFY(!f.closing->result.toBool());
}

void ProjectsDetailTest::missingPartsReadEmpty()
{
    json::object project = detailProject();
    project.erase("deadline");
    project.erase("company_name");
    project.erase("notes");
    project["progress"] = "x";
    // Tasks given as text instead of an object count as no tasks, so the three columns read empty;
    // the progress "x" counts as 0.
    DetailWindow f(Reply::ok(json::object{{"project", project}, {"tasks", "nope"}}));
    f.waitLoaded();
    QCOMPARE(f.texts(u"projectDates"_s), QStringList{u"Ngày bắt đầu: 2026-10-01   Hạn chót: —"_s});
    QCOMPARE(f.texts(u"projectProgressText"_s), QStringList{u"0%"_s});
    QCOMPARE(f.texts(u"noTasksText"_s).size(), 3);
    QVERIFY(f.texts(u"projectCompany"_s).isEmpty());
    QVERIFY(f.texts(u"projectNotes"_s).isEmpty());
    QVERIFY(!f.page()->findChild<QWidget *>(u"expensesCard"_s));
    QVERIFY(!f.page()->findChild<QWidget *>(u"invoicesCard"_s));
}

void ProjectsDetailTest::withoutRightsNoActions()
{
    DetailWindow f(Reply::ok(fullDetail()), QStringList{});
    // The edit button is absent after a failed load too, so only a loaded page shows that the
    // rights are the reason.
    f.waitLoaded();
    QVERIFY(!f.bar(u"editButton"_s));
    QVERIFY(!f.bar(u"deleteButton"_s));
}

void ProjectsDetailTest::backReturnsTheChangedFlag()
{
    DetailWindow f;
    f.waitLoaded();
    pressButton(f.bar(u"appBarBack"_s), u"appBarBack"_s);
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result, QVariant(false));
}

void ProjectsDetailTest::editReplacesTheData()
{
    DetailWindow f;
    f.waitLoaded();
    json::object updated = fullDetail();
    updated["project"].as_object()["client_name"] = "Khách mới";
    // The answer holds the whole detail under the same keys as the GET, and its new client name
    // tells it apart from the data first loaded.
    f.server.on("PATCH", kProject, Reply::ok(updated));
    pressButton(f.bar(u"editButton"_s), u"editButton"_s);
    QTRY_VERIFY(f.dialog(u"projectForm"_s));
    QCOMPARE(f.dialog(u"projectForm"_s)->findChild<QLineEdit *>(u"projectName"_s)->text(),
             u"Website đặt phòng — Công ty TNHH Du lịch Biển Xanh"_s);
    pressButton(f.dialog(u"projectForm"_s)->findChild<QAbstractButton *>(u"projectFormSave"_s),
                u"projectFormSave"_s);
    QTRY_COMPARE(f.texts(u"projectClientName"_s), QStringList{u"Khách mới"_s});
    QCOMPARE(f.server.requestsTo("GET", kProject).size(), 1); // shown from the answer
    QTest::keyClick(f.page(), Qt::Key_Escape);
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result, QVariant(true));
}

void ProjectsDetailTest::editAnswerWithoutProjectFetchesAgain()
{
    json::object refetched = fullDetail();
    refetched["project"].as_object()["client_name"] = "Từ máy chủ";
    // The GET answers are used in order, the original for opening and the changed one after the
    // save. The PATCH answer below has no "project", so the page cannot be filled from it and asks
    // again.
    DetailWindow f(Reply::ok(fullDetail()), kDetailRights, Reply::ok(refetched));
    f.waitLoaded();
    f.server.on("PATCH", kProject, Reply::ok(json::object{{"id", 8}}));
    pressButton(f.bar(u"editButton"_s), u"editButton"_s);
    QTRY_VERIFY(f.dialog(u"projectForm"_s));
    pressButton(f.dialog(u"projectForm"_s)->findChild<QAbstractButton *>(u"projectFormSave"_s),
                u"projectFormSave"_s);
    QTRY_COMPARE(f.texts(u"projectClientName"_s), QStringList{u"Từ máy chủ"_s});
    QCOMPARE(f.server.requestsTo("GET", kProject).size(), 2);
}

void ProjectsDetailTest::deleteClosesWithTrue()
{
    DetailWindow f;
    f.waitLoaded();
    f.server.on("DELETE", kProject, Reply::ok(nullptr));
    pressButton(f.bar(u"deleteButton"_s), u"deleteButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    QTRY_VERIFY(f.closing->closed);
    // A successful delete counts as a change, although its answer carries only null.
    QCOMPARE(f.closing->result, QVariant(true));
    QVERIFY(noticeText().isEmpty());
}

void ProjectsDetailTest::failedDeleteStays()
{
    DetailWindow f;
    f.waitLoaded();
    f.server.on("DELETE", kProject, Reply::fail(u"Không thể xóa"_s));
    pressButton(f.bar(u"deleteButton"_s), u"deleteButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    // The notice shows that the failure has been handled; checking any sooner that the page is
    // still open would prove nothing.
    QTRY_COMPARE(noticeText(), u"Không thể xóa"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.closing->closed);
    QCOMPARE(f.texts(u"projectClientName"_s), QStringList{u"Trần Thị Mai"_s});
    // A delete that did not happen leaves the flag as it was.
    QTest::keyClick(f.page(), Qt::Key_Escape);
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result, QVariant(false));
}

QTEST_MAIN(ProjectsDetailTest)
#include "projects_detail_test.moc"
