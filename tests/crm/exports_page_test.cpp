#include "crm_test_fixture.h"

#include "core/base/file_save.h"
#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "modules/crm/exports/exports_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kExports = u"/api/v1/crm/exports"_s;
const QString kExportLookups = u"/api/v1/crm/exports/lookups"_s;
const QString kExportDashboard = u"/api/v1/crm/exports/dashboard"_s;
const QStringList kAllExportRights{u"exports.dashboard.view"_s, u"exports.create"_s,
                                   u"exports.logs.view"_s};

// The period fiscal_q1 is one the page has no label for. It is there to show that such a period is
// listed under its own id.
json::object exportsLookups()
{
    return parseJson(QByteArray(R"({
        "entities": [{"id": "contacts", "name": "Liên hệ"}, {"id": "invoices", "name": "Hóa đơn"}],
        "periods": ["all_time", "this_month", "custom", "fiscal_q1"]})"))
        ->as_object();
}

// Mixes a number, a numeric text and a null, so one load covers the three forms. They are expected
// to show as 7, 2 and 0.
json::object exportsStats(qint64 total)
{
    return json::object{{"stats", json::object{{"total", total},
                                               {"completed", 7},
                                               {"failed", "2"},
                                               {"today_count", nullptr}}}};
}

// The staff name is empty, which the table shows as a dash. hasFile is a raw JSON value because
// true and 1 must be told apart.
json::object logRow(qint64 id, const char *status, json::value hasFile)
{
    return json::object{{"id", id},
                        {"entity_name", "Liên hệ"},
                        {"record_count", 120},
                        {"status", status},
                        {"staff_name", ""},
                        {"created_at", "2025-03-07 10:12"},
                        {"has_file", std::move(hasFile)}};
}

struct SavedFile {
    QString name;
    QString text;
};

// A coroutine whose parameters are taken by value, so they are kept in its own frame. The list
// therefore stays alive until the task ends, even if the fixture has gone before that.
QCoro::Task<QString> exportsKeepFile(std::shared_ptr<QList<SavedFile>> saved, QString name,
                                     QString text)
{
    saved->append({name, text});
    co_return u"/home/lan/Downloads/"_s + name;
}

QCoro::Task<QString> exportsFailToSave(QString, QString)
{
    throw FileSaveError(u"Ổ đĩa đầy"_s);
    // Never reached, but it makes the function a coroutine. The exception then travels in the
    // returned task and comes out where the page awaits it, not at the call.
    co_return QString();
}

// The answers of the first and later loads, used in turn (the last one answers every further
// request).
struct ExportsScript {
    // By default one finished export with its file kept, and one set of figures. A test overrides
    // just the part it is about.
    QList<Reply> log{pageReply(json::array{logRow(1, "completed", true)}, 1)};
    QList<Reply> dashboard{Reply::ok(exportsStats(10))};
};

