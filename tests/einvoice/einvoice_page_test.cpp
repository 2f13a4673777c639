/*
 * Runs the e-invoice page in a real window against a scripted server and checks what it asks for,
 * shows and saves. EinvDesk joins server, client, repository and page, and replaces the file
 * dialog with a callback that returns whatever the test put in picked. Tests script the replies
 * first, then call open, and wait with the QTRY macros because answers arrive through the event
 * loop. They look widgets up by object name among the visible ones and compare saved bodies as
 * text, so the order of the JSON keys counts too.
 */
#include "core/base/api_client.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/web_badge.h"
#include "modules/einvoice/einvoice_page.h"
#include "modules/einvoice/einvoice_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QString kEinvDash = u"/api/v1/einvoice/dashboard"_s;
const QString kEinvSettings = u"/api/v1/einvoice/settings"_s;
const QString kEinvLogs = u"/api/v1/einvoice/logs"_s;
const QStringList kEinvAllRights{u"einvoice.logs.view"_s, u"einvoice.settings.manage"_s};

QCoro::Task<bool> einvPageNoRefresh()
{
    co_return false;
}

// One page with everything below it. The members are declared so that the server exists before the
// client that takes its address, the client before the repository, and the repository before the
// window that will own the page.
struct EinvDesk {
    EinvDesk()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return einvPageNoRefresh(); }),
          repo(api)
    {
        window.resize(1200, 900);
    }
    // Delivers events still queued while the page and its repository are alive, since the members
    // go only after this body.
    ~EinvDesk() { QCoreApplication::sendPostedEvents(); }
    void open(int tab, QStringList rights = kEinvAllRights)
    {
        auto *layout = new QVBoxLayout(&window);
        // Takes the place of the file dialog. It records the extensions it was asked for and
        // returns picked; an empty optional is a cancelled choice. The closure uses the desk
        // through this, so the desk has to outlive the page's use of it.
        EinvoicePage::PickFile pick =
            [this](QStringList ext) -> QCoro::Task<std::optional<PickedFile>> {
            asked = ext;
            // Returns a copy, so picked keeps its value for a later click.
            std::optional<PickedFile> file = picked;
            co_return file;
        };
        page = new EinvoicePage(ModuleContext({}, std::move(rights)), u"admin/einvoice"_s, repo,
                                tab, std::move(pick));
        layout->addWidget(page);
        window.show();
    }
    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        // Hidden matches do not use up an index, so index i in the log tests is the i-th visible
        // row.
        int seen = 0;
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible() && seen++ == index)
                return w;
        return nullptr;
    }
    void click(const QString &name) const { pressButton(shown<QAbstractButton>(name), name); }
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, path);
    }
    // Gives an empty string both for a missing label and for an empty one, so it proves something
    // only when compared with a text.
    QString certText() const
    {
        auto *l = shown<QLabel>(u"certificateName"_s);
        return l ? l->text() : QString();
    }
    QString errorLine() const
    {
        auto *l = shown<QLabel>(u"tabErrorLine"_s);
        return l ? l->text() : QString();
    }

    TestServer server;
    ApiClient api;
    EinvoiceRepository repo;
    QWidget window;
    EinvoicePage *page = nullptr;
    std::optional<PickedFile> picked;
    QStringList asked;
};

void einvType(QLineEdit *field, const QString &text)
{
    // Selects the old text first, so the typed text replaces it instead of being added.
    field->selectAll();
    typeKeys(field, text);
}

// Builds the settings answer. The flags differ in type on purpose of the checks: has_password is
// true but has_misa_password is the number 1, and the form treats the two differently.
json::object einvStored(json::object extra = {})
{
    json::object s{{"provider", "Viettel"},
                   {"tax_code", "0401234567"},
                   {"username", "songhan"},
                   {"invoice_series", "1C24TAA"},
                   {"certificate_path", "certs/songhan.pfx"},
                   {"is_active", 1},
                   {"has_password", true},
                   {"has_misa_password", 1}};
    // A key in extra replaces the stored value of the same name, so {"provider","VNPT"} turns the
    // Viettel record into a VNPT one and leaves the rest.
    for (auto &kv : extra)
        s[kv.key()] = kv.value();
    return {{"settings", s}};
}

} // namespace

class EinvoicePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openingRequests_data();
    void openingRequests();
    void overviewAndLog();
    void logWithoutRight();
    void settingsFormAndSave();
    void refusedSaveKeepsEverything();
    void otherProviderAndReadOnly();
};

