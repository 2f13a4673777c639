/*
 * Checks the CRM settings page against fixed server answers: what it shows, what it sends, and
 * when it loads again. SettingsFixture registers the settings answer, then opens the page; a test
 * adds the write routes it needs, waits for the statuses table and drives the widgets by name.
 * Requests recorded by the server and the notice text are the evidence. A save replaces what is
 * typed by the stored values, adding an entry keeps it, and a refusal neither reloads nor clears
 * it.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/settings/crm_settings_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kSettings = u"/api/v1/crm/settings"_s;
const QString kStatuses = u"/api/v1/crm/settings/statuses"_s;
const QString kSources = u"/api/v1/crm/settings/sources"_s;
// With this right the page can be edited; an empty list in its place gives the read-only page.
const QStringList kSettingsManage{u"crm.settings.manage"_s};

// The rows mix types on purpose: is_default is "1" in one and true in the other, own is true,
// false or 1, and a colour and a currency name are empty. The display test relies on each of
// these, so tidying them up would void its checks.
json::value settingsAnswer(const char *prefix = "HD-")
{
    json::value v = *parseJson(QByteArray(R"({
        "settings": {"invoice_prefix": "", "invoice_terms": "Thanh toán trong 7 ngày",
                     "default_currency_id": 2},
        "statuses": [{"id": 1, "name": "Mới", "color": "#22C55E", "is_default": "1", "own": false},
                     {"id": 5, "name": "Tiềm năng", "color": "", "is_default": true, "own": true}],
        "sources": [{"id": 3, "name": "Mạng xã hội", "own": true},
                    {"id": 4, "name": "Website", "own": 1}],
        "currencies": [{"id": 1, "code": "VND", "name": ""},
                       {"id": 2, "code": "USD", "name": "Đô la Mỹ"}]})"));
    v.as_object()["settings"].as_object()["invoice_prefix"] = prefix;
    return v;
}

// The page over one settings answer, which reloads get as well, so a refilled form shows "HD-"
// again.
struct SettingsFixture : CrmWindow {
    explicit SettingsFixture(QStringList rights = kSettingsManage,
                             json::value answer = settingsAnswer())
    {
        // Registered before the page exists, so that its first load finds the answer.
        server.on("GET", kSettings, Reply::ok(std::move(answer)));
        auto *layout = new QVBoxLayout(&window);
        page = new CrmSettingsPage(ModuleContext({}, std::move(rights)), u"admin/crm/settings"_s,
                                   repo);
        layout->addWidget(page);
    }
    ~SettingsFixture() { hideSnack(); }
    template<typename W = QWidget>
    W *find(const QString &name) const
    {
        // Finds hidden widgets too and gives null when there is none, unlike press, which picks
        // among the visible ones.
        return page->findChild<W *>(name);
    }
    WebTable *statuses() const { return visibleTable(page, u"crmStatusesTable"_s); }
    WebTable *sources() const { return visibleTable(page, u"crmSourcesTable"_s); }
    void press(const QString &name, int index = 0) const
    {
        pressButton(shown(page, name).value(index), name);
    }
    // The page's first load counts as 1, so 2 means one reload.
    int loads() const { return int(server.requestsTo("GET", kSettings).size()); }

    CrmSettingsPage *page = nullptr;
};

} // namespace

class CrmSettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row. The delete test expects an empty notice, which one
    // left standing would spoil.
    void cleanup() { hideSnack(); }
    void showsDefaultsStatusesAndSources();
    void readOnlyWithoutTheRight();
    void saveSendsWhatIsTypedAndReloads();
    void addingKeepsTypedDefaults_data();
    void addingKeepsTypedDefaults();
    void deleteAsksThenReloads();
    void refusalsShowAsErrorNotices();
    void failedLoadShowsTheMessage();
};

void CrmSettingsPageTest::showsDefaultsStatusesAndSources()
{
    SettingsFixture f;
    QTRY_VERIFY(f.statuses());
    QCOMPARE(f.find<QLineEdit>(u"crmSettingsPrefix"_s)->text(), u"HD-"_s);
    QCOMPARE(f.find<QPlainTextEdit>(u"crmSettingsTerms"_s)->toPlainText(),
             u"Thanh toán trong 7 ngày"_s);
    auto *currency = f.find<QComboBox>(u"crmSettingsCurrency"_s);
    QStringList labels;
    for (int i = 0; i < currency->count(); ++i)
        labels << currency->itemText(i);
    // The first entry stands for no currency. VND has an empty name and shows its code alone; id 2
    // is the stored default and so the current one.
    QCOMPARE(labels, (QStringList{u"-- Không đặt --"_s, u"VND"_s, u"USD — Đô la Mỹ"_s}));
    QCOMPARE(currency->currentText(), u"USD — Đô la Mỹ"_s);

    WebTable *statuses = f.statuses();
    QCOMPARE(statuses->rowCount(), 2);
    // The swatch reads the hex text; an empty colour is grey, not transparent.
    QCOMPARE(statuses->cellWidget(0, 0)->accessibleName(), u"#22C55E"_s);
    QCOMPARE(statuses->cellWidget(1, 0)->accessibleName(), u"#6C757D"_s);
    // Own is false for the first status and true for the second, and only the first carries the
    // system label.
    QVERIFY(statuses->cellWidget(0, 1)->findChild<QLabel *>(u"crmSettingsSystem"_s));
    QVERIFY(!statuses->cellWidget(1, 1)->findChild<QLabel *>(u"crmSettingsSystem"_s));
    // The default's mark is painted, read by its name.
    QCOMPARE(statuses->cellText(0, 2), u"Mặc định"_s); // "1" is the default
    QCOMPARE(statuses->cellText(1, 2), QString());     // true is not
    QVERIFY(!statuses->cellWidget(0, 2));
    QVERIFY(!statuses->cellWidget(0, 3)); // a system row is never deletable
    QVERIFY(statuses->cellWidget(1, 3));
    WebTable *sources = f.sources();
    QCOMPARE(sources->rowCount(), 2);
    QVERIFY(sources->cellWidget(0, 1));
    QVERIFY(!sources->cellWidget(1, 1)); // "own" must be true itself
    QVERIFY(sources->cellWidget(1, 0)->findChild<QLabel *>(u"crmSettingsSystem"_s));
}

void CrmSettingsPageTest::readOnlyWithoutTheRight()
{
    SettingsFixture f(QStringList{});
    // Once the table shows, the answer is in, so the missing buttons below are not just those of a
    // page still loading.
    QTRY_VERIFY(f.statuses());
    QVERIFY(!f.find<QLineEdit>(u"crmSettingsPrefix"_s)->isEnabled());
    QVERIFY(!f.find<QPlainTextEdit>(u"crmSettingsTerms"_s)->isEnabled());
    QVERIFY(!f.find<QComboBox>(u"crmSettingsCurrency"_s)->isEnabled());
    // Only visible buttons count here, so one that is hidden passes as well as one never made.
    for (const QString &name : {u"crmSettingsSave"_s, u"addStatusButton"_s, u"addSourceButton"_s,
                                u"deleteStatusButton"_s, u"deleteSourceButton"_s})
        QVERIFY2(CrmWindow::shown(f.page, name).isEmpty(), qPrintable(name));
}

void CrmSettingsPageTest::saveSendsWhatIsTypedAndReloads()
{
    json::value missing = settingsAnswer();
    // The list holds ids 1 and 2, so 9 matches no entry.
    missing.as_object()["settings"].as_object()["default_currency_id"] = 9;
    SettingsFixture f(kSettingsManage, std::move(missing));
    // The answer is held back to keep the save under way while the button's busy state is read.
    f.server.on("PUT", kSettings, Reply::ok(json::object{}).held());
    QTRY_VERIFY(f.statuses());
    // A stored currency the list lacks shows nothing and is sent back as it was.
    QCOMPARE(f.find<QComboBox>(u"crmSettingsCurrency"_s)->currentIndex(), -1);
    f.find<QLineEdit>(u"crmSettingsPrefix"_s)->setText(u" INV/ "_s);
    f.find<QPlainTextEdit>(u"crmSettingsTerms"_s)->setPlainText(u"  30 ngày  "_s);
    f.press(u"crmSettingsSave"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.find<WebButton>(u"crmSettingsSave"_s) &&
            !f.find<WebButton>(u"crmSettingsSave"_s)->isEnabled());
    QCOMPARE(f.find<WebButton>(u"crmSettingsSave"_s)->text(), u"Đang lưu…"_s);
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt CRM."_s);
    const auto puts = f.server.requestsTo("PUT", kSettings);
    QCOMPARE(puts.size(), 1);
    // Prefix and terms go out with their outer spaces, and the unlisted currency 9 survives the
    // save.
    QCOMPARE(
        puts.first().bodyText(),
        uR"({"invoice_prefix":" INV/ ","invoice_terms":"  30 ngày  ","default_currency_id":9})"_s);
    // The reload after a save puts the stored values back.
    QTRY_COMPARE(f.loads(), 2);
    // The typed " INV/ " gives way to "HD-", which shows that the form was filled again.
    QTRY_COMPARE(f.find<QLineEdit>(u"crmSettingsPrefix"_s)->text(), u"HD-"_s);
    // The button is looked up on each try and tested for null, so the wait also holds if the
    // reload replaces it.
    QTRY_VERIFY(f.find<WebButton>(u"crmSettingsSave"_s) &&
                f.find<WebButton>(u"crmSettingsSave"_s)->isEnabled());
}

void CrmSettingsPageTest::addingKeepsTypedDefaults_data()
{
    QTest::addColumn<bool>("status");
    QTest::newRow("status") << true;
    QTest::newRow("source") << false;
}

void CrmSettingsPageTest::addingKeepsTypedDefaults()
{
    QFETCH(bool, status);
    SettingsFixture f;
    const QString path = status ? kStatuses : kSources;
    f.server.on("POST", path, Reply::ok(json::object{{"id", 9}}));
    QTRY_VERIFY(f.statuses());
    // Typed before the dialog opens, so the reload that follows has unsaved text it could lose.
    f.find<QLineEdit>(u"crmSettingsPrefix"_s)->setText(u"MỚI-"_s);
    f.press(status ? u"addStatusButton"_s : u"addSourceButton"_s);
    const QString dialogName = status ? u"addStatusDialog"_s : u"addSourceDialog"_s;
    QTRY_VERIFY(f.dialog(dialogName));
    QDialog *dialog = f.dialog(dialogName);
    dialog->findChild<QLineEdit *>(u"crmSettingsNewName"_s)->setText(u"  Hội chợ  "_s);
    pressButton(dialog->findChild<QAbstractButton *>(u"dialogSave"_s), u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã thêm."_s);
    const auto posts = f.server.requestsTo("POST", path);
    QCOMPARE(posts.size(), 1);
    // The name is trimmed, unlike the prefix and terms of a save. A status also sends a colour,
    // here the one the dialog starts with; a source has none.
    QCOMPARE(posts.first().bodyText(),
             status ? uR"({"name":"Hội chợ","color":"#22C55E"})"_s : uR"({"name":"Hội chợ"})"_s);
    // Read before the second load, the prefix would still be "MỚI-" and prove nothing.
    QTRY_COMPARE(f.loads(), 2);
    QTRY_VERIFY(f.statuses());
    // The lists reload; what is typed in the defaults stays.
    QCOMPARE(f.find<QLineEdit>(u"crmSettingsPrefix"_s)->text(), u"MỚI-"_s);
}

void CrmSettingsPageTest::deleteAsksThenReloads()
{
    SettingsFixture f;
    // Status 5 is the only deletable row, so the first visible delete button is its own.
    f.server.on("DELETE", kStatuses + u"/5"_s, Reply::ok());
    QTRY_VERIFY(f.statuses());
    f.press(u"deleteStatusButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa mục này?"_s);
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    QTRY_COMPARE(f.server.requestsTo("DELETE", kStatuses + u"/5"_s).size(), 1);
    QTRY_COMPARE(f.loads(), 2);
    // A delete that succeeds is silent: the reloaded list is the only sign of it.
    QCOMPARE(noticeText(), QString());
}

void CrmSettingsPageTest::refusalsShowAsErrorNotices()
{
    SettingsFixture f;
    // Source 3 is the one with a delete button, since source 4 has the number 1 for own.
    f.server.on("DELETE", kSources + u"/3"_s, Reply::fail(u"Nguồn đang được dùng"_s));
    f.server.on("PUT", kSettings, Reply::fail(u"Tiền tố quá dài"_s));
    QTRY_VERIFY(f.statuses());
    f.press(u"deleteSourceButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Nguồn đang được dùng"_s);
    QVERIFY(noticeIsError());
    f.find<QLineEdit>(u"crmSettingsPrefix"_s)->setText(u"QUÁ-DÀI"_s);
    f.press(u"crmSettingsSave"_s);
    // The text differs from the first refusal, so the notice still up from the delete cannot
    // satisfy this wait.
    QTRY_COMPARE(noticeText(), u"Tiền tố quá dài"_s);
    QTRY_VERIFY(f.find<WebButton>(u"crmSettingsSave"_s) &&
                f.find<WebButton>(u"crmSettingsSave"_s)->isEnabled());
    QCOMPARE(f.find<QLineEdit>(u"crmSettingsPrefix"_s)->text(), u"QUÁ-DÀI"_s);
    // Neither refusal led to a reload; only the first load is counted, and the typed prefix stands
    // for correction.
    QCOMPARE(f.loads(), 1);
}

void CrmSettingsPageTest::failedLoadShowsTheMessage()
{
    // A plain CrmWindow, because SettingsFixture would register a successful answer for the same
    // path.
    CrmWindow w;
    w.server.on("GET", kSettings, Reply::fail(u"Máy chủ bận"_s, 500));
    auto *layout = new QVBoxLayout(&w.window);
    auto *page =
        new CrmSettingsPage(ModuleContext({}, kSettingsManage), u"admin/crm/settings"_s, w.repo);
    layout->addWidget(page);
    QTRY_VERIFY(page->findChild<QLabel *>(u"errorText"_s));
    QCOMPARE(page->findChild<QLabel *>(u"errorText"_s)->text(), u"Máy chủ bận"_s);
    // The message comes without a visible statuses table beside it.
    QVERIFY(!visibleTable(page, u"crmStatusesTable"_s));
}

QTEST_MAIN(CrmSettingsPageTest)
#include "crm_settings_page_test.moc"