// Rights, the outcome of saving and the scripted answers are all constructor arguments, because
// the page starts loading as soon as the constructor has built it.
struct ExportsFixture : CrmWindow {
    explicit ExportsFixture(QStringList rights = kAllExportRights, bool failSave = false,
                            ExportsScript script = {})
    {
        server.on("GET", kExportLookups, Reply::ok(exportsLookups()));
        // Several answers registered for one path are used in turn, so their order in the script
        // is the order of the loads.
        for (Reply &r : script.dashboard)
            server.on("GET", kExportDashboard, std::move(r));
        for (Reply &r : script.log)
            server.on("GET", kExports, std::move(r));
        SaveTextFunction save;
        if (failSave)
            save = exportsFailToSave;
        else
            save = [files = saved](QString name, QString text) {
                return exportsKeepFile(files, std::move(name), std::move(text));
            };
        auto *layout = new QVBoxLayout(&window);
        page = new ExportsPage(ModuleContext({}, std::move(rights)), u"admin/crm/export/create"_s,
                               repo, save);
        layout->addWidget(page);
    }
    // A destructor body runs before the base class is destroyed, so the notice is hidden while the
    // window still exists.
    ~ExportsFixture() { hideSnack(); }
    // Gives the first visible widget of that name and type, or null. Hidden ones are passed over,
    // so a null result also serves as the check that a part of the page is not shown.
    template<typename W = QWidget>
    W *find(const QString &name) const
    {
        for (W *w : page->findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    QStringList entries(const QString &box) const
    {
        QStringList out;
        auto *combo = find<QComboBox>(box);
        // A missing box gives an empty list instead of a crash, since the null check is part of
        // the loop condition.
        for (int i = 0; combo && i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    // The text of the visible label or button named `name`; empty while a reload rebuilds it.
    QString textOf(const QString &name) const
    {
        if (auto *label = find<QLabel>(name))
            return label->text();
        if (auto *button = find<QAbstractButton>(name))
            return button->text();
        return {};
    }
    QList<RecordedRequest> logLoads() const { return server.requestsTo("GET", kExports); }
    // The body of the newest export request as text, or empty while none was sent, so it can be
    // polled with QTRY_COMPARE.
    QString lastRun() const
    {
        const auto runs = server.requestsTo("POST", kExports);
        return runs.isEmpty() ? QString() : runs.last().bodyText();
    }

    // Shared with the save function. Member initialisers run before the constructor body, so the
    // list exists by the time the body copies the pointer.
    std::shared_ptr<QList<SavedFile>> saved = std::make_shared<QList<SavedFile>>();
    ExportsPage *page = nullptr;
};

} // namespace

class ExportsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void onlyPermittedPartsAreAsked();
    void statsLookupsAndLog();
    void periodDates_data();
    void periodDates();
    void pager_data();
    void pager();
    void exportSavesTheFileAndReloads();
    void aFileThatCannotBeWrittenSaysWhy();
    void fetchAgainFromTheLog();
    void oneFailedPartKeepsWhatWasShown();
    void anOlderLoadNeverReplacesANewerOne();
};

void ExportsPageTest::onlyPermittedPartsAreAsked()
{
    // Opened first: what it would ask is out before the other page's list has come.
    ExportsFixture none(QStringList{});
    ExportsFixture f({u"exports.logs.view"_s});
    QTRY_VERIFY(f.find<WebTable>(u"exportLogTable"_s));
    // The log right alone leads to a single request. Neither the lookups nor the figures are asked
    // for, though both have answers ready.
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.logLoads().first().query, (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}}));
    QVERIFY(!f.find<QWidget>(u"exportCreateCard"_s));
    QVERIFY(!f.find<QWidget>(u"exportStats"_s));
    // Without rights nothing is sent at all. This is checked last, after the other page has
    // completed a full load.
    QCOMPARE(none.server.requests().size(), 0);
}

// One load covers the tiles, both boxes and the log. The five rows differ in status and has_file,
// so that each condition for offering the file again fails at least once.
void ExportsPageTest::statsLookupsAndLog()
{
    ExportsFixture f(
        kAllExportRights, false,
        {.log = {pageReply(json::array{logRow(1, "completed", true), logRow(2, "completed", false),
                                       logRow(3, "pending", true), logRow(4, "broken", true),
                                       logRow(5, "completed", 1)},
                           5)}});
    QTRY_VERIFY(f.find<WebTable>(u"exportLogTable"_s));
    QStringList figures;
    for (QWidget *tile : f.page->findChildren<QWidget *>(u"exportStat"_s))
        figures << tile->accessibleName();
    // The text "2" is read as a number, and the null count for today shows as 0.
    QCOMPARE(figures, (QStringList{u"Tổng lần xuất: 10"_s, u"Thành công: 7"_s, u"Thất bại: 2"_s,
                                   u"Hôm nay: 0"_s}));
    QCOMPARE(f.entries(u"exportEntity"_s), (QStringList{u"Liên hệ"_s, u"Hóa đơn"_s}));
    QCOMPARE(f.entries(u"exportPeriod"_s),
             (QStringList{u"Tất cả thời gian"_s, u"Tháng này"_s, u"Tùy chọn"_s, u"fiscal_q1"_s}));
    WebTable *log = f.find<WebTable>(u"exportLogTable"_s);
    QCOMPARE(log->cellText(0, 0), u"1"_s);
    QCOMPARE(log->cellText(0, 2), u"120"_s);
    QCOMPARE(log->cellText(0, 3), u"Thành công"_s);
    QCOMPARE(log->cellText(2, 3), u"Đang xử lý"_s);
    // A status the page does not know, here "broken", is shown as failed.
    QCOMPARE(log->cellText(3, 3), u"Thất bại"_s);
    QCOMPARE(log->cellText(0, 4), u"-"_s);
    // Only a completed row whose file is kept (true itself) can be fetched again.
    QList<bool> fetchable;
    for (int row = 0; row < 5; ++row)
        fetchable << (log->cellWidget(row, 6) != nullptr);
    // The second row has no file, the third is pending, the fourth has an unknown status, and the
    // fifth has 1 in place of true.
    QCOMPARE(fetchable, (QList<bool>{true, false, false, false, false}));
    QVERIFY(!f.find<QWidget>(u"pagerText"_s));
}

