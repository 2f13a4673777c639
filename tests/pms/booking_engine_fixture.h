/*
 * Sets up a booking engine page that talks to a local test server and offers short helpers to
 * drive it by object name. A test creates an EngineDesk, scripts replies on its server, opens the
 * page and then types, ticks and clicks; requests can be read back from the server and navigation
 * from the desk's routes. Replies needed for loading must be scripted before the page opens. The
 * free functions at the end answer confirm dialogs and list the keys of a JSON body.
 */
#pragma once

// A booking engine page against the test server, with the answers its tests share.

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "modules/pms/engine/booking_engine_page.h"
#include "modules/pms/engine/check_row.h"
#include "modules/pms/pms_repository.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

inline const QString kEnginePath = u"/api/v1/pms/booking-engine"_s;
inline const QStringList kEngineManager{u"pms.booking_engine.manage"_s};

// Builds a new object on each call, so a test can erase or overwrite entries before passing it to
// open() without touching other tests.
inline json::object engineAnswer()
{
    // The values mix types and gaps that the tests rely on: flags come as 1, "1", "true", true, 0,
    // "0" and false, and numbers as 4, 30.0 and 2.5. The second fee has a type and period outside
    // the form's options, and the third has neither. In the facilities, "wifi" stands in two
    // catalogue groups, "helipad" is on but in no group, and the last group has no items. Changing
    // a value here can break expectations in several tests.
    return json::object{
        {"settings", json::object{{"hotel_name", "Biển Ngọc"},
                                  {"hotel_email", "info@bienngoc.vn"},
                                  {"hotel_phone", "0258 3812 345"},
                                  {"hotel_address", "96 Trần Phú"},
                                  {"hotel_star_rating", 4},
                                  {"check_in_time", "14:00"},
                                  {"check_out_time", "12:00"},
                                  {"max_nights", 30.0},
                                  {"max_rooms_per_booking", 2.5},
                                  {"is_active", 1},
                                  {"payment_enabled", "1"}}},
        {"cancellation_policy", json::object{{"free_cancel_days", 3},
                                             {"cancel_fee_type", "hourly"},
                                             {"non_refundable", "true"}}},
        {"property_policies",
         json::object{
             {"children", json::object{{"allowed", true}, {"cribs_available", 0}}},
             {"payment", json::object{{"accepted_cards", json::array{"visa", "mastercard", "amex"}},
                                      {"cash_accepted", "0"}}},
             {"internet", json::object{{"wifi_available", false}}},
             {"guest_info", json::object{{"checkin_from", "14:00"}}},
             {"extra_fees",
              json::array{
                  json::object{{"name", "Extra bed"},
                               {"name_vi", "Phụ thu giường phụ"},
                               {"amount", 350000.0},
                               {"type", "fixed"},
                               {"per", "night"}},
                  json::object{{"name", "Pet"}, {"amount", 2.5}, {"type", "odd"}, {"per", "week"}},
                  json::object{{"name", "Late"}, {"amount", 100}}}}}},
        {"facilities", json::object{{"wifi", true}, {"pool", true}, {"helipad", true}}},
        {"facility_catalog",
         json::array{
             json::object{{"label", "Chung"},
                          {"items", json::array{json::object{{"key", "wifi"}, {"name", "Wi-Fi"}},
                                                json::object{{"key", "pool"}, {"name", "Hồ bơi"}},
                                                json::object{{"key", "gym"}, {"name", "Phòng gym"}},
                                                json::object{{"key", "spa"}, {"name", "Spa"}}}}},
             json::object{
                 {"label", "Trong phòng"},
                 {"items", json::array{json::object{{"key", "wifi"}, {"name", "Wi-Fi phòng"}},
                                       json::object{{"key", "tv"}, {"name", "TV"}}}}},
             json::object{{"label", "Trống"}}}},
        {"addons", json::array{json::object{{"id", 7},
                                            {"name", "Bữa sáng buffet"},
                                            {"price", 150000.0},
                                            {"currency_iso", ""},
                                            {"unit", "mỗi người"},
                                            {"max_quantity", 4},
                                            {"is_active", 1}},
                               json::object{{"id", 8},
                                            {"name", "Đưa đón sân bay Cam Ranh"},
                                            {"price", 25},
                                            {"currency_iso", "usd"},
                                            {"is_active", true}}}},
        {"currency", "VND"},
        {"preview_url", "https://book.bienngoc.vn/preview"}};
}

