/*
 * Drives PipelineLeadsPage against scripted server replies and checks its filters, cells, rights,
 * lead form, deletes and its behaviour when the lookups fail. A test sets its replies first and
 * then calls LeadsFixture::open(), which builds the page. From there it presses widgets found by
 * object name and compares both what is shown and what the server recorded. The number of list
 * requests paces the tests: they wait for it to reach the next value before they act again, so an
 * extra or missing load shows up as a wrong count.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_table.h"
#include "modules/crm/pipeline/leadlist/pipeline_leads_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// Serves both the list and the create request; edits and deletes append the lead's id, as in "/2".
const QString kLeads = u"/api/v1/crm/pipeline/leads"_s;
const QString kLookups = u"/api/v1/crm/pipeline/lookups"_s;
// The fixture's default, so that all the buttons are there unless a test passes a shorter list.
const QStringList kLeadRights{u"pipeline.leads.create"_s, u"pipeline.leads.edit"_s,
                              u"pipeline.leads.delete"_s, u"pipeline.leads.assign"_s};
using Query = QList<QPair<QString, QString>>;

// Lookups with awkward entries on purpose: a stage whose id is text, stage 11 in both pipelines,
// staff 7 twice and "facebook" twice. The filter tests depend on these, so tidying the data would
// empty them of meaning.
json::object leadsLookups(bool twoPipelines = true)
{
    json::object lookups = parseJson(R"({
      "pipelines": [
        {"id": 1, "name": "MICE", "stages": [{"id": 11, "name": "Mới"}, {"id": 12, "name": "Báo giá"},
                                             {"id": "x", "name": "Hỏng"}]},
        {"id": 2, "name": "OTA", "stages": [{"id": 21, "name": "Mới"}, {"id": 11, "name": "Gộp"}]}
      ],
      "staff": [{"id": 7, "name": "Lan"}, {"id": 12, "name": "Quân"}, {"id": 7, "name": "Lan B"}],
      "sources": ["facebook", "website", "facebook", "ota"],
      "priorities": [], "tags": []
    })")
                               ->as_object();
    // Drops "OTA", the last one. With a single pipeline left, stage 11 occurs once and the labels
    // need no pipeline name.
    if (!twoPipelines)
        lookups["pipelines"].as_array().pop_back();
    return lookups;
}

// One list row with usual values. The extra text must be a JSON object; its fields replace those
// of the same name or are added, so a test writes only what differs.
json::object leadRow(qint64 id, const char *extra = "{}")
{
    json::object row{{"id", id},
                     {"name", "Đoàn " + std::to_string(id)},
                     {"company", "Sao Việt"},
                     {"stage_name", "Báo giá"},
                     {"stage_color", "#ffc107"},
                     {"value", 185000000},
                     {"currency", "VND"},
                     {"assigned_name", "Lan"},
                     {"status", "open"},
                     {"next_follow_up", "2026-12-18 09:30:00"},
                     {"pipeline_id", 1},
                     {"stage_id", 12}};
    // Text that does not parse counts as an empty object and leaves the row as it was.
    const json::value more = parseJson(extra).value_or(json::object());
    for (const auto &m : more.as_object())
        row[m.key()] = m.value();
    return row;
}

// Ids run from 1 to n, so table row r holds lead r + 1: row index 1 is lead 2, "Đoàn 2".
json::array leadRows(qint64 n)
{
    json::array rows;
    for (qint64 i = 1; i <= n; ++i)
        rows.push_back(leadRow(i));
    return rows;
}

struct LeadsFixture : CrmWindow {
    explicit LeadsFixture(QStringList rights = kLeadRights) : _rights(std::move(rights)) {}

    // Kept apart from the constructor so that a test can set its replies before the page exists
    // and starts to load.
    void open()
    {
        auto *layout = new QVBoxLayout(&window);
        // The last argument is called in place of the real detail window. It notes the id and
        // answers with openedChanged as it is at that moment, so a test can change the answer
        // between two taps.
        page = new PipelineLeadsPage(
            ModuleContext({}, _rights), u"admin/crm/pipeline-leads"_s, repo,
            [this](QWidget *, CrmRepository &, ModuleContext, qint64 id) -> QCoro::Task<bool> {
                opened << id;
                return detailResult(openedChanged);
            });
        layout->addWidget(page);
    }
    // The coroutine takes its flag by value and captures nothing, so it does not depend on the
    // lambda that called it.
    static QCoro::Task<bool> detailResult(bool changed) { co_return changed; }

    // Null until the list has arrived, which is why tests wait for it before they use it.
    WebTable *table() const { return visibleTable(page, u"leadsTable"_s); }
    // Counts only among the shown buttons of that name, so i is the row index for row buttons.
    // Gives null when there are not that many, which tests use to check that a button is absent.
    QAbstractButton *button(const QString &name, int i = 0) const
    {
        return shown(page, name).value(i);
    }
    QComboBox *box(const QString &name) const { return page->findChild<QComboBox *>(name); }
    // Includes the first "all" entry. The box must exist, as it is used without a check.
    QStringList entries(const QString &name) const
    {
        QStringList out;
        for (int i = 0; i < box(name)->count(); ++i)
            out << box(name)->itemText(i);
        return out;
    }
    void choose(const QString &name, const QString &label) const
    {
        chooseText(box(name), name, label);
    }
    // All list loads so far, oldest first: size() tells how often the page loaded and last() what
    // it asked for most recently.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kLeads); }

    PipelineLeadsPage *page = nullptr;
    QList<qint64> opened;
    bool openedChanged = false;

private:
    QStringList _rights;
};

} // namespace

class PipelineLeadsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so a notice left over cannot
    // satisfy the next check.
    void cleanup() { hideSnack(); }
    void filterOptionsFollowTheLookups_data();
    void filterOptionsFollowTheLookups();
    void filtersKeepEachOtherAndReturnToPageOne();
    void cells_data();
    void cells();
    void rightsAndRowTaps();
    void createAndEditThroughTheLeadForm();
    void deleteAsksAndReloads();
    void failedLookupsLeaveOnlyTheFirstEntries();
};

void PipelineLeadsPageTest::filterOptionsFollowTheLookups_data()
{
    QTest::addColumn<bool>("twoPipelines");
    QTest::addColumn<QStringList>("stages");
    // Stages 11 and 12 remain; the stage with id "x" is left out because its id is no number.
    QTest::newRow("one pipeline: plain names")
        << false << QStringList{u"Mọi giai đoạn"_s, u"Mới"_s, u"Báo giá"_s};
    // Stage 11 is met twice: it keeps its first place and takes the later label.
    QTest::newRow("two pipelines: pipeline › stage")
        << true
        << QStringList{u"Mọi giai đoạn"_s, u"OTA › Gộp"_s, u"MICE › Báo giá"_s, u"OTA › Mới"_s};
}

void PipelineLeadsPageTest::filterOptionsFollowTheLookups()
{
    QFETCH(bool, twoPipelines);
    QFETCH(QStringList, stages);
    LeadsFixture f;
    // The held reply stays back until release(), which gives the test time to look at the page
    // with the list loaded and the lookups still out.
    f.server.on("GET", kLookups, Reply::ok(leadsLookups(twoPipelines)).held());
    f.server.on("GET", kLeads, pageReply(leadRows(2), 2));
    f.open();
    QTRY_VERIFY(f.table());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Before the lookups: only the "all" entries, and no creating.
    QCOMPARE(f.entries(u"leadStageFilter"_s), QStringList{u"Mọi giai đoạn"_s});
    QCOMPARE(f.entries(u"leadSourceFilter"_s), QStringList{u"Mọi nguồn"_s});
    QCOMPARE(f.entries(u"leadAssigneeFilter"_s), QStringList{u"Mọi người phụ trách"_s});
    QCOMPARE(f.entries(u"leadStatusFilter"_s),
             (QStringList{u"Mọi trạng thái"_s, u"Đang mở"_s, u"Thắng"_s, u"Thua"_s}));
    QVERIFY(!f.button(u"addLeadButton"_s)->isEnabled());
    f.server.release();
    // The button turning on is the sign that the lookups are in; the entries can then be compared
    // without waiting.
    QTRY_VERIFY(f.button(u"addLeadButton"_s)->isEnabled());
    QCOMPARE(f.entries(u"leadStageFilter"_s), stages);
    // The repeated "facebook" appears once, at its first place.
    QCOMPARE(f.entries(u"leadSourceFilter"_s),
             (QStringList{u"Mọi nguồn"_s, u"facebook"_s, u"website"_s, u"ota"_s}));
    // Staff 7 is met twice: like the stages, the entry keeps its first place and takes the later
    // name, "Lan B".
    QCOMPARE(f.entries(u"leadAssigneeFilter"_s),
             (QStringList{u"Mọi người phụ trách"_s, u"Lan B"_s, u"Quân"_s}));
    // Filling the box must not move the choice away from "all".
    QCOMPARE(f.box(u"leadStageFilter"_s)->currentText(), u"Mọi giai đoạn"_s);
    QCOMPARE(f.box(u"leadStageFilter"_s)->parentWidget()->width(), 210);
    QCOMPARE(f.box(u"leadStatusFilter"_s)->parentWidget()->width(), 170);
    QCOMPARE(f.box(u"leadStageFilter"_s)->accessibleName(), u"Giai đoạn"_s);
}

void PipelineLeadsPageTest::filtersKeepEachOtherAndReturnToPageOne()
{
    LeadsFixture f;
    f.server.on("GET", kLookups, Reply::ok(leadsLookups()));
    // The same 20 of 45 leads are set for all loads here, so a filter's effect is read from the
    // query and not from the rows.
    f.server.on("GET", kLeads, pageReply(leadRows(20), 45, 1));
    f.open();
    QTRY_VERIFY(f.table() && f.button(u"addLeadButton"_s)->isEnabled());
    // Leaves page 1 first; otherwise the "page=1" expected below would prove nothing.
    pressButton(f.button(u"nextPageButton"_s), u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);

    auto *search = f.page->findChild<QLineEdit *>(u"leadSearch"_s);
    QCOMPARE(search->width(), 300);
    // The blanks around the text must be gone in the query, while the one inside stays.
    search->setText(u" Sao Việt "_s);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 3);
    f.choose(u"leadStatusFilter"_s, u"Thắng"_s);
    QTRY_COMPARE(f.lists().size(), 4);
    // Query is a list, so the order of the parameters is compared as well. Filters still at "all"
    // are not sent.
    QCOMPARE(f.lists().last().query,
             (Query{{u"page"_s, u"1"_s}, {u"q"_s, u"Sao Việt"_s}, {u"status"_s, u"won"_s}}));
    f.choose(u"leadStageFilter"_s, u"MICE › Báo giá"_s);
    QTRY_COMPARE(f.lists().size(), 5);
    f.choose(u"leadSourceFilter"_s, u"ota"_s);
    QTRY_COMPARE(f.lists().size(), 6);
    f.choose(u"leadAssigneeFilter"_s, u"Quân"_s);
    QTRY_COMPARE(f.lists().size(), 7);
    // Status was chosen before stage, yet stage_id comes first: the order is fixed and does not
    // follow the clicks. The two 12s are unrelated, one being the stage "Báo giá" and the other
    // the person "Quân".
    QCOMPARE(f.lists().last().query, (Query{{u"page"_s, u"1"_s},
                                            {u"q"_s, u"Sao Việt"_s},
                                            {u"stage_id"_s, u"12"_s},
                                            {u"status"_s, u"won"_s},
                                            {u"source"_s, u"ota"_s},
                                            {u"assigned"_s, u"12"_s}}));
    QCOMPARE(f.box(u"leadStageFilter"_s)->currentText(), u"MICE › Báo giá"_s);
    // Back to every status: no status sent, the rest kept.
    f.choose(u"leadStatusFilter"_s, u"Mọi trạng thái"_s);
    QTRY_COMPARE(f.lists().size(), 8);
    QCOMPARE(f.lists().last().query, (Query{{u"page"_s, u"1"_s},
                                            {u"q"_s, u"Sao Việt"_s},
                                            {u"stage_id"_s, u"12"_s},
                                            {u"source"_s, u"ota"_s},
                                            {u"assigned"_s, u"12"_s}}));
    // The page's own getters must agree with the last query: an empty text for all statuses, and
    // the id of "Quân".
    QCOMPARE(f.page->statusFilter(), QString());
    QCOMPARE(f.page->assigneeFilter(), 12);
}

void PipelineLeadsPageTest::cells_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QStringList>("texts"); // company, stage, value, assignee, status, follow-up
    // The value is grouped with dots, 185000000 becoming 185.000.000, and the seconds of the
    // follow-up time are cut.
    QTest::newRow("full row") << QByteArray("{}")
                              << QStringList{u"Sao Việt"_s, u"Báo giá"_s, u"185.000.000 ₫"_s,
                                             u"Lan"_s,      u"Đang mở"_s, u"2026-12-18 09:30"_s};
    // Here the value is sent as text and must be formatted like a number. An empty text and a null
    // both show as "-".
    QTest::newRow("empty company and assignee, won, lower-case vnd, colour without #")
        << QByteArray(R"({"company": "", "assigned_name": null, "status": "won",
                          "currency": "vnd", "stage_color": "28a745", "value": "2500000"})")
        << QStringList{u"-"_s, u"Báo giá"_s, u"2.500.000 ₫"_s,
                       u"-"_s, u"Thắng"_s,   u"2026-12-18 09:30"_s};
    // A currency other than VND follows the amount as its code, in capitals even when sent in
    // small letters. Colours are not compared; the row only has to show its texts in spite of a
    // bad one.
    QTest::newRow("usd, lost, no follow-up, bad colour")
        << QByteArray(R"({"currency": "usd", "status": "lost", "next_follow_up": "",
                          "stage_color": "orange", "value": 1200})")
        << QStringList{u"Sao Việt"_s, u"Báo giá"_s, u"1.200 USD"_s, u"Lan"_s, u"Thua"_s, u"-"_s};
}

void PipelineLeadsPageTest::cells()
{
    QFETCH(QByteArray, extra);
    QFETCH(QStringList, texts);
    LeadsFixture f;
    f.server.on("GET", kLookups, Reply::ok(leadsLookups()));
    f.server.on("GET", kLeads, pageReply(json::array{leadRow(5, extra.constData())}, 1));
    f.open();
    QTRY_VERIFY(f.table());
    WebTable *table = f.table();
    QCOMPARE(table->columns().size(), 8);
    QCOMPARE(table->cellText(0, 0), u"Đoàn 5"_s);
    QStringList shown;
    // Columns 1 to 6 match the order of the texts in cells_data(). Column 0, the name, is checked
    // above, and the last of the eight is left out.
    for (int col = 1; col <= 6; ++col)
        shown << table->cellText(0, col);
    QCOMPARE(shown, texts);
}

void PipelineLeadsPageTest::rightsAndRowTaps()
{
    // With the delete right alone, only the delete buttons may appear, one for each of the three
    // rows.
    LeadsFixture f(QStringList{u"pipeline.leads.delete"_s});
    f.server.on("GET", kLookups, Reply::ok(leadsLookups()));
    f.server.on("GET", kLeads, pageReply(leadRows(3), 3));
    f.open();
    QTRY_VERIFY(f.table());
    QVERIFY(!f.button(u"addLeadButton"_s));
    QVERIFY(CrmWindow::shown(f.page, u"viewRowButton"_s).isEmpty()); // no view button
    QVERIFY(CrmWindow::shown(f.page, u"editRowButton"_s).isEmpty());
    QCOMPARE(CrmWindow::shown(f.page, u"deleteRowButton"_s).size(), 3);

    // A row tap opens the lead; only a true answer loads the list again.
    tapTableRow(f.table(), 2);
    // Row index 2 is lead 3. openedChanged is still false here, so this tap must not load the
    // list.
    QTRY_COMPARE(f.opened, QList<qint64>{3});
    f.openedChanged = true;
    tapTableRow(f.table(), 0);
    QTRY_COMPARE(f.lists().size(), 2);
    // Waits until no answer is outstanding and counts again. Two loads are the first one and the
    // one after the second tap; a late load from the first tap would make three.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.lists().size(), 2);
    QCOMPARE(f.opened, (QList<qint64>{3, 1}));
}

void PipelineLeadsPageTest::createAndEditThroughTheLeadForm()
{
    LeadsFixture f;
    f.server.on("GET", kLookups, Reply::ok(leadsLookups()));
    f.server.on("GET", kLeads, pageReply(leadRows(2), 2));
    f.server.on("POST", kLeads, Reply::ok(leadRow(99)));
    f.server.on("PATCH", kLeads + u"/2"_s, Reply::ok(leadRow(2)));
    f.open();
    QTRY_VERIFY(f.table() && f.button(u"addLeadButton"_s)->isEnabled());

    // Edit, cancelled: nothing sent, nothing loaded.
    pressButton(f.button(u"editRowButton"_s, 1), u"editRowButton"_s);
    QTRY_VERIFY(f.dialog(u"leadForm"_s));
    QCOMPARE(f.dialog(u"leadForm"_s)->findChild<QLineEdit *>(u"leadField_name"_s)->text(),
             u"Đoàn 2"_s);
    pressButton(f.dialog(u"leadForm"_s)->findChild<QAbstractButton *>(u"leadFormCancel"_s),
                u"leadFormCancel"_s);
    QTRY_VERIFY(!f.dialog(u"leadForm"_s));

    // Edit, saved: the same page loads again, without a notice.
    pressButton(f.button(u"editRowButton"_s, 1), u"editRowButton"_s);
    QTRY_VERIFY(f.dialog(u"leadForm"_s));
    pressButton(f.dialog(u"leadForm"_s)->findChild<QAbstractButton *>(u"leadFormSave"_s),
                u"leadFormSave"_s);
    // The first load and this one make two, so the cancelled edit before it caused none.
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.lists().size(), 2);
    // A single PATCH for two openings of the form: only the saved one was sent.
    QCOMPARE(f.server.requestsTo("PATCH", kLeads + u"/2"_s).size(), 1);
    QCOMPARE(noticeText(), QString());

    // Create: the form starts in the first pipeline; the notice, then a load.
    pressButton(f.button(u"addLeadButton"_s), u"addLeadButton"_s);
    QTRY_VERIFY(f.dialog(u"leadForm"_s));
    f.dialog(u"leadForm"_s)->findChild<QLineEdit *>(u"leadField_name"_s)->setText(u"Mới"_s);
    pressButton(f.dialog(u"leadForm"_s)->findChild<QAbstractButton *>(u"leadFormSave"_s),
                u"leadFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã tạo lead."_s);
    // The notice and the load are waited for separately, since the list request may come after the
    // notice.
    QTRY_COMPARE(f.lists().size(), 3);
    const json::value body = *f.server.requestsTo("POST", kLeads).last().json;
    // No pipeline was chosen in the form, so the 1 is its starting value, the id of "MICE".
    QCOMPARE(asInt(member(body, "pipeline_id")), 1);
}

void PipelineLeadsPageTest::deleteAsksAndReloads()
{
    LeadsFixture f;
    f.server.on("GET", kLookups, Reply::ok(leadsLookups()));
    f.server.on("GET", kLeads, pageReply(leadRows(2), 2));
    // Two replies for one request are used in turn: the first delete is refused, the second
    // succeeds.
    f.server.on("DELETE", kLeads + u"/2"_s, Reply::fail(u"Không được xóa"_s, 403));
    f.server.on("DELETE", kLeads + u"/2"_s, Reply::ok());
    f.open();
    QTRY_VERIFY(f.table());
    // Waits for the question, checks its title and text, and presses yes or no. The check macros
    // leave only this lambda when they fail, not the test around it.
    const auto answer = [&](bool yes) {
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QDialog *d = f.dialog(u"confirmDialog"_s);
        QCOMPARE(d->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Xóa lead"_s);
        QCOMPARE(d->findChild<QLabel *>(u"confirmMessage"_s)->text(),
                 u"Xóa lead \"Đoàn 2\" cùng ghi chú và lịch sử của nó?"_s);
        pressButton(d->findChild<QAbstractButton *>(yes ? u"confirmYes"_s : u"confirmNo"_s),
                    u"confirm"_s);
    };
    pressButton(f.button(u"deleteRowButton"_s, 1), u"deleteRowButton"_s);
    answer(false);

    pressButton(f.button(u"deleteRowButton"_s, 1), u"deleteRowButton"_s);
    answer(true);
    QTRY_COMPARE(noticeText(), u"Không được xóa"_s);
    // One request after two questions: answering no sent nothing.
    QCOMPARE(f.server.requestsTo("DELETE", kLeads + u"/2"_s).size(), 1);
    QVERIFY(noticeIsError());
    // A refused delete leaves the list as it is, so the count is still that of the first load.
    QCOMPARE(f.lists().size(), 1);

    pressButton(f.button(u"deleteRowButton"_s, 1), u"deleteRowButton"_s);
    answer(true);
    QTRY_COMPARE(noticeText(), u"Đã xóa lead."_s);
    QTRY_COMPARE(f.lists().size(), 2);
}

void PipelineLeadsPageTest::failedLookupsLeaveOnlyTheFirstEntries()
{
    LeadsFixture f;
    // Held so that the list is on screen before the lookups fail; the second failure is ready in
    // case they are asked for again.
    f.server.on("GET", kLookups, Reply::fail(u"Không tải được danh mục"_s, 500).held());
    f.server.on("GET", kLookups, Reply::fail(u"Không tải được danh mục"_s, 500));
    f.server.on("GET", kLeads, pageReply(leadRows(1), 1));
    f.open();
    QTRY_VERIFY(f.table());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.server.release();
    // Told above the list that came first, as a failed load is.
    QTRY_COMPARE(visibleTexts(f.page, u"errorText"_s).value(0), u"Không tải được danh mục"_s);
    QVERIFY(f.table());
    // The failure must not take away the rows that are already there.
    QCOMPARE(f.table()->rowCount(), 1);
    pressButton(f.button(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QTRY_VERIFY(visibleTexts(f.page, u"errorText"_s).isEmpty());
    QTRY_VERIFY(f.table());
    // The error text is gone after the reload, but without lookups the filters keep only their
    // first entries and creating stays off.
    QCOMPARE(f.entries(u"leadStageFilter"_s), QStringList{u"Mọi giai đoạn"_s});
    QCOMPARE(f.entries(u"leadAssigneeFilter"_s), QStringList{u"Mọi người phụ trách"_s});
    QVERIFY(!f.button(u"addLeadButton"_s)->isEnabled());
    pressButton(f.button(u"editRowButton"_s), u"editRowButton"_s);
    // A form the press opened would stand before the reload after it.
    pressButton(f.button(u"reloadButton"_s), u"reloadButton"_s);
    // The third load shows that the reload press got through, so the missing form is not just one
    // that has yet to open.
    QTRY_COMPARE(f.lists().size(), 3);
    QVERIFY(!f.dialog(u"leadForm"_s));
}

QTEST_MAIN(PipelineLeadsPageTest)
#include "pipeline_leads_page_test.moc"