// For the custom period both dates are always in the body, empty or with the spaces as typed. For
// another period both keys are left out, even if a date was typed before.
void ExportsPageTest::periodDates_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("body");
    QTest::newRow("custom, empty dates")
        << u"Tùy chọn"_s << QString()
        << uR"({"entity_type":"invoices","period":"custom","start_date":"","stop_date":""})"_s;
    QTest::newRow("custom, as typed")
        << u"Tùy chọn"_s << u" 2025-01-01 "_s
        << uR"({"entity_type":"invoices","period":"custom","start_date":" 2025-01-01 ","stop_date":""})"_s;
    QTest::newRow("other period, typed dates stay out")
        << u"Tháng này"_s << u"2025-01-01"_s
        << uR"({"entity_type":"invoices","period":"this_month"})"_s;
}

void ExportsPageTest::periodDates()
{
    QFETCH(QString, period);
    QFETCH(QString, from);
    QFETCH(QString, body);
    ExportsFixture f;
    f.server.on("POST", kExports, Reply::ok(json::object{{"csv", "a,b"}, {"filename", "x.csv"}}));
    // Four periods in the box mean that the lookups have arrived. Before that there is nothing to
    // choose from.
    QTRY_VERIFY(f.find<QComboBox>(u"exportPeriod"_s) &&
                f.find<QComboBox>(u"exportPeriod"_s)->count() == 4);
    QVERIFY(!f.find<QLineEdit>(u"exportFrom"_s));
    chooseText(f.find<QComboBox>(u"exportEntity"_s), u"exportEntity"_s, u"Hóa đơn"_s);
    // The date fields are shown just for the custom period. The test therefore always goes through
    // it to type a date, and switches away afterwards if the row asks for another period.
    chooseText(f.find<QComboBox>(u"exportPeriod"_s), u"exportPeriod"_s, u"Tùy chọn"_s);
    QTRY_VERIFY(f.find<QLineEdit>(u"exportFrom"_s));
    f.find<QLineEdit>(u"exportFrom"_s)->setText(from);
    if (period != u"Tùy chọn")
        chooseText(f.find<QComboBox>(u"exportPeriod"_s), u"exportPeriod"_s, period);
    pressButton(f.find<QAbstractButton>(u"exportRun"_s), u"exportRun"_s);
    QTRY_COMPARE(f.lastRun(), body);
}

// The edge lies at 20 rows a page: 20 rows fit on one page and show no pager, while 21 need a
// second page.
void ExportsPageTest::pager_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("shown");
    QTest::newRow("20 rows, one page") << qint64(20) << false;
    QTest::newRow("21 rows, two pages") << qint64(21) << true;
    QTest::newRow("none") << qint64(0) << false;
}

