/*
 * Drives the lead sources page against a scripted server and checks its rows, the controls that
 * rights give, and what adding, editing, switching and deleting send. SourcesFixture queues the
 * list answer, shows the page and, unless told not to, waits for its rows; a test then queues
 * answers for its writes and presses buttons. Writes are judged by the request received, the
 * notice and loads(): a successful write asks for the list again, a refused one does not. A reload
 * replaces the rows, so their widgets have to be looked up again after it.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "modules/crm/pipeline/sources/pipeline_source_form.h"
#include "modules/crm/pipeline/sources/pipeline_sources_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

// Declared ahead of the data: moc does not read escapes inside raw strings.
class PipelineSourcesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void rowsAndPlatformSources();
    void rightsOfferTheControls();
    void formOpensAsTheRowShows_data();
    void formOpensAsTheRowShows();
    void saveAndRefusal();
    void switchResendsNameAndType();
    void deleteAsks();
    void failedLoadThenAdd();
};

namespace {

const QString kSources = u"/api/v1/crm/pipeline/sources"_s;
const QString kManage = u"pipeline.sources.manage"_s;

// Four usable rows and one entry that is no object and gets no row. is_active comes as a number
// and as a boolean, and lead_count as a number, as text or not at all, which shows as 0. web_form
// is a type the form does not offer.
json::object sourcesAnswer()
{
    return parseJson(R"({"sources": [
      {"id": 1, "name": "Fanpage Khách sạn Biển Xanh", "type": "facebook", "is_active": 1,
       "lead_count": 12, "last_collected_at": "2026-12-14 08:30", "editable": true},
      {"id": 2, "name": "Form đặt phòng trên website", "type": "web_form", "is_active": false,
       "lead_count": "7", "last_collected_at": "", "editable": true},
      {"id": 3, "name": "Booking.com", "type": "ota", "is_active": true, "editable": 1},
      {"id": 4, "name": "Zalo OA", "type": "zalo", "is_active": 0, "editable": "true"},
      "not an object"
    ]})")
        ->as_object();
}

// Window, server and page for one test. Pass wait = false when the first load is to fail or bring
// other than four rows, or the constructor waits for rows that never come.
struct SourcesFixture : CrmWindow {
    explicit SourcesFixture(QStringList rights = {kManage},
                            Reply answer = Reply::ok(sourcesAnswer()), bool wait = true)
    {
        server.on("GET", kSources, std::move(answer));
        page = new PipelineSourcesPage(ModuleContext({}, std::move(rights)),
                                       u"admin/crm/pipeline-sources"_s, repo, &window);
        page->resize(1200, 800);
        page->show();
        if (wait)
            waitRows(4);
    }
    void waitRows(int n) const
    {
        // The rows a write's reload brings, not the held ones it replaces.
        [&] { QTRY_VERIFY(!page->writing() && rows().size() == n); }();
    }
    QList<QWidget *> rows() const { return shown<QWidget>(page, u"sourceRow"_s); }
    QStringList texts(const QString &name) const { return visibleTexts(page, name); }
    // Row -1 searches the whole page, any other only that row. The result is null when no such
    // button is visible, which the rights test reads as a control not offered.
    QAbstractButton *button(const QString &name, int row = -1) const
    {
        return shown(row < 0 ? page : rows().value(row), name).value(0);
    }
    // The same object name is on a button where the user may switch the source and on a plain
    // label elsewhere, so the cast decides which text to read.
    QString activeText(int row) const
    {
        QWidget *w = rows().at(row)->findChild<QWidget *>(u"sourceActive"_s);
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            return b->text();
        return qobject_cast<QLabel *>(w)->text();
    }
    QDialog *awaitDialog(const QString &name) const
    {
        QDialog *d = nullptr;
        // QTRY_VERIFY contains a bare return, which would not compile in a function returning a
        // pointer; the lambda takes it. After a timeout d is still null.
        [&] { QTRY_VERIFY((d = dialog(name))); }();
        return d;
    }
    // Counts requests received, not lists drawn. A test that goes on to use the new rows also
    // needs waitRows().
    qsizetype loads() const { return server.requestsTo("GET", kSources).size(); }

    PipelineSourcesPage *page = nullptr;
};

QString sentText(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

void PipelineSourcesPageTest::rowsAndPlatformSources()
{
    SourcesFixture f;
    QCOMPARE(f.texts(u"sourceName"_s),
             (QStringList{u"Fanpage Khách sạn Biển Xanh"_s, u"Form đặt phòng trên website"_s,
                          u"Booking.com"_s, u"Zalo OA"_s}));
    QCOMPARE(f.texts(u"sourceType"_s),
             (QStringList{u"facebook"_s, u"web_form"_s, u"ota"_s, u"zalo"_s}));
    QCOMPARE(f.texts(u"sourceLeadCount"_s),
             (QStringList{u"12 lead"_s, u"7 lead"_s, u"0 lead"_s, u"0 lead"_s}));
    QCOMPARE(f.texts(u"sourceCollected"_s),
             (QStringList{u"2026-12-14 08:30"_s, u"—"_s, u"—"_s, u"—"_s}));
    // Only the JSON true is the tenant's own: 1 and "true" are platform sources.
    QCOMPARE(f.texts(u"sourcePlatform"_s).size(), 2);
    QVERIFY(!f.rows().at(0)->findChild<QWidget *>(u"sourcePlatform"_s));
    QVERIFY(f.rows().at(2)->findChild<QWidget *>(u"sourcePlatform"_s));
    QCOMPARE(f.activeText(0), u"Có"_s);
    QCOMPARE(f.activeText(1), u"Không"_s);
    QCOMPARE(f.activeText(2), u"Có"_s);
    QCOMPARE(f.activeText(3), u"Không"_s);
}

void PipelineSourcesPageTest::rightsOfferTheControls()
{
    for (const bool manage : {true, false}) {
        SourcesFixture f(manage ? QStringList{kManage} : QStringList{});
        QCOMPARE(bool(f.button(u"addSourceButton"_s)), manage);
        for (int row = 0; row < 4; ++row) {
            // The right alone is not enough: rows 2 and 3 are platform sources and stay read-only
            // even for a user who may manage.
            const bool own = manage && row < 2;
            QCOMPARE(bool(f.button(u"editSourceButton"_s, row)), own);
            QCOMPARE(bool(f.button(u"deleteSourceButton"_s, row)), own);
            QCOMPARE(bool(f.button(u"sourceActive"_s, row)), own);
            // The blank keeps the columns aligned.
            QCOMPARE(f.rows().at(row)->findChild<QWidget *>(u"sourceButtons"_s)->width(), 64);
        }
    }
}

void PipelineSourcesPageTest::formOpensAsTheRowShows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("active");
    QTest::newRow("facebook, on") << 0 << u"facebook"_s << true;
    // Shown "Không" (JSON false): the switch opens off; an unknown type opens as website.
    QTest::newRow("unknown type, off") << 1 << u"website"_s << false;
}

void PipelineSourcesPageTest::formOpensAsTheRowShows()
{
    QFETCH(int, row);
    QFETCH(QString, type);
    QFETCH(bool, active);
    SourcesFixture f;
    // Only row 1 goes on to save, and its source has id 2: rows count from 0, ids from 1.
    f.server.on("PATCH", kSources + u"/2"_s, Reply::ok(json::object{}));
    pressButton(f.button(u"editSourceButton"_s, row), u"editSourceButton"_s);
    QDialog *d = f.awaitDialog(u"sourceForm"_s);
    QCOMPARE(d->windowTitle(), u"Sửa nguồn"_s);
    // The form's fields bear the same object names as the row's widgets, so the search starts at
    // the dialog.
    auto *types = d->findChild<QComboBox *>(u"sourceType"_s);
    QStringList offered;
    for (int i = 0; i < types->count(); ++i)
        offered << types->itemText(i);
    QCOMPARE(offered,
             (QStringList{u"facebook"_s, u"ota"_s, u"website"_s, u"tiktok"_s, u"referral"_s}));
    QCOMPARE(types->currentText(), type);
    QCOMPARE(d->findChild<QCheckBox *>(u"sourceActive"_s)->isChecked(), active);
    if (row == 1) {
        pressButton(d->findChild<QAbstractButton *>(u"sourceFormSave"_s), u"sourceFormSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu nguồn."_s);
        // Saving from the form turns web_form into website, because that is what the box shows for
        // a type it does not know. The row's switch keeps the raw type; see
        // switchResendsNameAndType().
        QCOMPARE(
            f.server.requestsTo("PATCH", kSources + u"/2"_s).last().bodyText(),
            sentText(R"({"name":"Form đặt phòng trên website","type":"website","is_active":0})"));
        QTRY_COMPARE(f.loads(), 2);
    }
}

void PipelineSourcesPageTest::saveAndRefusal()
{
    SourcesFixture f;
    // Used in order: the first POST is refused, the second accepted.
    f.server.on("POST", kSources, Reply::fail(u"Tên không được trống"_s));
    f.server.on("POST", kSources, Reply::ok(json::object{}));
    pressButton(f.button(u"addSourceButton"_s), u"addSourceButton"_s);
    QDialog *d = f.awaitDialog(u"sourceForm"_s);
    QCOMPARE(d->windowTitle(), u"Thêm nguồn"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"sourceType"_s)->currentText(), u"website"_s);
    QVERIFY(d->findChild<QCheckBox *>(u"sourceActive"_s)->isChecked());
    // An empty name goes to the server, which refuses; the dialog keeps what was chosen.
    chooseText(d->findChild<QComboBox *>(u"sourceType"_s), u"sourceType"_s, u"tiktok"_s);
    pressButton(d->findChild<QAbstractButton *>(u"sourceFormSave"_s), u"sourceFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Tên không được trống"_s);
    QVERIFY(noticeIsError());
    // The body is compared as text, so the order of the keys counts too, and so does is_active as
    // 1 and not true.
    QCOMPARE(f.server.requestsTo("POST", kSources).last().bodyText(),
             sentText(R"({"name":"","type":"tiktok","is_active":1})"));
    QVERIFY(f.dialog(u"sourceForm"_s));
    QCOMPARE(f.loads(), 1);
    // The same dialog is still open after the refusal, so d stays valid and tiktok is still
    // chosen. The spaces around the name are to be trimmed before it is sent.
    d->findChild<QLineEdit *>(u"sourceName"_s)->setText(u"  Kênh TikTok  "_s);
    pressButton(d->findChild<QAbstractButton *>(u"sourceFormSave"_s), u"sourceFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu nguồn."_s);
    QTRY_VERIFY(!f.dialog(u"sourceForm"_s));
    QCOMPARE(f.server.requestsTo("POST", kSources).last().bodyText(),
             sentText(R"({"name":"Kênh TikTok","type":"tiktok","is_active":1})"));
    QTRY_COMPARE(f.loads(), 2);
}

void PipelineSourcesPageTest::switchResendsNameAndType()
{
    SourcesFixture f;
    f.server.on("PATCH", kSources + u"/1"_s, Reply::ok(json::object{}).held());
    f.server.on("PATCH", kSources + u"/2"_s, Reply::fail(u"Không đổi được"_s));
    pressButton(f.button(u"sourceActive"_s, 0), u"sourceActive"_s);
    // While the switch is sent, the row's controls wait.
    QVERIFY(!f.button(u"sourceActive"_s, 0)->isEnabled());
    QVERIFY(!f.button(u"deleteSourceButton"_s, 0)->isEnabled());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Checked again once the server has the request: the controls must stay off until the answer,
    // not only in the moment of the press.
    QVERIFY(!f.button(u"sourceActive"_s, 0)->isEnabled());
    QVERIFY(!f.button(u"deleteSourceButton"_s, 0)->isEnabled());
    f.server.release();
    QTRY_COMPARE(f.loads(), 2);
    // The switch sends the source's name and type along with the state turned round: is_active was
    // 1 and goes as 0.
    QCOMPARE(f.server.requestsTo("PATCH", kSources + u"/1"_s).last().bodyText(),
             sentText(R"({"name":"Fanpage Khách sạn Biển Xanh","type":"facebook","is_active":0})"));
    // A successful switch shows no notice; the reloaded list is what tells the user.
    QCOMPARE(noticeText(), QString());
    // A second list request does not mean that its rows are drawn. Pressing before then could hit
    // a row about to be replaced.
    f.waitRows(4);
    pressButton(f.button(u"sourceActive"_s, 1), u"sourceActive"_s);
    QTRY_COMPARE(noticeText(), u"Không đổi được"_s);
    // The raw type goes back as sent; JSON false flips to 1.
    QCOMPARE(f.server.requestsTo("PATCH", kSources + u"/2"_s).last().bodyText(),
             sentText(R"({"name":"Form đặt phòng trên website","type":"web_form","is_active":1})"));
    // Still the first load and the reload after the first switch; the refusal added none.
    QCOMPARE(f.loads(), 2);
}

void PipelineSourcesPageTest::deleteAsks()
{
    SourcesFixture f;
    f.server.on("DELETE", kSources + u"/1"_s, Reply::ok());
    pressButton(f.button(u"deleteSourceButton"_s, 0), u"deleteSourceButton"_s);
    QDialog *confirm = f.awaitDialog(u"confirmDialog"_s);
    QCOMPARE(confirm->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xoá nguồn \"Fanpage Khách sạn Biển Xanh\"?"_s);
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmNo"_s), u"confirmNo"_s);
    pressButton(f.button(u"deleteSourceButton"_s, 0), u"deleteSourceButton"_s);
    confirm = f.awaitDialog(u"confirmDialog"_s);
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã xoá nguồn."_s);
    // One request after two questions: answering No sent nothing.
    QCOMPARE(f.server.requestsTo("DELETE", kSources + u"/1"_s).size(), 1);
    QTRY_COMPARE(f.loads(), 2);
}

void PipelineSourcesPageTest::failedLoadThenAdd()
{
    SourcesFixture f({kManage}, Reply::fail(u"Máy chủ bận"_s, 500), false);
    // Served to the reload after the add. It replaces the error text with the no-data text, so a
    // save also brings the page back from a failed first load.
    f.server.on("GET", kSources, Reply::ok(json::object{{"sources", json::array{}}}));
    f.server.on("POST", kSources, Reply::ok(json::object{}));
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    pressButton(f.button(u"addSourceButton"_s), u"addSourceButton"_s);
    QDialog *d = f.awaitDialog(u"sourceForm"_s);
    pressButton(d->findChild<QAbstractButton *>(u"sourceFormSave"_s), u"sourceFormSave"_s);
    QTRY_COMPARE(f.texts(u"pipelineNoData"_s).size(), 1);
    QVERIFY(f.texts(u"errorText"_s).isEmpty());

    // Data that is no object is a failed load, never a crash.
    SourcesFixture g({kManage}, Reply::ok(json::array{1, 2}), false);
    QTRY_COMPARE(g.texts(u"errorText"_s).size(), 1);
}

QTEST_MAIN(PipelineSourcesPageTest)
#include "pipeline_sources_page_test.moc"
