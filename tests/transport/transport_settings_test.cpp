// The transport settings page: the fields it fills and their two defaults, which apply only
// after a successful load; the logo shown and never sent; the body of a save; the right; the
// save offered only after a load; the button while a save runs; failures in the error card.

#include "transport_test_fixture.h"

#include "modules/transport/content/clipped_text.h"
#include "modules/transport/settings/settings_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"
#include "tenant/module_context.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

const QString kSettings = u"/api/v1/transport/settings"_s;
// With this right the page offers its save button; open() passes it unless a test asks for others.
const QStringList kSettingsRight{u"transport.settings.manage"_s};

// A window for the settings page with the lookups the tests need. The answers are registered
// first, then open() starts the load and loaded() waits for it; the page is not built in the
// constructor, which makes this order possible.
struct SettingsFixture : TransportWindow {
    void open(QStringList rights = kSettingsRight)
    {
        page = put(new transport::TransportSettingsPage(ModuleContext({}, std::move(rights)),
                                                        u"admin/transport/settings"_s, repo));
    }
    void answer(const char *data)
    {
        server.on("GET", kSettings, Reply::ok(testjson::parsed(data)));
    }
    // Waits for the load to end.
    void loaded() { QTRY_VERIFY(one(u"transportHeader"_s)); }

    QString field(const QString &key) const
    {
        if (auto *line = one<QLineEdit>(key, page))
            return line->text();
        auto *lines = one<QPlainTextEdit>(key, page);
        return lines ? lines->toPlainText() : u"<none>"_s;
    }
    // Replaces the whole text, as the insert lands on the selection. If the field is missing, the
    // check fails the test but returns only from this helper; the calling test runs on.
    void typeLines(const QString &key, const QString &text)
    {
        auto *lines = one<QPlainTextEdit>(key, page);
        QVERIFY2(lines, qPrintable(key));
        lines->setFocus();
        lines->selectAll();
        lines->insertPlainText(text);
    }
    // Null when the button is not visible, which is how the tests check that no save is offered.
    QAbstractButton *saveButton() const
    {
        return one<QAbstractButton>(u"transportSettingsSave"_s, page);
    }
    bool logoShown() const { return one(u"transportSettingsLogoLine"_s, page) != nullptr; }

    // Null until open() has run. Lookups given a null page would search the whole window instead.
    transport::TransportSettingsPage *page = nullptr;
};

// Listed in the order in which the page writes them to the body; one test compares the two lists
// directly, so the order counts.
const QStringList kTenKeys{
    u"transport_company_name"_s, u"transport_hotline"_s,          u"transport_email"_s,
    u"transport_address"_s,      u"transport_default_currency"_s, u"transport_booking_prefix"_s,
    u"transport_terms"_s,        u"transport_zalo_oa_id"_s,       u"transport_whatsapp_number"_s,
    u"transport_footer_html"_s};

} // namespace

class TransportSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fillsTheFieldsAndShowsTheLogo();
    void defaultsOfEmptyValues_data();
    void defaultsOfEmptyValues();
    void savesAllTenTrimmedExceptTheFooter();
    void buttonDisabledWhileSaving();
    void failedLoadOffersNoSave();
    void failedSaveKeepsTheFields();
    void withoutTheRightThereIsNoSave();
};