void ExportsPageTest::pager()
{
    QFETCH(qint64, total);
    QFETCH(bool, shown);
    // The second answer is given as page 2, and the pager text is expected to follow it.
    ExportsFixture f({u"exports.logs.view"_s}, false,
                     {.log = {pageReply(json::array{logRow(1, "completed", true)}, total),
                              pageReply(json::array{logRow(2, "failed", false)}, total, 2)}});
    QTRY_VERIFY(f.find<WebTable>(u"exportLogTable"_s));
    QCOMPARE(f.find<QWidget>(u"pagerText"_s) != nullptr, shown);
    // A single page has no pager buttons, so the rest of the test does not apply to those rows.
    if (!shown)
        return;
    QVERIFY(!f.find<QAbstractButton>(u"pagerBack"_s)->isEnabled());
    QCOMPARE(f.find<QLabel>(u"pagerText"_s)->text(), u"1 / 2"_s);
    pressButton(f.find<QAbstractButton>(u"pagerForward"_s), u"pagerForward"_s);
    QTRY_COMPARE(f.logLoads().size(), 2);
    QCOMPARE(f.logLoads().last().queryValue(u"page"_s), u"2"_s);
    // The label may be missing for a moment while the reload rebuilds it. textOf() gives empty
    // text then, and the wait goes on.
    QTRY_COMPARE(f.textOf(u"pagerText"_s), u"2 / 2"_s);
    QVERIFY(f.find<QAbstractButton>(u"pagerBack"_s)->isEnabled());
    QVERIFY(!f.find<QAbstractButton>(u"pagerForward"_s)->isEnabled());
}