void EinvoicePageTest::openingRequests_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("paths");
    // The tab number is held within range: -1 opens tab 0 and 5 opens tab 2. The dashboard is
    // asked for whichever tab is opened; settings and logs only for their own.
    QTest::newRow("below") << -1 << 0 << QStringList{kEinvDash};
    QTest::newRow("settings") << 1 << 1 << QStringList{kEinvDash, kEinvSettings};
    QTest::newRow("logs") << 2 << 2 << QStringList{kEinvDash, kEinvLogs};
    QTest::newRow("above") << 5 << 2 << QStringList{kEinvDash, kEinvLogs};
}

void EinvoicePageTest::openingRequests()
{
    QFETCH(int, initial);
    QFETCH(int, tab);
    QFETCH(QStringList, paths);
    EinvDesk d;
    d.server.on("GET", kEinvDash, Reply::ok(json::object{}));
    d.server.on("GET", kEinvSettings, Reply::ok(einvStored()));
    d.server.on("GET", kEinvLogs, Reply::ok(json::object{}));
    d.open(initial);
    QTRY_COMPARE(d.server.requests().size(), paths.size());
    QStringList got;
    for (const RecordedRequest &r : d.server.requests())
        got << r.path;
    // The two opening requests may arrive in either order, so both lists are sorted before they
    // are compared.
    got.sort();
    paths.sort();
    QCOMPARE(got, paths);
    QCOMPARE(d.page->frame()->current(), tab);
    // Settled: every answer handed on, and nothing further asked.
    QTRY_VERIFY(settledClient(d.api));
    QCOMPARE(d.server.requests().size(), paths.size());
}

void EinvoicePageTest::overviewAndLog()
{
    EinvDesk d;
    d.server.on("GET", kEinvDash, Reply::fail(u"Hết phiên"_s, 500));
    // Four rows for the four status cases: success, pending, failed and none at all. A missing
    // status is labelled like a failed one, and a missing invoice number shows as "-".
    d.server.on(
        "GET", kEinvLogs,
        Reply::ok(json::object{{"logs", json::array{json::object{{"id", 9},
                                                                 {"einvoice_no", "0000127"},
                                                                 {"pattern", "1C24TAA"},
                                                                 {"status", "success"}},
                                                    json::object{{"id", 8}, {"status", "pending"}},
                                                    json::object{{"id", 7}, {"status", "failed"}},
                                                    json::object{{"id", 6}}}}}));
    d.open(0);
    QTRY_COMPARE(d.errorLine(), u"Hết phiên"_s);
    // After a failed overview the loading text is shown along with the error line.
    QTRY_VERIFY(d.shown(u"loadingText"_s));
    d.page->frame()->setCurrent(2);
    // The log must be on screen before the loops below, as they use the results of shown without a
    // null check.
    QTRY_VERIFY(d.shown(u"einvoiceLog"_s));
    QStringList badges, numbers;
    for (int i = 0; i < 4; ++i) {
        badges << d.shown<WebBadge>(u"einvoiceStatus"_s, i)->text();
        numbers << d.shown<QLabel>(u"einvoiceNo"_s, i)->text();
    }
    QCOMPARE(badges, (QStringList{u"Thành công"_s, u"Đang xử lý"_s, u"Lỗi"_s, u"Lỗi"_s}));
    QCOMPARE(numbers, (QStringList{u"0000127"_s, u"-"_s, u"-"_s, u"-"_s}));
    // Statuses of every width: the pattern column stands in line all the same.
    QSet<int> patternEdges;
    for (int i = 0; i < 4; ++i) {
        QLabel *pattern = d.shown<QLabel>(u"einvoicePattern"_s, i);
        // Positions are taken relative to the window, since each label's own x only counts from
        // its parent. One value in the set means the four labels share a left edge.
        patternEdges << pattern->mapTo(pattern->window(), QPoint(0, 0)).x();
    }
    QCOMPARE(patternEdges.size(), 1);
    // The overview is not asked again by showing its tab.
    d.page->frame()->setCurrent(0);
    // Waits until the client is at rest, so that an unwanted second dashboard request would
    // already be counted.
    QTRY_VERIFY(settledClient(d.api));
    QCOMPARE(d.sent("GET", kEinvDash).size(), 1);
    QCOMPARE(d.errorLine(), u"Hết phiên"_s);
}

