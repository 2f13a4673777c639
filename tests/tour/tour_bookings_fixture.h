/*
 * Puts a TourBookingsPage in a window and feeds it JSON answers scripted on the test server. The
 * row and reply builders make those answers, a test queues them and then calls `open`, which
 * creates the page. From there the helpers find widgets by object name and read back the requests
 * the server recorded, so a test can compare what is on screen with what was sent. Screen and
 * server run through the event loop, hence the waiting helpers.
 */
#pragma once

// The tour bookings page in a window over the test server, for the list and the form tests.

#include "tour_test_fixture.h"

#include "core/kit/web_table.h"
#include "modules/tour/bookings/tour_bookings_page.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tourtest {

inline const QString kBookings = QStringLiteral("/api/v1/tour/bookings");
inline const QString kBookingForm = QStringLiteral("/api/v1/tour/bookings/form");

// The guests come to 2 + 1 + 0 = 3, which the cell test expects in its column. Tests make odd rows
// by overwriting or erasing keys of the returned object.
inline json::object bookingRow(qint64 id, const char *code, const char *status = "pending")
{
    return {{"id", id},
            {"booking_code", code},
            {"client_name", "Nguyễn Thị Lan"},
            {"tour_id", 4},
            {"tour_name", "Hạ Long 2N1Đ du thuyền"},
            {"adults", 2},
            {"children", 1},
            {"infants", 0},
            {"total_amount", 5500000},
            {"booking_status", status},
            {"payment_status", "unpaid"}};
}

// {"data": {"items": rows, "pager": {"total": total, "perPage": perPage}}}
inline Reply bookingsReply(json::array rows, qint64 total, qint64 perPage = 15)
{
    // `total` is not tied to the number of rows: one row with a total of 40 is enough to get a
    // pager.
    return Reply::ok(json::object{
        {"data", json::object{{"items", std::move(rows)},
                              {"pager", json::object{{"total", total}, {"perPage", perPage}}}}}});
}

inline json::array bookingTours()
{
    return {json::object{{"id", 4}, {"name", "Hạ Long 2N1Đ du thuyền"}},
            json::object{{"id", 5}, {"name", "Sa Pa – Fansipan 3N2Đ"}}};
}

inline Reply formReply(json::array tours = bookingTours())
{
    return Reply::ok(json::object{{"data", json::object{{"tours", std::move(tours)}}}});
}

inline const QStringList kBookingRights{QStringLiteral("tour.bookings.edit")};

struct BookingsFixture : TourWindow {
    // Scripts are set by the test before `open`.
    void open(QStringList rights = kBookingRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new TourBookingsPage(ModuleContext({}, std::move(rights)),
                                    QStringLiteral("admin/tour/bookings"), repo);
        // The layout makes the window the parent of the page, so the window deletes it and `page`
        // is only a borrowed pointer.
        layout->addWidget(page);
    }

    WebTable *table() const { return shown<WebTable>(QStringLiteral("tourBookingsTable")); }
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kBookings); }
    QString label(const QString &name, QWidget *in = nullptr) const
    {
        // A label that is not shown reads as empty text, so a retried comparison can go on until
        // it appears.
        QLabel *l = shown<QLabel>(name, in);
        return l ? l->text() : QString();
    }
    // Waits for the button to stand, as a person waits for the page to answer.
    void press(const QString &name, QWidget *in = nullptr) const
    {
        // On a timeout the macro returns from this helper, so a missing button is not pressed.
        QTRY_VERIFY2(shown<QAbstractButton>(name, in), qPrintable(name));
        pressButton(shown<QAbstractButton>(name, in), name);
    }
    // Waits until the first load is on screen.
    void loaded(int rows) const { QTRY_VERIFY(table() && table()->rowCount() == rows); }
    QStringList methodsAndPaths() const
    {
        QStringList out;
        for (const RecordedRequest &r : server.requests())
            out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }

    QDialog *form() const { return dialog(QStringLiteral("tourBookingForm")); }
    QLineEdit *formField(const QString &key) const
    {
        // Needs the form dialog open, because the result of form() is used at once.
        return form()->findChild<QLineEdit *>(QStringLiteral("booking_") + key);
    }
    QComboBox *formBox(const QString &name) const { return form()->findChild<QComboBox *>(name); }

    TourBookingsPage *page = nullptr;
};

} // namespace tourtest