// Owns everything one page needs, from server to widget, so each desk has its own replies and
// request record.
struct EngineDesk {
    explicit EngineDesk(QStringList permissions = kEngineManager)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), permissions(std::move(permissions))
    {
        // The hotel number that tests expect in the load's query and in the saved body.
        repo.setHotelId(5);
        // Notices are read without naming a page, so one left from earlier could satisfy this
        // desk's first check.
        hideSnack();
    }
    ~EngineDesk()
    {
        // Dialogs still open end their waits while the page stands.
        if (page)
            for (QDialog *d : page->findChildren<QDialog *>())
                d->done(QDialog::Rejected);
        // Delivers events queued by closing the dialogs while the page still exists; after the
        // reset their receivers would be gone.
        QCoreApplication::sendPostedEvents();
        page.reset();
    }
    // Stands for a session that cannot be renewed: the client's refresh call completes at once
    // with false.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Opens the page on `answer` and waits for it to show.
    BookingEnginePage *open(json::object answer = engineAnswer())
    {
        // The reply has to be registered before the page is made, because openScripted() already
        // waits for the loaded result.
        server.on("GET", kEnginePath, Reply::ok(std::move(answer)));
        return openScripted();
    }
    // For tests that script the load themselves, such as a failure or two different replies in a
    // row. It returns once either the tab bar or the error text exists, so the caller must check
    // which one came.
    BookingEnginePage *openScripted()
    {
        // Navigation is only recorded in routes, not carried out. The callback holds this desk's
        // address, which holds because the desk owns the page and deletes it first.
        page.reset(new BookingEnginePage(
            ModuleContext({}, permissions), u"admin/pms/booking-engine"_s,
            [this](const QString &r) { routes << r; }, repo));
        page->resize(1200, 900);
        page->show();
        // QTRY_VERIFY leaves its function with a plain return on failure, which does not compile
        // where a pointer is returned. The lambda gives it a void function; after a timeout the
        // page is still returned.
        [&] { QTRY_VERIFY(find(u"engineTabBar"_s) || find(u"errorText"_s)); }();
        return page.get();
    }

    // Gives null before the page is opened. The search goes through the whole page, so names that
    // repeat, such as "feeAmount" in each fee row, must be looked up from their own row.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return page ? page->findChild<T *>(name) : nullptr;
    }
    QString text(const QString &key) const
    {
        auto *edit = find<QLineEdit>(u"field_"_s + key);
        return edit ? edit->text() : u"<none>"_s;
    }
    // Replaces the whole text by typing over the selection. An empty value types no key, so
    // Backspace has to remove the selected text.
    void type(const QString &name, const QString &value)
    {
        auto *edit = find<QLineEdit>(name);
        // A failed check ends only this helper; the calling test runs on, already marked as
        // failed.
        QVERIFY2(edit, qPrintable(name));
        edit->selectAll();
        QTest::keyClicks(edit, value);
        if (value.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
    }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    void tick(const QString &name)
    {
        auto *row = find<CheckRow>(name);
        QVERIFY2(row, qPrintable(name));
        // Hits the row near its right edge instead of the box: a row 200 wide and 30 high is
        // clicked at (196, 15). The click toggles, so calling it twice restores the state.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));
    }
    // True only when the row's value and its box agree on being set. A missing row gives false as
    // well.
    bool ticked(const QString &name) const
    {
        auto *row = find<CheckRow>(name);
        return row && row->value() && row->box()->isChecked();
    }
    void tab(const QString &key) { click(u"tab_"_s + key); }

    // Members are built in this order and destroyed in reverse: the client reads the server's
    // address, the repository takes the client and the page takes the repository. Moving a line up
    // or down breaks that chain.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    QStringList permissions;
    QStringList routes;
    std::unique_ptr<BookingEnginePage> page;
};

// Looks the dialog up afresh on each call, so it can be polled. Null means no modal window,
// another kind of dialog or one not yet visible.
inline ConfirmDialog *engineQuestion()
{
    auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Call it after the step that raises the question; it waits for the dialog and then presses the
// button for the answer.
inline void answerEngineQuestion(bool yes)
{
    QTRY_VERIFY(engineQuestion());
    QTest::mouseClick(
        engineQuestion()->findChild<QPushButton *>(yes ? u"confirmYes"_s : u"confirmNo"_s),
        Qt::LeftButton);
}

// Keeps the order in which the object stores its keys, so a test can compare the order of writing.
// Anything but an object gives an empty list.
inline QStringList engineKeys(const json::value &body)
{
    QStringList keys;
    if (body.is_object())
        for (const auto &e : body.as_object())
            keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    return keys;
}
