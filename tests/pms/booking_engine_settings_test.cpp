/*
 * Checks the settings form of the booking engine page from load to save: how stored values appear,
 * what the PATCH body holds, and what happens when the save or a load fails. Most tests open an
 * EngineDesk on engineAnswer(), sometimes with one value changed, act on the widgets and then
 * compare the notice, the fields and the requests the server recorded. The rest covers the header
 * buttons, the tabs, the preview address and the read-only view. Replies come asynchronously, so
 * results of a request are awaited before they are compared.
 */
#include "booking_engine_fixture.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "support/url_sink.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace {

// The body's keys in the order the page writes them: the hotel, the 32 texts, the 12 flags, the
// five selects, the cards and the five fee lists.
QStringList expectedSettingsKeys()
{
    // Compared entry by entry with the keys of the body, 56 in all, so a new form field must be
    // added here at the place where the page writes it.
    return {u"hotel_id"_s,
            u"hotel_name"_s,
            u"hotel_email"_s,
            u"hotel_phone"_s,
            u"hotel_address"_s,
            u"google_map_url"_s,
            u"hotel_description"_s,
            u"zalo_oa_id"_s,
            u"whatsapp_number"_s,
            u"primary_color"_s,
            u"secondary_color"_s,
            u"google_analytics_id"_s,
            u"check_in_time"_s,
            u"check_out_time"_s,
            u"max_nights"_s,
            u"max_rooms_per_booking"_s,
            u"min_advance_days"_s,
            u"max_advance_days"_s,
            u"cp_free_cancel_days"_s,
            u"cp_cancel_fee_percent"_s,
            u"cp_deposit_percent"_s,
            u"pp_children_free_age"_s,
            u"pp_extra_child_charge"_s,
            u"pp_crib_charge"_s,
            u"pp_extra_bed_charge"_s,
            u"pp_checkin_from"_s,
            u"pp_checkin_to"_s,
            u"pp_checkout_until"_s,
            u"pp_age_limit"_s,
            u"pp_curfew"_s,
            u"terms_url"_s,
            u"privacy_url"_s,
            u"notification_emails"_s,
            u"is_active"_s,
            u"payment_enabled"_s,
            u"cp_non_refundable"_s,
            u"pp_children_allowed"_s,
            u"pp_cribs_available"_s,
            u"pp_extra_beds_available"_s,
            u"pp_cash_accepted"_s,
            u"pp_bank_transfer"_s,
            u"pp_wifi_available"_s,
            u"pp_wifi_free"_s,
            u"pp_address_required"_s,
            u"pp_phone_required"_s,
            u"hotel_star_rating"_s,
            u"cp_cancel_fee_type"_s,
            u"cp_noshow_fee_type"_s,
            u"cp_prepayment"_s,
            u"pp_wifi_location"_s,
            u"pp_cards"_s,
            u"pp_fee_name"_s,
            u"pp_fee_name_vi"_s,
            u"pp_fee_amount"_s,
            u"pp_fee_type"_s,
            u"pp_fee_per"_s};
}

} // namespace

class BookingEngineSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Keeps a notice of one test from satisfying the next test's check.
    void cleanup() { hideSnack(); }

    void loadFillsTheForm()
    {
        EngineDesk desk;
        desk.open();
        QCOMPARE(desk.text(u"hotel_name"_s), u"Biển Ngọc"_s);
        // Whole numbers lose their decimals and others keep them: 30.0 shows as "30" and 2.5 as
        // "2.5".
        QCOMPARE(desk.text(u"max_nights"_s), u"30"_s);
        QCOMPARE(desk.text(u"max_rooms_per_booking"_s), u"2.5"_s);
        // The answer has neither this value nor google_map_url below: the missing number shows
        // "0", the missing address an empty field.
        QCOMPARE(desk.text(u"min_advance_days"_s), u"0"_s);
        QCOMPARE(desk.text(u"cp_free_cancel_days"_s), u"3"_s);
        QCOMPARE(desk.text(u"google_map_url"_s), QString());
        // The prefix tells the section of the answer: pp_ fields come from property_policies, here
        // guest_info.checkin_from, and cp_ fields from cancellation_policy.
        QCOMPARE(desk.text(u"pp_checkin_from"_s), u"14:00"_s);
        // Flags: true, 1, "1" and "true" are set; false, 0, "0" and missing are not.
        QVERIFY(desk.ticked(u"flag_is_active"_s));
        QVERIFY(desk.ticked(u"flag_payment_enabled"_s));
        QVERIFY(desk.ticked(u"flag_pp_children_allowed"_s));
        QVERIFY(desk.ticked(u"flag_cp_non_refundable"_s));
        QVERIFY(!desk.ticked(u"flag_pp_cribs_available"_s));
        QVERIFY(!desk.ticked(u"flag_pp_cash_accepted"_s));
        QVERIFY(!desk.ticked(u"flag_pp_wifi_available"_s));
        QVERIFY(!desk.ticked(u"flag_pp_phone_required"_s));
        // Read-only hotel fields, editable others.
        QVERIFY(desk.find<QLineEdit>(u"field_hotel_name"_s)->isReadOnly());
        QVERIFY(desk.find<QPlainTextEdit>(u"field_hotel_description"_s)->isReadOnly());
        QVERIFY(!desk.find<QLineEdit>(u"field_google_map_url"_s)->isReadOnly());
        // Locked even for a user who may manage the page, like the hotel's name and description.
        QVERIFY(!desk.find<QComboBox>(u"select_hotel_star_rating"_s)->isEnabled());
        QCOMPARE(desk.find<QComboBox>(u"select_hotel_star_rating"_s)->currentText(), u"4 Sao"_s);
        // A stored value outside the options is shown as it is.
        QCOMPARE(desk.find<QComboBox>(u"select_cp_cancel_fee_type"_s)->currentText(), u"hourly"_s);
        // The answer has no prepayment value, so the default option shows.
        QCOMPARE(desk.find<QComboBox>(u"select_cp_prepayment"_s)->currentText(),
                 u"Không yêu cầu"_s);
        QVERIFY(desk.ticked(u"card_visa"_s));
        QVERIFY(!desk.ticked(u"card_jcb"_s));
        auto *firstFee = desk.find<QWidget>(u"feeRow_0"_s);
        // Stops the test here if the row is missing, before the pointer is used.
        QVERIFY(firstFee);
        QCOMPARE(firstFee->findChild<QLineEdit *>(u"feeAmount"_s)->text(), u"350000"_s);
        auto *second = desk.find<QWidget>(u"feeRow_1"_s);
        // Unlike the cancel fee type above, a fee's unknown values are not kept: "odd" becomes the
        // fixed type and "week" the whole stay.
        QCOMPARE(second->findChild<QComboBox *>(u"feeType"_s)->currentText(), u"Cố định"_s);
        QCOMPARE(second->findChild<QComboBox *>(u"feePer"_s)->currentText(), u"Theo kỳ lưu trú"_s);
    }

    // Edits one field of several kinds, saves once and compares the single PATCH body, then
    // follows the reload after it.
    void saveSendsTheWholeFormInOrder()
    {
        EngineDesk desk;
        json::object answer = engineAnswer();
        // Without a stored rating the body has to carry 0, checked below.
        answer["settings"].as_object().erase("hotel_star_rating");
        desk.open(answer);
        desk.server.on("PATCH", kEnginePath, Reply::ok());
        // The spaces around the address are typed on purpose for the body check, which expects
        // them trimmed.
        desk.type(u"field_google_map_url"_s, u"  https://maps.app/x  "_s);
        desk.tick(u"flag_pp_wifi_free"_s);
        // Cards in tick order: "jcb" added, "visa" cleared and ticked again moves to the end.
        desk.tick(u"card_jcb"_s);
        // The list starts as visa, mastercard, amex and gains jcb. Clearing visa leaves
        // mastercard, amex, jcb, and ticking it again gives mastercard, amex, jcb, visa.
        desk.tick(u"card_visa"_s);
        desk.tick(u"card_visa"_s);
        // Removing the second of three fee rows keeps the others' own texts.
        auto *first = desk.find<QWidget>(u"feeRow_0"_s);
        // Typed without selecting first, so "Extra bed" becomes "Extra bed X". The edit is not
        // saved yet and must survive the removal of another row.
        QTest::keyClicks(first->findChild<QLineEdit *>(u"feeName"_s), u" X"_s);
        pressButton(desk.find<QWidget>(u"feeRow_1"_s)->findChild<WebButton *>(u"feeRemove"_s),
                    u"feeRemove"_s);
        // Rows are numbered by position: once the second is gone, "Late" moves from feeRow_2 to
        // feeRow_1. Looking it up before that could return the row being removed.
        QTRY_VERIFY(!desk.find<QWidget>(u"feeRow_2"_s));
        auto *late = desk.find<QWidget>(u"feeRow_1"_s);
        QTRY_VERIFY(late->findChild<QLineEdit *>(u"feeName"_s));
        // Waits for the right text as well, so the amount below goes into the fee that stays.
        QTRY_COMPARE(late->findChild<QLineEdit *>(u"feeName"_s)->text(), u"Late"_s);
        QLineEdit *amount = late->findChild<QLineEdit *>(u"feeAmount"_s);
        amount->selectAll();
        QTest::keyClicks(amount, u"1.000.000"_s);
        desk.click(u"addFeeButton"_s);
        // The new row takes the free last number, 2, since two fees are left.
        QTRY_VERIFY(desk.find<QWidget>(u"feeRow_2"_s));
        QLineEdit *fresh =
            desk.find<QWidget>(u"feeRow_2"_s)->findChild<QLineEdit *>(u"feeAmount"_s);
        QTest::keyClicks(fresh, u"1,000"_s);
        desk.click(u"headerSaveButton"_s);
        // The request leaves after the click has returned, so the body can only be read once the
        // server has recorded it.
        QTRY_COMPARE(desk.server.requestsTo("PATCH", kEnginePath).size(), 1);
        const json::object body =
            *desk.server.requestsTo("PATCH", kEnginePath).first().json->if_object();
        // Compares order as well as names.
        QCOMPARE(engineKeys(body), expectedSettingsKeys());
        QCOMPARE(body.at("hotel_id"), json::value(5));
        QCOMPARE(body.at("hotel_name"), json::value("Biển Ngọc"));
        QCOMPARE(body.at("hotel_address"), json::value("96 Trần Phú"));
        QCOMPARE(body.at("google_map_url"), json::value("https://maps.app/x"));
        // Text fields go out as strings even when the answer held a number, here 30.0.
        QCOMPARE(body.at("max_nights"), json::value("30"));
        QCOMPARE(body.at("pp_wifi_free"), json::value(true));
        QCOMPARE(body.at("cp_non_refundable"), json::value(true));
        QCOMPARE(body.at("hotel_star_rating"), json::value(0));
        QCOMPARE(body.at("cp_cancel_fee_type"), json::value("hourly"));
        // This value and the wifi location are missing from the answer, so the form's defaults are
        // sent.
        QCOMPARE(body.at("cp_noshow_fee_type"), json::value("same"));
        QCOMPARE(body.at("pp_wifi_location"), json::value("all_rooms"));
        QCOMPARE(body.at("pp_cards"),
                 (json::value(json::array{"mastercard", "amex", "jcb", "visa"})));
        // Fees travel as five lists of equal length in which one index means one fee. An empty
        // name must stay as "" or the later entries would belong to the wrong fee.
        QCOMPARE(body.at("pp_fee_name"), (json::value(json::array{"Extra bed X", "Late", ""})));
        QCOMPARE(body.at("pp_fee_name_vi"),
                 (json::value(json::array{"Phụ thu giường phụ", "", ""})));
        // Money: "1.000.000" is a million and "1,000" a thousand.
        QCOMPARE(body.at("pp_fee_amount"), (json::value(json::array{350000.0, 1000000.0, 1000.0})));
        // "Late" had no type or period and the third row is new, so both send the defaults "fixed"
        // and "stay".
        QCOMPARE(body.at("pp_fee_type"), (json::value(json::array{"fixed", "fixed", "fixed"})));
        QCOMPARE(body.at("pp_fee_per"), (json::value(json::array{"night", "stay", "stay"})));
        // Looks at the raw text because the form of the number matters here: a whole amount is
        // sent with its decimal point.
        QVERIFY(desk.server.requestsTo("PATCH", kEnginePath)
                    .first()
                    .bodyText()
                    .contains(u"350000.0"_s));
        QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình đặt phòng trực tuyến."_s);
        // One load from opening and one after the save make 2. The server still gives the reply
        // scripted by open(), which has no google_map_url, so the typed address disappears.
        QTRY_COMPARE(desk.server.requestsTo("GET", kEnginePath).size(), 2);
        // The reload shows what the server stored.
        QTRY_COMPARE(desk.text(u"google_map_url"_s), QString());
    }

    // Each row pairs the text typed as a fee amount with the number expected in the body. One
    // digit after the comma makes "12,5" a decimal, while three digits after the dot make
    // "150.000" a grouped whole number. Empty or unreadable text counts as 0 and does not stop the
    // save.
    void feeAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("sent");
        QTest::newRow("decimal comma") << u"12,5"_s << 12.5;
        QTest::newRow("grouped") << u"150.000"_s << 150000.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("unreadable") << u"abc"_s << 0.0;
    }
    void feeAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(double, sent);
        // Works on the form alone, without page or server, since body() does the conversion.
        EngineSettingsForm form;
        auto fee = std::make_shared<EngineFee>();
        fee->amount = typed;
        form.fees << fee;
        QCOMPARE(form.body().at("pp_fee_amount"), (json::value(json::array{sent})));
    }

    void emptyHotelNameSendsNothing()
    {
        EngineDesk desk;
        json::object answer = engineAnswer();
        // The name field is read-only, so a blank name can only come from the server's answer.
        // Spaces count as blank.
        answer["settings"].as_object()["hotel_name"] = "   ";
        desk.open(answer);
        desk.click(u"settingsSaveButton"_s);
        QTRY_COMPARE(noticeText(), u"Tên khách sạn là bắt buộc."_s);
        QVERIFY(noticeIsError());
        // The check comes before the request, so nothing may have reached the server when the
        // notice shows.
        QCOMPARE(desk.server.requestsTo("PATCH", kEnginePath).size(), 0);
    }

    void refusedSaveKeepsEdits()
    {
        EngineDesk desk;
        desk.open();
        desk.server.on("PATCH", kEnginePath, Reply::fail(u"Màu không hợp lệ"_s));
        desk.type(u"field_primary_color"_s, u"#12"_s);
        desk.click(u"headerSaveButton"_s);
        QTRY_COMPARE(noticeText(), u"Màu không hợp lệ"_s);
        QVERIFY(noticeIsError());
        // The fields and the request count are read only after the save has ended; a reload
        // started by it would otherwise go unnoticed.
        QTRY_VERIFY(!desk.page->saving());
        QCOMPARE(desk.text(u"primary_color"_s), u"#12"_s);
        // Still only the opening load: a reload after a refused save would replace the typed "#12"
        // with the stored value.
        QCOMPARE(desk.server.requestsTo("GET", kEnginePath).size(), 1);
    }

    void saveWhoseReloadFailsShowsNoticeThenError()
    {
        EngineDesk desk;
        desk.server.on("GET", kEnginePath, Reply::ok(engineAnswer()));
        // Replies to the same address are used in the order given: the first serves the opening,
        // this one the reload after the save.
        desk.server.on("GET", kEnginePath, Reply::fail(u"Máy chủ bận"_s, 500));
        desk.openScripted();
        desk.server.on("PATCH", kEnginePath, Reply::ok());
        desk.click(u"headerSaveButton"_s);
        QTRY_VERIFY(desk.find<QLabel>(u"errorText"_s));
        QCOMPARE(desk.find<QLabel>(u"errorText"_s)->text(), u"Máy chủ bận"_s);
        // The data was stored, so the success notice stays although the error text has taken the
        // place of the tabs.
        QCOMPARE(noticeText(), u"Đã lưu cấu hình đặt phòng trực tuyến."_s);
        QVERIFY(!desk.find(u"engineTabBar"_s));
        // The header's save still works.
        QVERIFY(desk.find<WebButton>(u"headerSaveButton"_s)->isVisible());
    }

    void headerButtons()
    {
        EngineDesk desk;
        desk.open();
        QVERIFY(desk.find<WebButton>(u"previewButton"_s)->isVisible());
        QVERIFY(desk.find<WebButton>(u"headerSaveButton"_s)->isVisible());
        desk.tab(u"facilities"_s);
        // The button exists on both tabs and is only hidden, so it can be found and asked for its
        // visibility.
        QTRY_VERIFY(!desk.find<WebButton>(u"headerSaveButton"_s)->isVisible());
        desk.tab(u"settings"_s);
        QTRY_VERIFY(desk.find<WebButton>(u"headerSaveButton"_s)->isVisible());

        // A second desk with its own server, needed because the preview address comes with the
        // load.
        EngineDesk noPreview;
        json::object answer = engineAnswer();
        answer["preview_url"] = "";
        noPreview.open(answer);
        QVERIFY(!noPreview.find<WebButton>(u"previewButton"_s)->isVisible());
    }

    // Addresses that are not web addresses keep the button visible, but pressing it must give an
    // error notice and open nothing.
    void previewOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << u"https://book.bienngoc.vn/preview"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("relative") << u"preview/1"_s << false;
    }
    void previewOpensOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        // Must exist before the click, so that the opened address is recorded here.
        UrlSink sink;
        EngineDesk desk;
        json::object answer = engineAnswer();
        answer["preview_url"] = toJson(url);
        desk.open(answer);
        desk.click(u"previewButton"_s);
        QCOMPARE(sink.opened.size(), opens ? 1 : 0);
        if (opens) {
            QCOMPARE(sink.opened.first().toString(), url);
        } else {
            QTRY_COMPARE(noticeText(), u"Không mở được trình duyệt."_s);
            QVERIFY(noticeIsError());
        }
    }

    void tabsKeepEditsAndHostedTabsAreMadeOnShow()
    {
        EngineDesk desk;
        // The photos tab sends its own request when shown, so it needs a reply besides the page's.
        desk.server.on("GET", kEnginePath + u"/photos"_s, Reply::ok(json::object{}));
        desk.open();
        desk.type(u"field_zalo_oa_id"_s, u"0905"_s);
        desk.tick(u"flag_pp_wifi_free"_s);
        desk.tab(u"photos"_s);
        QTRY_VERIFY(desk.find(u"tabContent_photos"_s));
        // A QPointer turns null when its widget is deleted, which lets the check below see that
        // leaving the tab destroys its content.
        QPointer<QWidget> firstPhotos = desk.find(u"tabContent_photos"_s);
        desk.tab(u"settings"_s);
        QTRY_COMPARE(desk.text(u"zalo_oa_id"_s), u"0905"_s);
        QVERIFY(desk.ticked(u"flag_pp_wifi_free"_s));
        // Only hosted tabs are thrown away. The settings edits above are still there after the
        // switch.
        QTRY_VERIFY(!firstPhotos);
        desk.tab(u"photos"_s);
        QTRY_VERIFY(desk.find(u"tabContent_photos"_s));
        // Switching tabs must not load the settings again, as that would overwrite unsaved edits.
        QCOMPARE(desk.server.requestsTo("GET", kEnginePath).size(), 1);
        // The translations entry leaves and never becomes the open tab.
        desk.tab(u"translations"_s);
        QCOMPARE(desk.routes, QStringList{u"admin/pms/booking-engine/translations"_s});
        // The entry only reports its route. Page and buttons must both still say photos, so the
        // click may not leave the translations button checked.
        QCOMPARE(desk.page->tab(), u"photos"_s);
        QVERIFY(!desk.find<QPushButton>(u"tab_translations"_s)->isChecked());
        QVERIFY(desk.find<QPushButton>(u"tab_photos"_s)->isChecked());
    }

    void withoutPermissionEverythingIsReadOnly()
    {
        // Any list without pms.booking_engine.manage would do; this one holds only a viewing
        // right.
        EngineDesk desk(QStringList{u"pms.bookings.view"_s});
        desk.open();
        // The header button is made but hidden, while the save, add and remove buttons of the form
        // are not made at all, hence the different checks.
        QVERIFY(!desk.find<WebButton>(u"headerSaveButton"_s)->isVisible());
        QVERIFY(!desk.find(u"settingsSaveButton"_s));
        QVERIFY(!desk.find(u"addFeeButton"_s));
        QVERIFY(!desk.find(u"feeRemove"_s));
        QVERIFY(desk.find<QLineEdit>(u"field_google_map_url"_s)->isReadOnly());
        QVERIFY(!desk.find<QComboBox>(u"select_cp_prepayment"_s)->isEnabled());
        QVERIFY(!desk.find<CheckRow>(u"flag_is_active"_s)->box()->isEnabled());
        // The flag is set in the answer, so it must still be set after this click; an accepted
        // click would have cleared it.
        desk.tick(u"flag_is_active"_s);
        QVERIFY(desk.ticked(u"flag_is_active"_s));
        QVERIFY(!desk.find<CheckRow>(u"card_jcb"_s)->box()->isEnabled());
        QVERIFY(
            desk.find<QWidget>(u"feeRow_0"_s)->findChild<QLineEdit *>(u"feeName"_s)->isReadOnly());
        QVERIFY(desk.find<WebButton>(u"previewButton"_s)->isVisible());
    }

    void loadFailureShowsTheMessage()
    {
        EngineDesk desk;
        desk.server.on("GET", kEnginePath, Reply::fail(u"Không có quyền"_s, 403));
        desk.openScripted();
        QCOMPARE(desk.find<QLabel>(u"errorText"_s)->text(), u"Không có quyền"_s);
        // After a failed first load there is no form to save, so the button stays hidden. When
        // only the reload after a save fails, it stays visible.
        QVERIFY(!desk.find<WebButton>(u"headerSaveButton"_s)->isVisible());
        // Even the failed request must name the hotel, the 5 set by EngineDesk.
        QCOMPARE(desk.server.requestsTo("GET", kEnginePath).first().queryValue(u"hotel_id"_s),
                 u"5"_s);
    }
};

QTEST_MAIN(BookingEngineSettingsTest)
#include "booking_engine_settings_test.moc"