// Follows one export from the press to the reload. The answer carries no filename, so the file is
// expected under the name download.csv.
void ExportsPageTest::exportSavesTheFileAndReloads()
{
    ExportsFixture f;
    // Held back until release(). Without that the reply could arrive before the busy label and the
    // disabled button have been checked.
    f.server.on("POST", kExports, Reply::ok(json::object{{"csv", "id,name\n1,An"}}).held());
    QTRY_VERIFY(f.find<QAbstractButton>(u"exportRun"_s));
    pressButton(f.find<QAbstractButton>(u"exportRun"_s), u"exportRun"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_COMPARE(f.textOf(u"exportRun"_s), u"Đang xuất…"_s);
    QVERIFY(!f.find<WebButton>(u"exportRun"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã lưu /home/lan/Downloads/download.csv"_s);
    QCOMPARE(f.saved->size(), 1);
    QCOMPARE(f.saved->first().name, u"download.csv"_s);
    QCOMPARE(f.saved->first().text, u"id,name\n1,An"_s);
    // A finished export loads the log again, so that the new entry shows.
    QTRY_COMPARE(f.logLoads().size(), 2);
    // Looked up anew on each try, because the reload may have replaced the button.
    QTRY_VERIFY(f.find<WebButton>(u"exportRun"_s) &&
                f.find<WebButton>(u"exportRun"_s)->isEnabled());
    QCOMPARE(f.find<WebButton>(u"exportRun"_s)->text(), u"Xuất CSV"_s);
}

// The csv text is empty, yet saving is still tried: the reason in the notice can only come from
// the failing save function. The export itself succeeded on the server, so the page reloads all
// the same.
void ExportsPageTest::aFileThatCannotBeWrittenSaysWhy()
{
    ExportsFixture f(kAllExportRights, true);
    f.server.on("POST", kExports,
                Reply::ok(json::object{{"record_count", 3}, {"filename", "a.csv"}, {"csv", ""}}));
    QTRY_VERIFY(f.find<QAbstractButton>(u"exportRun"_s));
    pressButton(f.find<QAbstractButton>(u"exportRun"_s), u"exportRun"_s);
    QTRY_COMPARE(noticeText(), u"Không lưu được file: Ổ đĩa đầy"_s);
    QVERIFY(noticeIsError());
    // The figures and the log still show the new export.
    QTRY_COMPARE(f.logLoads().size(), 2);
}

// Two answers for the same path: the first press gets the file, the second a 404 whose message is
// shown as an error.
void ExportsPageTest::fetchAgainFromTheLog()
{
    ExportsFixture f;
    f.server.on("GET", kExports + u"/1/csv"_s,
                Reply::ok(json::object{{"filename", "lien_he.csv"}, {"csv", "x"}}));
    f.server.on("GET", kExports + u"/1/csv"_s, Reply::fail(u"File đã bị xóa"_s, 404));
    QTRY_VERIFY(f.find<WebTable>(u"exportLogTable"_s));
    QWidget *download = f.find<WebTable>(u"exportLogTable"_s)->cellWidget(0, 6);
    pressButton(qobject_cast<QAbstractButton *>(download), u"exportDownload"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu /home/lan/Downloads/lien_he.csv"_s);
    // Still the opening load alone: fetching a stored file makes no new export, so the log is not
    // loaded again.
    QCOMPARE(f.logLoads().size(), 1);

    download = f.find<WebTable>(u"exportLogTable"_s)->cellWidget(0, 6);
    pressButton(qobject_cast<QAbstractButton *>(download), u"exportDownload"_s);
    QTRY_COMPARE(noticeText(), u"File đã bị xóa"_s);
    QVERIFY(noticeIsError());
}

// The reload gets an empty log but a failed dashboard. If the parts were applied one by one, the
// log would lose its row, so the row still being there shows that a load counts as a whole.
void ExportsPageTest::oneFailedPartKeepsWhatWasShown()
{
    ExportsFixture f(
        kAllExportRights, false,
        {.log = {pageReply(json::array{logRow(1, "completed", true)}, 1),
                 pageReply(json::array{}, 0)},
         .dashboard = {Reply::ok(exportsStats(10)), Reply::fail(u"Lỗi thống kê"_s, 500)}});
    QTRY_VERIFY(f.find<WebTable>(u"exportLogTable"_s));
    pressButton(f.page->findChild<QAbstractButton *>(u"exportsReload"_s), u"exportsReload"_s);
    QTRY_VERIFY(f.find<QLabel>(u"errorText"_s));
    QCOMPARE(f.find<QLabel>(u"errorText"_s)->text(), u"Lỗi thống kê"_s);
    // Nothing of the failed load is kept: the log still has its row.
    QCOMPARE(f.find<WebTable>(u"exportLogTable"_s)->rowCount(), 1);
    // The figures of the first load stay on screen next to the error.
    QCOMPARE(f.page->findChildren<QWidget *>(u"exportStat"_s).first()->accessibleName(),
             u"Tổng lần xuất: 10"_s);
}

// Three loads, of which the second is held and so finishes last. The ids tell them apart: 1 is the
// opening load, 7 the slow one and 8 the fast one that has to stay.
void ExportsPageTest::anOlderLoadNeverReplacesANewerOne()
{
    CrmWindow w;
    w.server.on("GET", kExports, pageReply(json::array{logRow(1, "completed", true)}, 1));
    w.server.on("GET", kExports, pageReply(json::array{logRow(7, "completed", true)}, 1).held());
    w.server.on("GET", kExports, pageReply(json::array{logRow(8, "pending", true)}, 1));
    auto *layout = new QVBoxLayout(&w.window);
    // With just the log right a load consists of one request, so one held answer stands for one
    // whole load.
    auto *page = new ExportsPage(ModuleContext({}, {u"exports.logs.view"_s}),
                                 u"admin/crm/export/logs"_s, w.repo);
    layout->addWidget(page);
    QTRY_VERIFY(visibleTable(page, u"exportLogTable"_s));
    auto *reload = page->findChild<QAbstractButton *>(u"exportsReload"_s);
    pressButton(reload, u"exportsReload"_s); // slow answer
    // Makes sure that the second request has taken the held answer before the third is sent.
    // Otherwise the two reloads could swap answers.
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    pressButton(reload, u"exportsReload"_s); // fast answer
    // Each answer rebuilds the table: it is looked up again at every reading.
    const auto firstId = [page] {
        WebTable *table = visibleTable(page, u"exportLogTable"_s);
        return table ? table->cellText(0, 0) : QString();
    };
    QTRY_COMPARE(firstId(), u"8"_s);
    // The older answer comes last.
    w.server.release();
    // Waits until the late answer has come in. Without this the last check could pass before the
    // older load had a chance to replace the table.
    QTRY_VERIFY(noAnswerOut(w.api));
    QCOMPARE(firstId(), u"8"_s);
}

QTEST_MAIN(ExportsPageTest)
#include "exports_page_test.moc"