// Without any right the logs tab shows a notice instead of the log, yet its request still goes out
// once. Null stats then give four zeros, and a missing provider gives the grey "not configured"
// badge.
void EinvoicePageTest::logWithoutRight()
{
    EinvDesk d;
    d.server.on("GET", kEinvDash, Reply::ok(json::object{{"stats", nullptr}}));
    d.server.on("GET", kEinvLogs, Reply::ok(json::object{}));
    d.open(2, QStringList{});
    QTRY_VERIFY(d.shown(u"noLogRight"_s));
    QTRY_COMPARE(d.sent("GET", kEinvLogs).size(), 1);
    d.page->frame()->setCurrent(0);
    QTRY_VERIFY(d.shown(u"einvoiceFigures"_s));
    QStringList figures;
    for (int i = 0; i < 4; ++i)
        figures << d.shown<QLabel>(u"einvoiceFigure"_s, i)->text();
    QCOMPARE(figures, (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    QCOMPARE(d.shown<WebBadge>(u"providerBadge"_s)->text(), u"Chưa cấu hình"_s);
    QCOMPARE(d.shown<WebBadge>(u"providerBadge"_s)->badgeStyle().color, QColor(0xFF6C757D));
}

void EinvoicePageTest::settingsFormAndSave()
{
    EinvDesk d;
    d.server.on("GET", kEinvDash, Reply::ok(json::object{}));
    d.server.on("GET", kEinvSettings, Reply::ok(einvStored()));
    d.server.on("POST", kEinvSettings, Reply::ok(json::object{}));
    d.open(1);
    QTRY_VERIFY(d.shown(u"einvoiceSettings"_s));
    QCOMPARE(d.shown<QLineEdit>(u"einvoice_tax_code"_s)->text(), u"0401234567"_s);
    // The stored password is not shown; has_password being true only puts a hint into the empty
    // field.
    QCOMPARE(d.shown<QLineEdit>(u"einvoice_password"_s)->placeholderText(), u"•••••••• (đã lưu)"_s);
    QCOMPARE(d.shown<QLineEdit>(u"einvoice_password"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(d.certText(), u"certs/songhan.pfx"_s);
    QVERIFY(d.shown<QCheckBox>(u"einvoiceActive"_s)->isChecked());

    // A cancelled pick changes nothing; a picked file shows its name at once.
    d.click(u"pickCertificate"_s);
    // Waiting for asked proves that the picker ran, so the unchanged certificate name on the next
    // line is the result of the empty pick.
    QTRY_COMPARE(d.asked, (QStringList{u"pfx"_s, u"p12"_s, u"cer"_s}));
    QCOMPARE(d.certText(), u"certs/songhan.pfx"_s);
    // The two bytes "ab" are YWI= in Base64, which is what the saved body must carry next to the
    // file name.
    d.picked = PickedFile{u"cert.pfx"_s, QByteArray("ab")};
    d.click(u"pickCertificate"_s);
    QTRY_COMPARE(d.certText(), u"cert.pfx"_s);

    // Two spaces count as a typed password: the body below carries them untrimmed.
    einvType(d.shown<QLineEdit>(u"einvoice_password"_s), u"  "_s);
    // Switching to MISA and back keeps both sets; MISA's stored flag is 1, not true: no hint.
    auto *provider = d.shown<QComboBox>(u"einvoiceProvider"_s);
    provider->setCurrentIndex(1);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal is
    // sent by hand.
    Q_EMIT provider->activated(1);
    QTRY_VERIFY(d.shown(u"einvoice_client_id"_s));
    QCOMPARE(d.shown<QLineEdit>(u"einvoice_misa_password"_s)->placeholderText(), QString());
    QVERIFY(!d.shown(u"certificateRow"_s));
    einvType(d.shown<QLineEdit>(u"einvoice_client_id"_s), u"cid"_s);
    d.click(u"einvoiceSave"_s);
    QTRY_COMPARE(d.sent("POST", kEinvSettings).size(), 1);
    // The body names MISA but still holds the Viettel fields, the password and the picked file,
    // although their widgets are hidden. Stored texts that were absent go out as empty strings.
    // The untouched MISA secrets are left out altogether.
    QCOMPARE(
        d.sent("POST", kEinvSettings).last().bodyText(),
        uR"({"provider":"MISA","is_active":1,"draft_mode":0,"tax_code":"0401234567","username":"songhan",)"
        uR"("api_base_url":"","template_code":"","invoice_series":"1C24TAA","default_invoice_type":"","serial":"",)"
        uR"("misa_tax_code":"","misa_username":"","client_id":"cid","misa_template_code":"","misa_invoice_series":"",)"
        uR"("password":"  ","certificate_base64":"YWI=","certificate_name":"cert.pfx"})"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình hóa đơn điện tử."_s);
    // Overview and settings are asked again; typed secrets and the picked file are let go.
    QTRY_COMPARE(d.sent("GET", kEinvSettings).size(), 2);
    // Two requests each: one from opening the page and one after the save.
    QTRY_COMPARE(d.sent("GET", kEinvDash).size(), 2);
    QTRY_VERIFY(d.shown(u"einvoice_password"_s));
    QCOMPARE(d.shown<QLineEdit>(u"einvoice_password"_s)->text(), QString());
    // The reloaded record is the Viettel one again, so its stored certificate path replaces the
    // picked name.
    QTRY_COMPARE(d.certText(), u"certs/songhan.pfx"_s);
}

void EinvoicePageTest::refusedSaveKeepsEverything()
{
    EinvDesk d;
    d.server.on("GET", kEinvDash, Reply::ok(json::object{}));
    // With no settings loaded, the form falls back on its own values, which is why the body below
    // names Viettel.
    d.server.on("GET", kEinvSettings, Reply::fail(u"Không tải được"_s));
    d.server.on("POST", kEinvSettings, Reply::fail(u"Sai mật khẩu"_s));
    d.open(1);
    // A failed load shows the form with what it holds.
    QTRY_VERIFY(d.shown(u"einvoiceSettings"_s));
    QCOMPARE(d.errorLine(), u"Không tải được"_s);
    einvType(d.shown<QLineEdit>(u"einvoice_password"_s), u"bí-mật"_s);
    d.click(u"einvoiceSave"_s);
    QTRY_COMPARE(noticeText(), u"Sai mật khẩu"_s);
    const QString body = d.sent("POST", kEinvSettings).last().bodyText();
    QVERIFY(body.contains(uR"("provider":"Viettel")"_s));
    // Secrets left empty and a certificate that was not picked must be absent from the body, not
    // sent as empty strings.
    QVERIFY(!body.contains(u"misa_password"_s));
    QVERIFY(!body.contains(u"certificate"_s));
    QTRY_VERIFY(d.shown<QAbstractButton>(u"einvoiceSave"_s));
    // The button is looked up again on each try, and the null check comes first because it may be
    // hidden while the save is running.
    QTRY_VERIFY(d.shown<QAbstractButton>(u"einvoiceSave"_s) &&
                d.shown<QAbstractButton>(u"einvoiceSave"_s)->isEnabled());
    QCOMPARE(d.shown<QLineEdit>(u"einvoice_password"_s)->text(), u"bí-mật"_s);
    // A refused save does not load the settings again, which would wipe what was typed.
    QCOMPARE(d.sent("GET", kEinvSettings).size(), 1);
}

void EinvoicePageTest::otherProviderAndReadOnly()
{
    EinvDesk d;
    d.server.on("GET", kEinvDash, Reply::ok(json::object{}));
    d.server.on("GET", kEinvSettings, Reply::ok(einvStored(json::object{{"provider", "VNPT"}})));
    // Only the right to view logs is given, so the form can be read but its fields are disabled
    // and the save and pick buttons are gone.
    d.open(1, QStringList{u"einvoice.logs.view"_s});
    QTRY_VERIFY(d.shown(u"einvoiceSettings"_s));
    QVERIFY(d.shown(u"einvoice_serial"_s)); // the Viettel set
    QVERIFY(!d.shown(u"einvoiceSave"_s));
    QVERIFY(!d.shown(u"pickCertificate"_s));
    QVERIFY(!d.shown<QComboBox>(u"einvoiceProvider"_s)->isEnabled());
    QVERIFY(!d.shown<QLineEdit>(u"einvoice_tax_code"_s)->isEnabled());
    QVERIFY(!d.shown<QCheckBox>(u"einvoiceActive"_s)->isEnabled());

    // With the right, the stored provider goes back as it was; the empty secrets stay out.
    EinvDesk m;
    m.server.on("GET", kEinvDash, Reply::ok(json::object{}));
    m.server.on("GET", kEinvSettings, Reply::ok(einvStored(json::object{{"provider", "VNPT"}})));
    m.server.on("POST", kEinvSettings, Reply::ok(json::object{}));
    m.open(1);
    QTRY_VERIFY(m.shown(u"einvoiceSave"_s));
    QVERIFY(m.shown(u"einvoice_serial"_s));
    m.click(u"einvoiceSave"_s);
    QTRY_COMPARE(m.sent("POST", kEinvSettings).size(), 1);
    const QString body = m.sent("POST", kEinvSettings).last().bodyText();
    // The form shows the Viettel fields for VNPT, yet the provider sent must be the stored name
    // and not the one whose fields are shown.
    QVERIFY2(body.startsWith(uR"({"provider":"VNPT","is_active":1,"draft_mode":0,)"_s),
             qPrintable(body));
    // Both quotes belong to the search, so that only the exact key matches and not a longer one
    // ending in password.
    QVERIFY(!body.contains(uR"("password")"_s));
    QVERIFY(!body.contains(u"client_secret"_s));
}

QTEST_MAIN(EinvoicePageTest)
#include "einvoice_page_test.moc"
