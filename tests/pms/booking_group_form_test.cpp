/*
 * Drives the booking group form and its company picker through real widgets, up to the JSON that
 * reaches a test server. A test builds a Fixture, sets up the replies it needs, opens the form as
 * a running coroutine, types and clicks, and then awaits that coroutine to learn whether a save
 * took place. Replies have to be set up before the step that sends the request. A held reply stays
 * out until the test releases it, which lets a test look at the state in between or choose the
 * order of answers. The task and the form pointer are shared by the fixture's helpers, so open()
 * comes first.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "modules/pms/groups/booking_group_agency_picker.h"
#include "modules/pms/groups/booking_group_form.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/drawn_caption.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kGroups = u"/api/v1/pms/booking-groups"_s;
// The search and the adding of a company use this same path, so the tests tell them apart by GET
// and POST.
const QString kCompanies = u"/api/v1/pms/booking-groups/companies"_s;

// All companies made here have id 1, also two in one list, so the tests tell them apart by name. A
// contact that is not given is sent as an empty string, not left out.
json::object company(const char *name, const char *person = "", const char *phone = "",
                     const char *email = "")
{
    return {{"id", 1},
            {"name", name},
            {"contact_person", person},
            {"contact_phone", phone},
            {"contact_email", email}};
}

Reply companies(json::array items)
{
    return Reply::ok(json::object{{"items", std::move(items)}});
}

// Finishes at once, so the refresh callback that the client is given cannot hold up a request or
// send one of its own.
QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// The form opened over a host window, with the real client against the test server.
struct Fixture {
    // Each member is built from the one before it: the client needs the server's address and the
    // repository needs the client. The order of the declarations below decides this, not the order
    // written here.
    Fixture()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api)
    {
        // This number comes back as hotel_id in the expected bodies and search queries.
        repo.setHotelId(3);
        host.resize(1000, 800);
        host.show();
        // The notice is not tied to a fixture, so one left by the row before could satisfy a wait
        // for the same text in this one.
        hideSnack();
    }
    // Cleans up after a test that left the form open, which also happens when a failed check
    // returns early. After finish() there is no task any more and nothing is left to do.
    ~Fixture()
    {
        if (!task)
            return;
        // The search covers nested dialogs too, so a picker or a question still open over the form
        // is ended as well and no coroutine keeps waiting for its answer.
        for (QDialog *d : host.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
        // An exception that leaves a destructor ends the whole program, so a wait that fails is
        // swallowed here; the test has already reported its own result.
        try {
            awaitTask(std::move(*task), 5000);
        } catch (...) {
        }
    }

    // Without a group the form creates one; with a record that has an id it edits that group. A
    // QVERIFY that fails in here returns from this helper but not from the test, and the same goes
    // for the other helpers that check.
    void open(std::optional<json::object> group = std::nullopt)
    {
        // A form closed before is deleted later; it must not be taken for the new one.
        QTRY_VERIFY(!form);
        // The coroutine runs up to its first real wait before the call returns, so the form can be
        // looked up right after it without waiting.
        task.emplace(showBookingGroupForm(&host, repo, std::move(group)));
        form = host.findChild<QDialog *>(u"bookingGroupForm"_s);
        QVERIFY(form);
        QVERIFY(form->isVisible());
    }
    // Gives true after a save and false after a dismissal, and waits until the form's coroutine
    // has ended. It needs an open() before it, because the optional is read without a check.
    bool finish()
    {
        // Taken out first: a wait that fails must not leave a spent task for the destructor.
        QCoro::Task<DialogEnd> running = std::move(*task);
        // Moving out of an optional leaves it non-empty, so it must be reset for the destructor to
        // see that the task is gone.
        task.reset();
        return awaitTask(std::move(running));
    }
    // The question closing after typing asks, answered with "yes" (drop) or "no" (keep).
    void answerDropping(bool drop) const
    {
        // The pointer turns null when the dialog is deleted, and the last wait of this helper
        // depends on that.
        QPointer<QDialog> question;
        QTRY_VERIFY((question = form->findChild<QDialog *>(u"confirmDialog"_s)));
        click(question, drop ? u"confirmYes"_s : u"confirmNo"_s);
        // Deleted once the form has taken the answer: only then does it close or ask again.
        QTRY_VERIFY(!question);
    }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // Gives null both for an unknown name and for a form that has already been deleted, so a
        // test can use it inside a wait.
        return form ? form->findChild<T *>(name) : nullptr;
    }
    QLineEdit *field(const QString &name) const { return find<QLineEdit>(name); }
    // The dates are buttons and the other entries are line edits, so a button of that name is
    // tried first. The name has to belong to one of the two.
    QString text(const QString &name) const
    {
        auto *w = find<QAbstractButton>(name);
        return w ? w->text() : field(name)->text();
    }
    void type(const QString &name, const QString &value) const
    {
        QLineEdit *f = field(name);
        QVERIFY2(f, qPrintable(name));
        // Clearing first makes the value replace what the field held; the keys would otherwise be
        // added to the loaded text.
        f->clear();
        typeKeys(f, value);
    }
    void click(QWidget *root, const QString &name) const
    {
        pressButton(root ? root->findChild<QAbstractButton *>(name) : nullptr, name);
    }
    void click(const QString &name) const { click(form, name); }
    void choose(const QString &boxName, const QString &label) const
    {
        chooseText(find<QComboBox>(boxName), boxName, label);
    }
    // Goes through the calendar as a user does, and returns once the date picker is gone.
    void pickDate(const QString &dateField, QDate date) const
    {
        click(dateField);
        QDialog *picker = nullptr;
        QTRY_VERIFY((picker = form->findChild<QDialog *>(u"datePicker"_s)));
        picker->findChild<QCalendarWidget *>()->setSelectedDate(date);
        QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        // Without this wait a second pickDate could find the old picker, which has the same name,
        // and set the date in that one.
        QTRY_VERIFY(form->findChildren<QDialog *>(u"datePicker"_s).isEmpty());
    }
    // The picker is looked up without waiting and may come back as null, so callers check it
    // before use.
    AgencyPicker *openPicker() const
    {
        click(u"pickCompanyButton"_s);
        return form->findChild<AgencyPicker *>(u"agencyPicker"_s);
    }
    // Reads the accessible name, which holds just the company's name, and not the contact line
    // that the entry also shows. Hidden entries are skipped.
    QStringList entries(AgencyPicker *picker) const
    {
        QStringList names;
        for (auto *b : picker->findChildren<QPushButton *>(u"agencyEntry"_s))
            if (b->isVisible())
                names << b->accessibleName();
        return names;
    }
    // Limited to GET, so a POST that adds a company on the same path does not change the count of
    // searches.
    QList<RecordedRequest> searches() const { return server.requestsTo("GET", kCompanies); }

    // Members are destroyed from the last to the first: the task goes before the window, and the
    // window with its dialogs goes before the repository, the client and the server that they use.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    QWidget host;
    // Holds a value from open() until finish(); the destructor takes this as the sign that a form
    // may still be waiting.
    std::optional<QCoro::Task<DialogEnd>> task;
    // Turns null by itself when the closed form is deleted, which is how open() and the tests
    // notice that it is really gone.
    QPointer<QDialog> form;
};

// A group as the server sends it.
json::object loadedGroup()
{
    // The id makes the form edit instead of create, and it gives the path ending in /7 that the
    // PATCH replies are set up for. The two amounts are reals, so the fields have to drop the ".0"
    // when they show them.
    return {{"id", 7},
            {"group_code", "GRP-0007"},
            {"group_name", "Đoàn Vietravel"},
            {"group_type", "tour_operator"},
            {"status", "confirmed"},
            {"agency_name", "Vietravel"},
            {"contact_person", "Chị Mai"},
            {"contact_email", "mai@vietravel.vn"},
            {"contact_phone", "0905123456"},
            {"arrival_date", "2026-12-30"},
            {"departure_date", "2027-01-02"},
            {"expected_pax", 24},
            {"discount_type", "percent"},
            {"discount_value", 0.0},
            {"rate_type", "roh"},
            {"roh_rate", 1250000.0}};
}

} // namespace

// The slots before the gap are about the form itself, and those after it are about the company
// picker opened from it.
class BookingGroupFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titleAndDefaultsForNewGroup();
    void editStartsFromGroup();
    void unknownChoicesFallBack_data();
    void unknownChoicesFallBack();
    void cancelSavesNothing();
    void validation_data();
    void validation();
    void createSendsBodyInOrder();
    void editSendsUpdate();
    void numbersAsTyped_data();
    void numbersAsTyped();
    void untouchedAmountsGoBackAsLoaded_data();
    void untouchedAmountsGoBackAsLoaded();
    void failedSaveKeepsEntries();
    void savingLocksTheForm();
    void arrivalMovesDeparture_data();
    void arrivalMovesDeparture();
    void pickedCompanyFillsOnlyEmptyContacts();

    void pickerSearchesAsTyped();
    void pickerChoosesByKeyboard_data();
    void pickerChoosesByKeyboard();
    void entryShowsContacts_data();
    void entryShowsContacts();
    void olderSearchNeverOverwritesNewer_data();
    void olderSearchNeverOverwritesNewer();
    void currentFailureShownThenCleared();
    void addEntryOffered_data();
    void addEntryOffered();
    void addEntryShowsNameAsTyped_data();
    void addEntryShowsNameAsTyped();
    void addCompanyClosesPicker();
    void failedAddKeepsPickerOpen();
    void pickerCancelLeavesForm();
    void answersAfterCloseAreDropped();
};

void BookingGroupFormTest::titleAndDefaultsForNewGroup()
{
    Fixture f;
    f.open();
    QCOMPARE(f.form->windowTitle(), u"Tạo nhóm đặt phòng"_s);
    QCOMPARE(f.find<QComboBox>(u"groupType"_s)->currentText(), u"Đại lý"_s);
    QCOMPARE(f.find<QComboBox>(u"groupStatus"_s)->currentText(), u"Nháp"_s);
    QCOMPARE(f.find<QComboBox>(u"discountType"_s)->currentText(), u"Không"_s);
    QCOMPARE(f.find<QComboBox>(u"rateType"_s)->currentText(), u"Giá gốc loại phòng"_s);
    // The dash is what a date button shows while no date is chosen.
    QCOMPARE(f.text(u"arrivalDate"_s), u"—"_s);
    QCOMPARE(f.text(u"departureDate"_s), u"—"_s);
    QCOMPARE(f.field(u"groupName"_s)->text(), QString());
    QCOMPARE(f.field(u"agencyName"_s)->placeholderText(),
             u"Gõ tên hoặc bấm tìm để chọn công ty đã có"_s);

    // The drop-downs list their tables in order.
    QStringList statuses;
    auto *box = f.find<QComboBox>(u"groupStatus"_s);
    for (int i = 0; i < box->count(); ++i)
        statuses << box->itemText(i);
    // The whole list is compared, so an added, missing or moved status fails the test, not only a
    // wrong label.
    QCOMPARE(statuses, (QStringList{u"Nháp"_s, u"Tạm giữ"_s, u"Đã xác nhận"_s, u"Đã hủy"_s}));
    QStringList discounts;
    box = f.find<QComboBox>(u"discountType"_s);
    for (int i = 0; i < box->count(); ++i)
        discounts << box->itemText(i);
    QCOMPARE(discounts, (QStringList{u"Không"_s, u"%"_s, u"Số tiền cố định"_s}));
}

// The fields are filled from the record passed to open(), so no reply is set up. The choices
// arrive as codes and show as labels: "tour_operator" becomes "Công ty lữ hành" and "confirmed"
// becomes "Đã xác nhận".
void BookingGroupFormTest::editStartsFromGroup()
{
    Fixture f;
    f.open(loadedGroup());
    QCOMPARE(f.form->windowTitle(), u"Sửa nhóm"_s);
    QCOMPARE(f.field(u"groupName"_s)->text(), u"Đoàn Vietravel"_s);
    QCOMPARE(f.field(u"agencyName"_s)->text(), u"Vietravel"_s);
    QCOMPARE(f.field(u"contactPerson"_s)->text(), u"Chị Mai"_s);
    QCOMPARE(f.field(u"contactEmail"_s)->text(), u"mai@vietravel.vn"_s);
    QCOMPARE(f.field(u"contactPhone"_s)->text(), u"0905123456"_s);
    QCOMPARE(f.text(u"arrivalDate"_s), u"2026-12-30"_s);
    QCOMPARE(f.text(u"departureDate"_s), u"2027-01-02"_s);
    QCOMPARE(f.field(u"expectedPax"_s)->text(), u"24"_s);
    // A zero real shows as "0", not "0.0".
    QCOMPARE(f.field(u"discountValue"_s)->text(), u"0"_s);
    QCOMPARE(f.field(u"rohRate"_s)->text(), u"1250000"_s);
    QCOMPARE(f.find<QComboBox>(u"groupType"_s)->currentText(), u"Công ty lữ hành"_s);
    QCOMPARE(f.find<QComboBox>(u"groupStatus"_s)->currentText(), u"Đã xác nhận"_s);
    QCOMPARE(f.find<QComboBox>(u"discountType"_s)->currentText(), u"%"_s);
    QCOMPARE(f.find<QComboBox>(u"rateType"_s)->currentText(), u"ROH"_s);
}

// The expected labels are the same defaults that a new group starts with.
void BookingGroupFormTest::unknownChoicesFallBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("shown");
    QTest::newRow("type") << u"group_type"_s << u"groupType"_s << u"Đại lý"_s;
    QTest::newRow("status") << u"status"_s << u"groupStatus"_s << u"Nháp"_s;
    QTest::newRow("discount") << u"discount_type"_s << u"discountType"_s << u"Không"_s;
    QTest::newRow("rate") << u"rate_type"_s << u"rateType"_s << u"Giá gốc loại phòng"_s;
}

void BookingGroupFormTest::unknownChoicesFallBack()
{
    QFETCH(QString, key);
    QFETCH(QString, box);
    QFETCH(QString, shown);
    json::object group = loadedGroup();
    // No drop-down has this code, so one value serves all four rows; the other three choices keep
    // their known codes.
    group[key.toStdString()] = "checked_in";
    Fixture f;
    f.open(group);
    QCOMPARE(f.find<QComboBox>(box)->currentText(), shown);
}

// Uses one fixture for three forms in a row. Each finish() empties the task, and the next open()
// waits for the old form to be deleted.
void BookingGroupFormTest::cancelSavesNothing()
{
    Fixture f;
    f.open(loadedGroup());
    f.type(u"groupName"_s, u"Đổi tên"_s);
    // A typed name is not dropped without a question; "no" keeps the form as typed.
    f.click(u"groupFormCancel"_s);
    f.answerDropping(false);
    QVERIFY(f.form && f.form->isVisible());
    QCOMPARE(f.field(u"groupName"_s)->text(), u"Đổi tên"_s);
    f.click(u"groupFormCancel"_s);
    f.answerDropping(true);
    // The false comes from the second question, answered with "yes"; after the first answer the
    // form was still open and its task still running.
    QCOMPARE(f.finish(), false);
    QVERIFY(f.server.requests().isEmpty());

    // Escape dismisses as "Hủy" does: at once when nothing was typed, after the question else.
    f.open(loadedGroup());
    // Nothing was typed in this form, so finish() can follow directly; a question would keep the
    // task from ending.
    QTest::keyClick(f.form, Qt::Key_Escape);
    QCOMPARE(f.finish(), false);
    f.open(loadedGroup());
    f.type(u"groupName"_s, u"Đổi tên"_s);
    QTest::keyClick(f.form, Qt::Key_Escape);
    f.answerDropping(true);
    QCOMPARE(f.finish(), false);
    QVERIFY(f.server.requests().isEmpty());
}

void BookingGroupFormTest::validation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("percent"); // a percent discount typed; empty: none
    QTest::addColumn<QString>("notice");
    const QString nameNotice = u"Vui lòng nhập tên nhóm."_s;
    const QString dateNotice = u"Vui lòng chọn ngày đến và ngày đi."_s;
    QTest::newRow("name blank, dates set")
        << u"   "_s << u"2026-12-30"_s << u"2027-01-02"_s << QString() << nameNotice;
    // Everything is missing here, so the notice about the name shows that the name is checked
    // before the dates.
    QTest::newRow("name checked before dates")
        << QString() << QString() << QString() << QString() << nameNotice;
    QTest::newRow("no arrival") << u"Đoàn A"_s << QString() << u"2027-01-02"_s << QString()
                                << dateNotice;
    QTest::newRow("no departure") << u"Đoàn A"_s << u"2026-12-30"_s << QString() << QString()
                                  << dateNotice;
    // The name and the dates are valid, so the check of the percentage is reached. 150 is refused
    // and not cut down to 100.
    QTest::newRow("percent over 100") << u"Đoàn A"_s << u"2026-12-30"_s << u"2027-01-02"_s
                                      << u"150"_s << u"Phần trăm không được lớn hơn 100."_s;
}

void BookingGroupFormTest::validation()
{
    QFETCH(QString, name);
    QFETCH(QString, arrival);
    QFETCH(QString, departure);
    QFETCH(QString, percent);
    QFETCH(QString, notice);
    // A record without id: the form creates, starting from these values.
    json::object start{{"group_name", toJson(name)},
                       {"arrival_date", toJson(arrival)},
                       {"departure_date", toJson(departure)}};
    Fixture f;
    f.open(start);
    if (!percent.isEmpty()) {
        // The type is chosen before the amount, because the limit of 100 applies to a percentage
        // and not to a fixed sum.
        f.choose(u"discountType"_s, u"%"_s);
        f.type(u"discountValue"_s, percent);
    }
    f.click(u"groupFormSave"_s);
    QTRY_COMPARE(noticeText(), notice);
    QVERIFY(noticeIsError());
    QVERIFY(f.form->isVisible());
    QVERIFY(f.find<QPushButton>(u"groupFormSave"_s)->isEnabled());
    // The form must stop before it sends anything. No reply is set up, and the empty list shows
    // that none was asked for.
    QVERIFY(f.server.requests().isEmpty());
    // The refused number stays in the field, so the user can correct it instead of typing it
    // again.
    if (!percent.isEmpty())
        QCOMPARE(f.find<QLineEdit>(u"discountValue"_s)->text(), percent);
}

// The body is compared as text, which fixes the order of the keys as well as the values.
void BookingGroupFormTest::createSendsBodyInOrder()
{
    Fixture f;
    f.server.on("POST", kGroups, Reply::ok(json::object{{"id", 40}}));
    f.open();
    f.type(u"groupName"_s, u"  Hội nghị Sở Du lịch  "_s);
    f.choose(u"groupType"_s, u"Sự kiện"_s);
    f.choose(u"groupStatus"_s, u"Tạm giữ"_s);
    f.type(u"agencyName"_s, u"Sở Du lịch Đà Nẵng "_s);
    f.type(u"contactPerson"_s, u"Anh Hùng"_s);
    f.type(u"contactEmail"_s, u"hung@danang.gov.vn"_s);
    f.type(u"contactPhone"_s, u"0236 3888 000"_s);
    // The arrival is picked first. With no departure chosen yet, that also sets the departure to 8
    // January, and the next line then moves it to the 10th.
    f.pickDate(u"arrivalDate"_s, QDate(2027, 1, 8));
    f.pickDate(u"departureDate"_s, QDate(2027, 1, 10));
    f.type(u"expectedPax"_s, u" 40 "_s);
    f.choose(u"discountType"_s, u"%"_s);
    f.type(u"discountValue"_s, u"12,5"_s);
    f.choose(u"rateType"_s, u"ROH"_s);
    f.type(u"rohRate"_s, u"1.200.000"_s);
    f.click(u"groupFormSave"_s);
    QCOMPARE(f.finish(), true);

    const auto posts = f.server.requestsTo("POST", kGroups);
    QCOMPARE(posts.size(), 1);
    // Traced from the typed text: the blanks around the names are gone, " 40 " is the integer 40,
    // "12,5" is 12.5 and "1.200.000" is 1200000.0. The labels chosen in the boxes go out as codes,
    // such as "event" and "tentative".
    QCOMPARE(
        posts.first().bodyText(),
        uR"({"hotel_id":3,"group_name":"Hội nghị Sở Du lịch","agency_name":"Sở Du lịch Đà Nẵng",)"
        uR"("contact_person":"Anh Hùng","contact_email":"hung@danang.gov.vn",)"
        uR"("contact_phone":"0236 3888 000","arrival_date":"2027-01-08",)"
        uR"("departure_date":"2027-01-10","expected_pax":40,"discount_value":12.5,)"
        uR"("roh_rate":1200000.0,"group_type":"event","status":"tentative",)"
        uR"("discount_type":"percent","rate_type":"roh"})"_s);
}

// Changes one field and checks several others, because the update carries the untouched values as
// well as the new status.
void BookingGroupFormTest::editSendsUpdate()
{
    Fixture f;
    f.server.on("PATCH", kGroups + u"/7"_s, Reply::ok(json::object{{"id", 7}}));
    f.open(loadedGroup());
    // Any status may follow any other.
    f.choose(u"groupStatus"_s, u"Nháp"_s);
    f.click(u"groupFormSave"_s);
    QCOMPARE(f.finish(), true);
    // Saving an existing group takes a single request; the form does not load the group again
    // afterwards.
    QCOMPARE(f.server.requests().size(), 1);
    const json::object body = f.server.last().json->as_object();
    QCOMPARE(asStr(member(body, "status")), u"draft"_s);
    QCOMPARE(asStr(member(body, "group_name")), u"Đoàn Vietravel"_s);
    QCOMPARE(asStr(member(body, "arrival_date")), u"2026-12-30"_s);
    QCOMPARE(asInt(member(body, "expected_pax")), std::optional<qint64>(24));
    QCOMPARE(asStr(member(body, "rate_type")), u"roh"_s);
}

void BookingGroupFormTest::numbersAsTyped_data()
{
    QTest::addColumn<QString>("discountType");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("roh");
    QTest::addColumn<QString>("pax");
    QTest::addColumn<QString>("sent"); // discount_value, roh_rate, expected_pax
    const QString percent = u"%"_s;
    const QString fixed = u"Số tiền cố định"_s;
    QTest::newRow("decimal comma")
        << percent << u"12,5"_s << u"1500000"_s << u"20"_s << u"12.5,1500000.0,20"_s;
    // In a percentage the comma is the decimal mark, so "1,000" is 1. The empty fields are sent as
    // 0, not left out.
    QTest::newRow("percent 1,000 is 1")
        << percent << u"1,000"_s << u""_s << u""_s << u"1.0,0.0,0"_s;
    // Two commas cannot be decimal marks, so the percentage counts as 0. "12.5" is no whole number
    // of guests and gives 0 as well.
    QTest::newRow("percent 1,000,000 unreadable")
        << percent << u"1,000,000"_s << u"abc"_s << u"12.5"_s << u"0.0,0.0,0"_s;
    QTest::newRow("letters and blanks")
        << percent << u"mười"_s << u"  "_s << u"x"_s << u"0.0,0.0,0"_s;
    // Amounts of money read digit groups as thousands.
    QTest::newRow("fixed amount grouped")
        << fixed << u"1,000"_s << u"1,500,000"_s << u"5"_s << u"1000.0,1500000.0,5"_s;
    // The same reading takes dots as group marks: "150.000" is 150000, not 150.
    QTest::newRow("fixed amount dotted")
        << fixed << u"150.000"_s << u"2.500.000"_s << u"5"_s << u"150000.0,2500000.0,5"_s;
    // One digit after the comma is no group of three, so here the comma is the decimal mark even
    // in an amount of money.
    QTest::newRow("fixed with decimal comma")
        << fixed << u"12,5"_s << u"0,5"_s << u"5"_s << u"12.5,0.5,5"_s;
}

void BookingGroupFormTest::numbersAsTyped()
{
    QFETCH(QString, discountType);
    QFETCH(QString, discount);
    QFETCH(QString, roh);
    QFETCH(QString, pax);
    QFETCH(QString, sent);
    // Name and dates are filled in from the start, so the save is not stopped by the validation
    // and the numbers reach the server.
    json::object start{
        {"group_name", "Đoàn A"}, {"arrival_date", "2026-12-30"}, {"departure_date", "2027-01-02"}};
    Fixture f;
    f.server.on("POST", kGroups, Reply::ok(json::object{}));
    f.open(start);
    // The type decides how the discount text is read at saving: "1,000" goes out as 1.0 for a
    // percentage and as 1000.0 for a fixed sum.
    f.choose(u"discountType"_s, discountType);
    f.type(u"discountValue"_s, discount);
    f.type(u"rohRate"_s, roh);
    f.type(u"expectedPax"_s, pax);
    f.click(u"groupFormSave"_s);
    QCOMPARE(f.finish(), true);
    const json::object body = f.server.last().json->as_object();
    // Joined as JSON text so that the kind of number is checked too: the two amounts are written
    // as reals with ".0" and the guests as an integer.
    const QString got = QString::fromUtf8(jsonText(member(body, "discount_value"))) + u',' +
                        QString::fromUtf8(jsonText(member(body, "roh_rate"))) + u',' +
                        QString::fromUtf8(jsonText(member(body, "expected_pax")));
    QCOMPARE(got, sent);
}

void BookingGroupFormTest::untouchedAmountsGoBackAsLoaded_data()
{
    QTest::addColumn<QString>("discountType");
    QTest::addColumn<QString>("discount"); // as the server writes them
    QTest::addColumn<QString>("roh");
    QTest::addColumn<QString>("discountShown");
    QTest::addColumn<QString>("rohShown");
    QTest::addColumn<QString>("chosenType"); // chosen after opening; empty: none
    // "12.125" shown as it came would read back as 12125 through the money reading.
    QTest::newRow("fixed amounts")
        << u"fixed"_s << u"12.125"_s << u"1.125"_s << u"12.1250"_s << u"1.1250"_s << QString();
    // The room rate arrives as a JSON string, hence the inner quotes. It has to go back as the
    // same string, although the field shows it with a fourth digit.
    QTest::newRow("percent and text amount") << u"percent"_s << u"12.125"_s << u"\"12.125\""_s
                                             << u"12.125"_s << u"12.1250"_s << QString();
    // Once the type is a fixed sum, the text "12.125" would read as 12125. The amount itself was
    // not edited, so 12.125 must still be sent.
    QTest::newRow("type changed, text left")
        << u"percent"_s << u"12.125"_s << u"0"_s << u"12.125"_s << u"0"_s << u"Số tiền cố định"_s;
    // The first amount came as an integer and the second as a real. The fields show both without a
    // fraction, but each goes back the way it was written.
    QTest::newRow("whole amounts") << u"fixed"_s << u"2000000"_s << u"1250000.0"_s << u"2000000"_s
                                   << u"1250000"_s << QString();
}

void BookingGroupFormTest::untouchedAmountsGoBackAsLoaded()
{
    QFETCH(QString, discountType);
    QFETCH(QString, discount);
    QFETCH(QString, roh);
    QFETCH(QString, discountShown);
    QFETCH(QString, rohShown);
    QFETCH(QString, chosenType);
    json::object group = loadedGroup();
    group["discount_type"] = toJson(discountType);
    // Parsing the text keeps the difference between 2000000, 1250000.0 and a quoted number. The
    // result is read without a check, so the table has to hold valid JSON.
    group["discount_value"] = *parseJson(discount.toUtf8());
    group["roh_rate"] = *parseJson(roh.toUtf8());
    Fixture f;
    f.server.on("PATCH", kGroups + u"/7"_s, Reply::ok(json::object{}));
    f.open(group);
    QCOMPARE(f.field(u"discountValue"_s)->text(), discountShown);
    QCOMPARE(f.field(u"rohRate"_s)->text(), rohShown);
    // Only the type changes here; the amount's field is not touched in any row.
    if (!chosenType.isEmpty())
        f.choose(u"discountType"_s, chosenType);
    f.click(u"groupFormSave"_s);
    QCOMPARE(f.finish(), true);
    const json::object body = f.server.last().json->as_object();
    // Compared with the server's own spelling, not with the text shown in the field.
    QCOMPARE(QString::fromUtf8(jsonText(member(body, "discount_value"))), discount);
    QCOMPARE(QString::fromUtf8(jsonText(member(body, "roh_rate"))), roh);
}

void BookingGroupFormTest::failedSaveKeepsEntries()
{
    Fixture f;
    // The two replies are used in the order they were added: the first save fails and the second
    // one succeeds.
    f.server.on("PATCH", kGroups + u"/7"_s, Reply::fail(u"Mã nhóm đã tồn tại"_s, 422));
    f.server.on("PATCH", kGroups + u"/7"_s, Reply::ok(json::object{}));
    f.open(loadedGroup());
    f.type(u"groupName"_s, u"Đoàn mới"_s);
    f.click(u"groupFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Mã nhóm đã tồn tại"_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.form->isVisible());
    // The button is waited for, as it may be unlocked a moment after the notice appears. The
    // lookup is repeated and checked for null on each try.
    QTRY_VERIFY(f.find<QPushButton>(u"groupFormSave"_s) &&
                f.find<QPushButton>(u"groupFormSave"_s)->isEnabled());
    QVERIFY(f.find<QPushButton>(u"groupFormCancel"_s)->isEnabled());
    QCOMPARE(f.field(u"groupName"_s)->text(), u"Đoàn mới"_s);

    f.click(u"groupFormSave"_s);
    QCOMPARE(f.finish(), true);
    // One request for the failed save and one for the repeated one; the second carries the name
    // that was typed before the failure.
    QCOMPARE(f.server.requests().size(), 2);
    QCOMPARE(asStr(member(*f.server.last().json, "group_name")), u"Đoàn mới"_s);
}

void BookingGroupFormTest::savingLocksTheForm()
{
    Fixture f;
    // The held reply keeps the save unfinished, so the locked state can be looked at for as long
    // as the test needs.
    f.server.on("PATCH", kGroups + u"/7"_s, Reply::ok(json::object{}).held());
    f.open(loadedGroup());
    f.click(u"groupFormSave"_s);
    // Waits until the request has reached the server; before that the checks below could run ahead
    // of the save.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requests().size(), 1);
    for (const QString &name : {u"groupFormSave"_s, u"groupFormCancel"_s, u"arrivalDate"_s,
                                u"departureDate"_s, u"pickCompanyButton"_s})
        QVERIFY2(!f.find<QPushButton>(name)->isEnabled(), qPrintable(name));
    // Escape cannot end a save half-way: its answer decides.
    QTest::keyClick(f.form, Qt::Key_Escape);
    QVERIFY(f.form->isVisible());
    f.server.release();
    // The result is true, so Escape neither closed the form nor was remembered for later.
    QCOMPARE(f.finish(), true);
}

// The departure follows the arrival only when it would otherwise lie before it or cannot be read
// as a date; the same day is allowed.
void BookingGroupFormTest::arrivalMovesDeparture_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QDate>("arrival");
    QTest::addColumn<QString>("departureAfter");
    // An arrival on 5 January lies after the departure on the 2nd, so the departure becomes the
    // 5th as well. The length of the stay is not kept.
    QTest::newRow("after departure moves it")
        << u"2027-01-02"_s << QDate(2027, 1, 5) << u"2027-01-05"_s;
    QTest::newRow("before departure keeps it")
        << u"2027-01-02"_s << QDate(2026, 12, 28) << u"2027-01-02"_s;
    QTest::newRow("same day keeps it") << u"2027-01-02"_s << QDate(2027, 1, 2) << u"2027-01-02"_s;
    QTest::newRow("no departure yet") << QString() << QDate(2027, 3, 1) << u"2027-03-01"_s;
    // Text that is no date counts as no departure, so the arrival's date takes its place.
    QTest::newRow("departure not a date") << u"soon"_s << QDate(2027, 3, 1) << u"2027-03-01"_s;
}

void BookingGroupFormTest::arrivalMovesDeparture()
{
    QFETCH(QString, departure);
    QFETCH(QDate, arrival);
    QFETCH(QString, departureAfter);
    Fixture f;
    // The record has neither id nor name. That is enough here, as nothing is saved.
    f.open(json::object{{"departure_date", toJson(departure)}});
    f.pickDate(u"arrivalDate"_s, arrival);
    QCOMPARE(f.text(u"arrivalDate"_s), isoDate(arrival));
    QCOMPARE(f.text(u"departureDate"_s), departureAfter);
}

// The company's name always replaces the typed one, while a contact is filled in only where its
// field is blank.
void BookingGroupFormTest::pickedCompanyFillsOnlyEmptyContacts()
{
    Fixture f;
    f.server.on("GET", kCompanies,
                companies(json::array{company("Vietravel", "Anh Nam", "0909", "info@vt.vn")}));
    f.open();
    f.type(u"agencyName"_s, u"Viet"_s);
    f.type(u"contactPerson"_s, u"Chị Mai"_s);
    // A field with nothing but blanks counts as empty, so the phone number is taken from the
    // company.
    f.type(u"contactPhone"_s, u"   "_s);
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    // The list arrives with the server's answer, so there is no entry to click until this wait is
    // over.
    QTRY_COMPARE(f.entries(picker), QStringList{u"Vietravel"_s});
    f.click(picker, u"agencyEntry"_s);
    QTRY_COMPARE(f.field(u"agencyName"_s)->text(), u"Vietravel"_s);
    QCOMPARE(f.field(u"contactPerson"_s)->text(), u"Chị Mai"_s);
    QCOMPARE(f.field(u"contactPhone"_s)->text(), u"0909"_s);
    QCOMPARE(f.field(u"contactEmail"_s)->text(), u"info@vt.vn"_s);
    QTRY_VERIFY(f.form->findChildren<AgencyPicker *>().isEmpty());
}

void BookingGroupFormTest::pickerChoosesByKeyboard_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("ups");
    QTest::addColumn<QString>("chosen"); // empty: Enter chooses nothing and the picker stays
    // With the focus still in the search field, Enter must neither choose the first entry nor
    // close the picker.
    QTest::newRow("Enter in the search field") << 0 << 0 << QString();
    QTest::newRow("Down, Enter: the first") << 1 << 0 << u"Vietravel"_s;
    QTest::newRow("Down, Down, Enter: the second") << 2 << 0 << u"Saigontourist"_s;
    // Four steps down over two entries stop at the second; the highlight does not wrap round to
    // the first.
    QTest::newRow("past the last stays on it") << 4 << 0 << u"Saigontourist"_s;
    QTest::newRow("Down, Down, Up, Enter") << 2 << 1 << u"Vietravel"_s;
}

// Down moves into the suggestions and Enter chooses the highlighted one; it never cancels.
void BookingGroupFormTest::pickerChoosesByKeyboard()
{
    QFETCH(int, downs);
    QFETCH(int, ups);
    QFETCH(QString, chosen);
    Fixture f;
    f.server.on("GET", kCompanies,
                companies(json::array{company("Vietravel"), company("Saigontourist")}));
    f.open();
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    QTRY_COMPARE(f.entries(picker), (QStringList{u"Vietravel"_s, u"Saigontourist"_s}));
    // The focus widget is asked for again before each key, because Down moves the focus out of the
    // search field and on from entry to entry.
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(picker->focusWidget(), Qt::Key_Down);
    for (int i = 0; i < ups; ++i)
        QTest::keyClick(picker->focusWidget(), Qt::Key_Up);
    QTest::keyClick(picker->focusWidget(), Qt::Key_Return);
    if (chosen.isEmpty()) {
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->focusWidget(), picker->findChild<QLineEdit *>(u"agencySearch"_s));
        // The picker and the form are still open here; the fixture's destructor ends both.
        return;
    }
    QTRY_COMPARE(f.field(u"agencyName"_s)->text(), chosen);
    QTRY_VERIFY(f.form->findChildren<AgencyPicker *>().isEmpty());
}

void BookingGroupFormTest::pickerSearchesAsTyped()
{
    Fixture f;
    f.server.on("GET", kCompanies, companies(json::array{company("Vietravel")}));
    f.open();
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), u"Chọn công ty / đại lý"_s);
    auto *search = picker->findChild<QLineEdit *>(u"agencySearch"_s);
    QCOMPARE(search->placeholderText(), u"Tìm trong danh sách công ty (CRM)..."_s);
    // Opening the picker sends a search by itself, before anything is typed.
    QTRY_COMPARE(f.searches().size(), 1);
    // The first search carries no text at all.
    const RecordedRequest first = f.searches().first();
    // An empty q would not do: the key has to be missing from the query.
    for (const auto &p : first.query)
        QVERIFY(p.first != u"q");
    QTRY_COMPARE(f.entries(picker), QStringList{u"Vietravel"_s});

    typeKeys(search, u" Sà"_s);
    // Three characters give three more searches, as none is delayed or merged with the next.
    QTRY_COMPARE(f.searches().size(), 4);
    QStringList sent;
    // Starts at 1 to leave out the search sent when the picker opened.
    for (qsizetype i = 1; i < f.searches().size(); ++i)
        sent << f.searches().at(i).queryValue(u"q"_s);
    sent.sort(); // parallel requests may arrive in any order
    // " " trims to nothing, so that search goes without q as well.
    QCOMPARE(sent, (QStringList{QString(), u"S"_s, u"Sà"_s}));
    // Typed once the earlier searches have arrived, so the last request recorded is sure to be the
    // one for this letter.
    typeKeys(search, u"i"_s);
    QTRY_COMPARE(f.searches().size(), 5);
    QCOMPARE(f.searches().last().queryValue(u"q"_s), u"Sài"_s);
    QCOMPARE(f.searches().last().queryValue(u"hotel_id"_s), u"3"_s);
}

void BookingGroupFormTest::entryShowsContacts_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("all three, person first")
        << u"Anh Nam"_s << u"0909"_s << u"nam@vt.vn"_s
        << QStringList{u"Vietravel"_s, u"Anh Nam · 0909 · nam@vt.vn"_s};
    // A missing contact leaves no separator behind: the line starts with the phone number.
    QTest::newRow("empty ones skipped") << QString() << u"0909"_s << u"nam@vt.vn"_s
                                        << QStringList{u"Vietravel"_s, u"0909 · nam@vt.vn"_s};
    // Without any contact there is no second label at all, not an empty one.
    QTest::newRow("name only") << QString() << QString() << QString()
                               << QStringList{u"Vietravel"_s};
}

void BookingGroupFormTest::entryShowsContacts()
{
    QFETCH(QString, person);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QStringList, lines);
    json::object c{{"name", "Vietravel"},
                   {"contact_person", toJson(person)},
                   {"contact_phone", toJson(phone)},
                   {"contact_email", toJson(email)}};
    Fixture f;
    f.server.on("GET", kCompanies, companies(json::array{c}));
    f.open();
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    QTRY_COMPARE(f.entries(picker), QStringList{u"Vietravel"_s});
    auto *entry = picker->findChild<QPushButton *>(u"agencyEntry"_s);
    QStringList shown;
    for (auto *label : entry->findChildren<QLabel *>()) {
        // The labels are collected in child order, so comparing the lists also checks that the
        // name stands above the contacts.
        shown << label->text();
        // Plain text keeps a company name that contains markup from being drawn as rich text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Each line really takes room on screen, inside its entry.
        QTRY_VERIFY(label->height() > 0);
        // geometry() is given in the coordinates of the label's parent, so the comparison depends
        // on the labels being direct children of the entry.
        QVERIFY(entry->rect().contains(label->geometry()));
    }
    QCOMPARE(shown, lines);
}

void BookingGroupFormTest::olderSearchNeverOverwritesNewer_data()
{
    QTest::addColumn<bool>("olderFails");
    QTest::newRow("older answer") << false;
    QTest::newRow("older failure") << true;
}

// Sends a slow search and then a quick one, and lets the slow answer in last. The list must stay
// with the newer text, and a late failure must not show as an error.
void BookingGroupFormTest::olderSearchNeverOverwritesNewer()
{
    QFETCH(bool, olderFails);
    Fixture f;
    // Searches may reach the server in any order, so each is answered by its text.
    f.server.setFallback([olderFails](const RecordedRequest &r) -> std::optional<Reply> {
        // No reply from here for other paths; this function speaks just for the company search.
        if (r.path != kCompanies)
            return std::nullopt;
        const QString q = r.queryValue(u"q"_s);
        if (q.isEmpty())
            return companies(json::array{company("Đầu tiên")});
        // The text after the first letter alone. Its answer is held in both rows, once as a list
        // and once as a failure.
        if (q == u"M")
            return olderFails ? Reply::fail(u"Lỗi cũ"_s, 500).held()
                              : companies(json::array{company("Cũ")}).held();
        // Reached for the full text "Mớ", which is answered at once.
        return companies(json::array{company("Mới")});
    });
    f.open();
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    QTRY_COMPARE(f.entries(picker), QStringList{u"Đầu tiên"_s});
    auto *search = picker->findChild<QLineEdit *>(u"agencySearch"_s);
    // Two separate calls give two searches, one for "M" and one for "Mớ".
    typeKeys(search, u"M"_s);
    typeKeys(search, u"ớ"_s);
    QTRY_COMPARE(f.entries(picker), QStringList{u"Mới"_s});
    // The slow search comes in last.
    QCOMPARE(f.server.release(), 1);
    // Waits until the client has taken in the late answer. Without it the checks below could pass
    // before that answer had a chance to do harm.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.searches().size(), 3);
    QCOMPARE(f.entries(picker), QStringList{u"Mới"_s});
    QVERIFY(!picker->findChild<QLabel *>(u"agencyError"_s));
}

void BookingGroupFormTest::currentFailureShownThenCleared()
{
    Fixture f;
    // The first reply goes to the search sent on opening, the second to the one sent by typing.
    f.server.on("GET", kCompanies, Reply::fail(u"CRM không phản hồi"_s, 503));
    f.server.on("GET", kCompanies, companies(json::array{company("Vietravel")}));
    f.open();
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    QLabel *error = nullptr;
    QTRY_VERIFY((error = picker->findChild<QLabel *>(u"agencyError"_s)) && error->isVisible());
    QCOMPARE(error->text(), u"CRM không phản hồi"_s);
    QCOMPARE(error->textFormat(), Qt::PlainText);
    typeKeys(picker->findChild<QLineEdit *>(u"agencySearch"_s), u"V"_s);
    QTRY_COMPARE(f.entries(picker), QStringList{u"Vietravel"_s});
    // The label has to be gone and not merely hidden, since the lookup finds hidden children too.
    QTRY_VERIFY(!picker->findChild<QLabel *>(u"agencyError"_s));
}

void BookingGroupFormTest::addEntryOffered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("addText"); // empty: no add entry
    QTest::addColumn<bool>("emptyNote");
    // The typed text equals a listed name apart from upper and lower case, so adding it would make
    // a second entry for the same company.
    QTest::newRow("other case matches") << u"VIETRAVEL"_s << QString() << false;
    QTest::newRow("matches after trimming") << u"  vietravel "_s << QString() << false;
    // Two names contain the text but neither is equal to it, so the user may still want a new
    // company and the add entry appears below the matches.
    QTest::newRow("part of a name") << u"Viet"_s << u"Thêm \"Viet\" vào CRM"_s << false;
    // The caption shows the name without the outer blanks, and the note about an empty list
    // appears together with it.
    QTest::newRow("nothing found")
        << u" Công ty Mới "_s << u"Thêm \"Công ty Mới\" vào CRM"_s << true;
}

void BookingGroupFormTest::addEntryOffered()
{
    QFETCH(QString, typed);
    QFETCH(QString, addText);
    QFETCH(bool, emptyNote);
    Fixture f;
    // This reply serves the search on opening; the one added next serves the typed text.
    f.server.on("GET", kCompanies, companies(json::array{company("Đầu tiên")}));
    f.server.on("GET", kCompanies,
                emptyNote ? companies(json::array{})
                          : companies(json::array{company("Vietravel"), company("Viet Hà")}));
    f.open();
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    // The first list has to be in before the typing starts, so that each reply goes to the search
    // it was written for.
    QTRY_COMPARE(f.entries(picker), QStringList{u"Đầu tiên"_s});
    auto *search = picker->findChild<QLineEdit *>(u"agencySearch"_s);
    search->setText(typed); // one change, one search
    QTRY_COMPARE(f.searches().size(), 2);
    const QStringList found = emptyNote ? QStringList() : QStringList{u"Vietravel"_s, u"Viet Hà"_s};
    QTRY_COMPARE(f.entries(picker), found);
    auto *add = picker->findChild<QPushButton *>(u"agencyAdd"_s);
    // A missing button counts as empty text, so one comparison covers both the caption and the
    // absence of the entry.
    QCOMPARE(add ? add->text() : QString(), addText);
    auto *note = picker->findChild<QLabel *>(u"agencyEmpty"_s);
    QCOMPARE(note != nullptr, emptyNote);
    if (note)
        QCOMPARE(note->text(), u"Chưa có công ty nào khớp — bấm \"Thêm vào CRM\" để tạo mới."_s);
}

void BookingGroupFormTest::addEntryShowsNameAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // as shown and as sent
    QTest::newRow("ampersand") << u"Smith & Co"_s << u"Smith & Co"_s;
    QTest::newRow("ampersand before a letter") << u" Hà&Nội Travel "_s << u"Hà&Nội Travel"_s;
    QTest::newRow("doubled ampersand") << u"A&&B"_s << u"A&&B"_s;
    QTest::newRow("ampersand at the end") << u"Lan &"_s << u"Lan &"_s;
}

// A button takes an ampersand as the mark of a shortcut letter, so the caption needs it escaped.
// What is drawn, read aloud and sent must still be the name as typed, without the outer blanks.
void BookingGroupFormTest::addEntryShowsNameAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    Fixture f;
    f.server.on("GET", kCompanies, companies(json::array{}));
    // The answer has a different name from the typed one, so the name is checked in the request
    // and not in what comes back.
    f.server.on("POST", kCompanies, Reply::ok(company("Đã thêm")));
    f.open();
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    picker->findChild<QLineEdit *>(u"agencySearch"_s)->setText(typed);
    QTRY_COMPARE(f.searches().size(), 2);
    QTRY_COMPARE(f.searches().last().queryValue(u"q"_s), name);
    const QString shown = u"Thêm \"%1\" vào CRM"_s.arg(name);
    QPushButton *add = nullptr;
    // The entry is rebuilt when the answer comes: found afresh inside the wait.
    QTRY_VERIFY((add = picker->findChild<QPushButton *>(u"agencyAdd"_s)) && add->isVisible() &&
                drawnCaption(add->text()) == shown);
    // The accessible name is compared directly with the plain caption, so the ampersands must not
    // be doubled in it.
    QCOMPARE(add->accessibleName(), shown);
    // No letter of the name became a shortcut.
    QVERIFY(QKeySequence::mnemonic(add->text()).isEmpty());
    QTest::mouseClick(add, Qt::LeftButton);
    // The request is waited for before its body is read below; there would be no first entry to
    // take otherwise.
    QTRY_COMPARE(f.server.requestsTo("POST", kCompanies).size(), 1);
    const json::value sent = *f.server.requestsTo("POST", kCompanies).first().json;
    QCOMPARE(asStr(member(sent, "name")), name);
}

void BookingGroupFormTest::addCompanyClosesPicker()
{
    Fixture f;
    f.server.on("GET", kCompanies, companies(json::array{}));
    // Held, so the picker can be checked while the company is still being added.
    f.server.on("POST", kCompanies,
                Reply::ok(company("Công ty Mới", "Chị Lan", "0911", "lan@moi.vn")).held());
    f.open();
    // Typed before the company exists, so this address must survive, while the empty contact
    // person is filled in from the answer.
    f.type(u"contactEmail"_s, u"datphong@khach.vn"_s);
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    picker->findChild<QLineEdit *>(u"agencySearch"_s)->setText(u" Công ty Mới "_s);
    QPushButton *add = nullptr;
    QTRY_VERIFY((add = picker->findChild<QPushButton *>(u"agencyAdd"_s)) && add->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    // While the company is added its entry cannot be pressed again.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // The entry is looked up again, since the one that was pressed may have been rebuilt
    // meanwhile. It stays on screen but disabled.
    QVERIFY((add = picker->findChild<QPushButton *>(u"agencyAdd"_s)) && add->isVisible() &&
            !add->isEnabled());
    f.server.release();
    QTRY_COMPARE(f.field(u"agencyName"_s)->text(), u"Công ty Mới"_s);
    QTRY_VERIFY(f.form->findChildren<AgencyPicker *>().isEmpty());
    const auto posts = f.server.requestsTo("POST", kCompanies);
    QCOMPARE(posts.size(), 1);
    // The body carries the hotel and the trimmed name and nothing else; the contacts come from the
    // server's answer.
    QCOMPARE(posts.first().bodyText(), uR"({"hotel_id":3,"name":"Công ty Mới"})"_s);
    QCOMPARE(f.field(u"contactPerson"_s)->text(), u"Chị Lan"_s);
    QCOMPARE(f.field(u"contactEmail"_s)->text(), u"datphong@khach.vn"_s);
}

// A refused company leaves the picker open with its text, so the user can change the name or press
// again.
void BookingGroupFormTest::failedAddKeepsPickerOpen()
{
    Fixture f;
    f.server.on("GET", kCompanies, companies(json::array{}));
    f.server.on("POST", kCompanies, Reply::fail(u"Tên công ty đã tồn tại"_s, 409));
    f.open();
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    auto *search = picker->findChild<QLineEdit *>(u"agencySearch"_s);
    search->setText(u"ACME"_s);
    QPushButton *add = nullptr;
    QTRY_VERIFY((add = picker->findChild<QPushButton *>(u"agencyAdd"_s)) && add->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE(noticeText(), u"Tên công ty đã tồn tại"_s);
    QVERIFY(noticeIsError());
    QVERIFY(picker->isVisible());
    QCOMPARE(search->text(), u"ACME"_s);
    // The entry has to become usable again after the failure, which may take a moment after the
    // notice, so it is waited for.
    QTRY_VERIFY((add = picker->findChild<QPushButton *>(u"agencyAdd"_s)) && add->isVisible() &&
                add->isEnabled());
    // The refused name must not slip into the form behind the picker.
    QCOMPARE(f.field(u"agencyName"_s)->text(), QString());
}

// The listed company has a contact person, so an empty contact field afterwards shows that nothing
// was taken over from the list.
void BookingGroupFormTest::pickerCancelLeavesForm()
{
    Fixture f;
    f.server.on("GET", kCompanies, companies(json::array{company("Vietravel", "Anh Nam")}));
    f.open();
    f.type(u"agencyName"_s, u"Tự gõ"_s);
    AgencyPicker *picker = f.openPicker();
    QVERIFY(picker);
    QTRY_COMPARE(f.entries(picker), QStringList{u"Vietravel"_s});
    f.click(picker, u"agencyCancel"_s);
    QTRY_VERIFY(f.form->findChildren<AgencyPicker *>().isEmpty());
    QCOMPARE(f.field(u"agencyName"_s)->text(), u"Tự gõ"_s);
    QCOMPARE(f.field(u"contactPerson"_s)->text(), QString());
    QVERIFY(f.form->isVisible());
}

void BookingGroupFormTest::answersAfterCloseAreDropped()
{
    Fixture f;
    f.server.on("GET", kCompanies, companies(json::array{company("Vietravel")}).held());
    f.open();
    // Held in a guarded pointer, so the wait below can tell when the picker has really been
    // deleted.
    QPointer<AgencyPicker> picker = f.openPicker();
    QVERIFY(picker);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Closed on purpose while its list still loads: the settled press would wait for the list.
    auto *cancel = picker->findChild<QAbstractButton *>(u"agencyCancel"_s);
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!picker);
    // Ends the form directly, as nothing was typed into it and no button press is needed here.
    f.form->done(QDialog::Rejected);
    QCOMPARE(f.finish(), false);
    // The form must be deleted before the answer is released; the late list then arrives with
    // neither picker nor form to receive it.
    QTRY_VERIFY(!f.form);
    f.server.release();
    QTRY_VERIFY(noAnswerOut(f.api));
    // A late answer must not bring back a dialog, so the window has none left once the client has
    // nothing outstanding.
    QVERIFY(f.host.findChildren<QDialog *>().isEmpty());
}

QTEST_MAIN(BookingGroupFormTest)
#include "booking_group_form_test.moc"