// The answer is held back so that the page can be seen while loading: spinner but no header, and
// after the release the other way round.
void TransportSettingsTest::fillsTheFieldsAndShowsTheLogo()
{
    SettingsFixture f;
    f.server.on(
        "GET", kSettings,
        Reply::ok(
            testjson::parsed(
                R"({"values":{"transport_company_name":"Công ty TNHH Vận tải Sông Hàn","transport_hotline":19006868,"transport_email":"datxe@songhan.vn","transport_default_currency":"USD","transport_booking_prefix":"SH","transport_terms":"Huỷ trước 24 giờ.\nHoàn tiền đủ.","transport_footer_html":"<b>Giấy phép</b> số 1","transport_logo":"https://cdn.songhan.vn/logo.png","other":"x"}})"))
            .held());
    f.open();
    // One held answer means the request has reached the server, so the load is certainly still
    // running here.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.spinnerShown());
    QVERIFY(!f.one(u"transportHeader"_s));
    f.server.release();
    f.loaded();
    QVERIFY(!f.spinnerShown());
    QCOMPARE(f.field(u"transport_company_name"_s), u"Công ty TNHH Vận tải Sông Hàn"_s);
    QCOMPARE(f.field(u"transport_hotline"_s), u"19006868"_s);
    QCOMPARE(f.field(u"transport_address"_s), QString());
    // Values from the server win over the defaults VND and TR.
    QCOMPARE(f.field(u"transport_default_currency"_s), u"USD"_s);
    QCOMPARE(f.field(u"transport_booking_prefix"_s), u"SH"_s);
    QCOMPARE(f.field(u"transport_terms"_s), u"Huỷ trước 24 giờ.\nHoàn tiền đủ."_s);
    // Shown as typed text, never as markup.
    QCOMPARE(f.field(u"transport_footer_html"_s), u"<b>Giấy phép</b> số 1"_s);
    QVERIFY(f.logoShown());
    auto *logo = f.one<transport::ClippedText>(u"transportSettingsLogo"_s, f.page);
    QVERIFY(logo);
    QCOMPARE(logo->fullText(), u"https://cdn.songhan.vn/logo.png"_s);
    QVERIFY(!f.errorCardShown());
    QVERIFY(f.saveButton());
    QCOMPARE(f.sent("GET", kSettings).size(), 1);
}

// Four ways of having no value. The nulls row leaves the booking prefix out altogether, so it
// covers a null and an absent key at once.
void TransportSettingsTest::defaultsOfEmptyValues_data()
{
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("empty texts") << QByteArray(
        R"({"values":{"transport_default_currency":"","transport_booking_prefix":"","transport_logo":""}})");
    QTest::newRow("nulls") << QByteArray(
        R"({"values":{"transport_default_currency":null,"transport_logo":null}})");
    QTest::newRow("values absent") << QByteArray("{}");
    QTest::newRow("values not an object") << QByteArray(R"({"values":["VND"]})");
}

// The defaults show and, untouched, are saved.
void TransportSettingsTest::defaultsOfEmptyValues()
{
    QFETCH(QByteArray, data);
    SettingsFixture f;
    f.answer(data.constData());
    f.server.on("POST", kSettings, Reply::ok());
    f.open();
    f.loaded();
    QCOMPARE(f.field(u"transport_default_currency"_s), u"VND"_s);
    QCOMPARE(f.field(u"transport_booking_prefix"_s), u"TR"_s);
    QCOMPARE(f.field(u"transport_company_name"_s), QString());
    QVERIFY(!f.logoShown());
    f.click(u"transportSettingsSave"_s, 0, f.page);
    QTRY_COMPARE(f.sent("POST", kSettings).size(), 1);
    // All ten keys are sent even when empty, as text, and the defaults go out like typed values.
    // transport_logo is not among them.
    QCOMPARE(
        f.sent("POST", kSettings).at(0).bodyText(),
        uR"({"transport_company_name":"","transport_hotline":"","transport_email":"","transport_address":"","transport_default_currency":"VND","transport_booking_prefix":"TR","transport_terms":"","transport_zalo_oa_id":"","transport_whatsapp_number":"","transport_footer_html":""})"_s);
}

void TransportSettingsTest::savesAllTenTrimmedExceptTheFooter()
{
    SettingsFixture f;
    // The hotline is loaded as a number and not touched, and the logo is there to show that it
    // stays out of the body.
    f.answer(R"({"values":{"transport_hotline":19006868,"transport_logo":"logo.png"}})");
    f.server.on("POST", kSettings, Reply::ok());
    f.open();
    f.loaded();
    f.type(u"transport_company_name"_s, u"  Vận tải Sông Hàn  "_s, f.page);
    f.type(u"transport_email"_s, u" datxe@songhan.vn "_s, f.page);
    f.type(u"transport_whatsapp_number"_s, u" +84905123456"_s, f.page);
    // Line breaks at the ends are trimmed along with the spaces, leaving "Điều khoản".
    f.typeLines(u"transport_terms"_s, u"\n Điều khoản \n"_s);
    // The footer keeps its two leading spaces and final line break, since it is sent exactly as
    // typed.
    const QString footer = u"  <p>Giấy phép số 1</p>\n<script>x()</script>\n"_s;
    f.typeLines(u"transport_footer_html"_s, footer);
    f.click(u"transportSettingsSave"_s, 0, f.page);
    QTRY_COMPARE(f.sent("POST", kSettings).size(), 1);
    const json::value body = f.sent("POST", kSettings).at(0).json.value();
    QStringList keys;
    for (const auto &m : body.as_object())
        keys << toQString(m.key());
    QCOMPARE(keys, kTenKeys);
    QCOMPARE(asStr(member(body, "transport_company_name")), u"Vận tải Sông Hàn"_s);
    // The number 19006868 must go back as the text "19006868".
    QVERIFY(member(body, "transport_hotline").is_string());
    QCOMPARE(asStr(member(body, "transport_hotline")), u"19006868"_s);
    QCOMPARE(asStr(member(body, "transport_email")), u"datxe@songhan.vn"_s);
    QCOMPARE(asStr(member(body, "transport_whatsapp_number")), u"+84905123456"_s);
    QCOMPARE(asStr(member(body, "transport_terms")), u"Điều khoản"_s);
    QCOMPARE(asStr(member(body, "transport_footer_html")), footer);
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt."_s);
    // The page does not reload; what was typed stays as typed.
    QCOMPARE(f.sent("GET", kSettings).size(), 1);
    QCOMPARE(f.field(u"transport_company_name"_s), u"  Vận tải Sông Hàn  "_s);
    QCOMPARE(f.field(u"transport_footer_html"_s), footer);
}

// The held answer keeps the first save open while the button is tried again.
void TransportSettingsTest::buttonDisabledWhileSaving()
{
    SettingsFixture f;
    f.answer(R"({"values":{}})");
    f.server.on("POST", kSettings, Reply::ok().held());
    f.open();
    f.loaded();
    QVERIFY(f.saveButton()->isEnabled());
    f.click(u"transportSettingsSave"_s, 0, f.page);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.sent("POST", kSettings).size(), 1);
    QVERIFY(!f.saveButton()->isEnabled());
    // click() on a disabled button does nothing, so the count of POSTs is still 1 after the
    // release.
    f.saveButton()->click();
    f.server.release();
    QTRY_VERIFY(f.saveButton()->isEnabled());
    QCOMPARE(f.sent("POST", kSettings).size(), 1);
}

// After a failed load the fields are empty: saving them would blank every stored setting.
void TransportSettingsTest::failedLoadOffersNoSave()
{
    SettingsFixture f;
    // Two answers for the same request are served in the order they are registered: the refusal
    // for the first load, the values for the retry.
    f.server.on("GET", kSettings, Reply::fail(u"Không có quyền truy cập."_s, 403));
    f.answer(R"({"values":{"transport_company_name":"Sông Hàn"}})");
    f.open();
    // The header appears after a failed load as well, so loaded() tells that the load ended, not
    // that it worked.
    f.loaded();
    QTRY_VERIFY(f.errorCardShown());
    QCOMPARE(f.errorCardText(), u"Không có quyền truy cập."_s);
    QCOMPARE(f.field(u"transport_default_currency"_s), QString());
    QCOMPARE(f.field(u"transport_booking_prefix"_s), QString());
    QVERIFY(!f.logoShown());
    QVERIFY(!f.saveButton());
    QVERIFY(f.sent("POST", kSettings).isEmpty());
    // "Thử lại" loads again; once the settings are in, the save is offered.
    f.click(u"retryButton"_s, 0, f.page);
    QTRY_VERIFY(f.saveButton());
    QCOMPARE(f.field(u"transport_company_name"_s), u"Sông Hàn"_s);
    QVERIFY(!f.errorCardShown());
    QCOMPARE(f.sent("GET", kSettings).size(), 2);
}

// The first save is refused, the second held. What was typed must survive the refusal, outer
// spaces included.
void TransportSettingsTest::failedSaveKeepsTheFields()
{
    SettingsFixture f;
    f.answer(R"({"values":{"transport_company_name":"Sông Hàn"}})");
    f.server.on("POST", kSettings, Reply::fail(u"Email không hợp lệ."_s));
    f.server.on("POST", kSettings, Reply::ok().held());
    f.open();
    f.loaded();
    f.type(u"transport_email"_s, u" sai@ "_s, f.page);
    f.click(u"transportSettingsSave"_s, 0, f.page);
    QTRY_VERIFY(f.errorCardShown());
    QCOMPARE(f.errorCardText(), u"Email không hợp lệ."_s);
    QVERIFY(!f.one(u"retryButton"_s, f.page)); // "Lưu" sends again, not a reload
    QCOMPARE(f.field(u"transport_email"_s), u" sai@ "_s);
    QCOMPARE(f.field(u"transport_company_name"_s), u"Sông Hàn"_s);
    // The second click would be lost on a button still disabled from the first save.
    QTRY_VERIFY(f.saveButton()->isEnabled());
    // A new save clears the old error first.
    f.click(u"transportSettingsSave"_s, 0, f.page);
    // The second save has reached the server but has no answer yet, so the old error must have
    // been cleared at the start of the save and not by its success.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.errorCardShown());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã lưu cài đặt."_s);
    QVERIFY(!f.errorCardShown());
    QCOMPARE(f.sent("POST", kSettings).size(), 2);
}

// Without the right the button is missing, but the fields remain open for typing.
void TransportSettingsTest::withoutTheRightThereIsNoSave()
{
    SettingsFixture f;
    f.answer(R"({"values":{"transport_company_name":"Sông Hàn"}})");
    f.open({u"transport.cms.manage"_s});
    f.loaded();
    QVERIFY(!f.saveButton());
    auto *name = f.one<QLineEdit>(u"transport_company_name"_s, f.page);
    QVERIFY(name && name->isEnabled() && !name->isReadOnly());
    // All ten fields must be visible and carry an accessible name, which is what a screen reader
    // announces.
    for (const QString &key : kTenKeys) {
        QWidget *input = f.one(key, f.page);
        QVERIFY2(input && !input->accessibleName().isEmpty(), qPrintable(key));
    }
}

QTEST_MAIN(TransportSettingsTest)
#include "transport_settings_test.moc"
