// The rate plans panel of the rates page and its editor against the test server: the table,
// the editor's fields and room types, what a save sends, the checks that keep the editor open,
// and deleting a plan.

#include "core/desktop/notices.h"
#include "core/frames/save_dialog.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "rates_test_grid.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ratestest;

namespace {

const QString plansPath = u"/api/v1/pms/rate-plans"_s;

// Plans arrive inside the grid's own answer, not from a separate request. That is why the tests
// below look for a second GET of the grid to tell that the panel has reloaded after a change.
json::object withPlans(json::array plans)
{
    json::object data = answer("availability", days(QDate(2026, 12, 1), 3),
                               {{.rt = 1, .rp = 10, .values = {5, 4, 0}}});
    data["plans"] = std::move(plans);
    return data;
}

// The two plans differ on purpose. The first has a code, a fractional rate, a default room type
// and an id, 7, that the table can show only as a number. The second has an empty code, its rate
// as a string, no room types, and is inactive.
json::array twoPlans()
{
    return {json::object{{"id", 10},
                         {"name", "Giá tiêu chuẩn"},
                         {"code", "BAR"},
                         {"base_rate", 1500.5},
                         {"description", "Giá linh hoạt"},
                         {"is_active", 1},
                         {"room_type_ids", json::array{1, 2, 7}},
                         {"primary_room_type_ids", json::array{1}}},
            json::object{{"id", 11},
                         {"name", "Không hoàn hủy"},
                         {"code", ""},
                         {"base_rate", "0"},
                         {"is_active", 0},
                         {"room_type_ids", json::array()},
                         {"primary_room_type_ids", json::array()}}};
}

// Waits until the active modal window is the plan editor. The lambda is there because the macro
// returns no value, which this function could not do.
SaveDialog *editor()
{
    SaveDialog *dialog = nullptr;
    [&] {
        QTRY_VERIFY((dialog = qobject_cast<SaveDialog *>(QApplication::activeModalWidget())) &&
                    dialog->objectName() == u"ratePlanEditor"_s);
    }();
    return dialog;
}

// Looks the button up again on each try, since a redraw may replace it, and presses only once it
// is enabled.
void press(QWidget *root, const QString &name)
{
    QAbstractButton *b = nullptr;
    QTRY_VERIFY2((b = control(root, name)) && b->isEnabled(), qPrintable(name));
    pressButton(b, name);
}

// The state of the visible button of that name; none while the dialog redraws.
std::optional<bool> enabledNow(QWidget *root, const QString &name)
{
    QAbstractButton *b = control(root, name);
    return b ? std::optional<bool>(b->isEnabled()) : std::nullopt;
}

// Looked up afresh on each call. While the button is missing the result is empty and equals
// neither true nor false, so a QTRY_COMPARE keeps polling through a redraw.
std::optional<bool> checkedNow(QWidget *root, const QString &name)
{
    QAbstractButton *b = control(root, name);
    return b ? std::optional<bool>(b->isChecked()) : std::nullopt;
}

} // namespace

class RatePlansTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, so that a notice still showing cannot satisfy the next test's check.
    void cleanup() { hideSnack(); }

    void tableShowsThePlans()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(withPlans(twoPlans())));
        Desk desk(server);
        auto page = desk.open();
        WebTable *table = nullptr;
        QTRY_VERIFY((table = page->findChild<WebTable *>(u"ratesPlanTable"_s)));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->cellText(0, 0), u"Giá tiêu chuẩn"_s);
        QCOMPARE(table->cellText(0, 1), u"BAR"_s);
        // An empty code is shown as a dash.
        QCOMPARE(table->cellText(1, 1), u"-"_s);
        QStringList badges;
        for (QLabel *l : table->cellWidget(0, 2)->findChildren<QLabel *>())
            badges << l->text();
        // The star marks a default type, here only id 1. Id 7 has no name to show, so it appears
        // as "#7", and the badges keep the order of room_type_ids.
        QCOMPARE(badges, QStringList({u"★ Deluxe (DLX)"_s, u"Superior (SUP)"_s, u"#7"_s}));
        QCOMPARE(table->cellWidget(1, 2)->findChild<QLabel *>()->text(), u"—"_s);
        // 1500.5 is rounded to a whole amount and grouped with a dot, giving "1.501".
        QCOMPARE(table->cellText(0, 3), u"1.501"_s);
        QCOMPARE(table->cellWidget(0, 4)->findChild<QLabel *>()->text(), u"BẬT"_s);
        QCOMPARE(table->cellWidget(1, 4)->findChild<QLabel *>()->text(), u"TẮT"_s);
        // A default plan cannot be deleted.
        QVERIFY(control(page.get(), u"planEdit_10"_s));
        QVERIFY(!control(page.get(), u"planDelete_10"_s));
        QVERIFY(control(page.get(), u"planDelete_11"_s));
    }

    void noPlansAndNoPermission()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(withPlans({})));
        Desk desk(server);
        // Opened with no permissions: the empty-list text still appears, but the button for adding
        // a plan must not.
        auto page = desk.open({});
        QTRY_VERIFY(control<QLabel>(page.get(), u"ratesNoPlans"_s));
        QVERIFY(!control(page.get(), u"ratesAddPlan"_s));
    }

    // The editor opens with the plan; unticking a default type drops it from the defaults;
    // the body goes in its order with real booleans and the base rate read as money.
    void editingAPlan()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(withPlans(twoPlans())));
        server.on("PATCH", plansPath + u"/10"_s, Reply::ok());
        Desk desk(server);
        auto page = desk.open();
        press(page.get(), u"planEdit_10"_s);
        SaveDialog *dialog = editor();
        QCOMPARE(dialog->findChild<QLineEdit *>(u"planName"_s)->text(), u"Giá tiêu chuẩn"_s);
        // The editor shows the rate unrounded, unlike the table's "1.501", so saving without
        // touching the field does not change the price.
        QCOMPARE(dialog->findChild<QLineEdit *>(u"planBaseRate"_s)->text(), u"1500.5"_s);
        QCOMPARE(dialog->findChild<QPlainTextEdit *>(u"planDescription"_s)->toPlainText(),
                 u"Giá linh hoạt"_s);
        QVERIFY(dialog->findChild<QCheckBox *>(u"planActive"_s)->isChecked());
        QVERIFY(dialog->findChild<QCheckBox *>(u"planType_1"_s)->isChecked());
        QVERIFY(!dialog->findChild<QCheckBox *>(u"planType_3"_s)->isChecked());
        QVERIFY(!control(dialog, u"planPrimary_3"_s)->isChecked());
        QVERIFY(control(dialog, u"planPrimary_1"_s)->isChecked());

        press(dialog, u"planType_1"_s); // unticked: no longer a default either
        // The wait covers the redraw after the tick; once it has passed, the lines below can
        // compare directly.
        QTRY_COMPARE(checkedNow(dialog, u"planPrimary_1"_s), std::optional<bool>(false));
        QCOMPARE(checkedNow(dialog, u"planType_1"_s), std::optional<bool>(false));
        QCOMPARE(enabledNow(dialog, u"planPrimary_1"_s), std::optional<bool>(true)); // a Tab stop
        // The star of a type not ticked ticks it as well.
        press(dialog, u"planPrimary_3"_s);
        QTRY_COMPARE(checkedNow(dialog, u"planPrimary_3"_s), std::optional<bool>(true));
        QTRY_COMPARE(checkedNow(dialog, u"planType_3"_s), std::optional<bool>(true));
        auto *base = dialog->findChild<QLineEdit *>(u"planBaseRate"_s);
        // The spaces and grouping dots are there to be removed: the body below must carry
        // 1500000.0.
        base->setText(u" 1.500.000 "_s);
        // The plan was active, so this press switches it off and is_active goes out as false.
        pressButton(dialog->findChild<QAbstractButton *>(u"planActive"_s), u"active"_s);
        press(dialog, u"dialogSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã cập nhật gói giá."_s);
        // One GET from opening the page and one from the reload after the save.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        // The ids started as 1, 2, 7. Unticking 1 leaves 2, 7, and starring 3 adds it at the end,
        // giving [2,7,3]; the defaults go from [1] to none to [3]. Id 7 must survive an edit that
        // never touched it. The comparison is on text, so the order of keys matters too.
        QCOMPARE(
            jsonText(*server.requestsTo("PATCH", plansPath + u"/10"_s).at(0).json),
            QByteArray(R"({"name":"Giá tiêu chuẩn","code":"BAR",)"
                       R"("base_rate":1500000.0,"description":"Giá linh hoạt","is_active":false,)"
                       R"("room_type_ids":[2,7,3],"primary_room_type_ids":[3]})"));
    }

    // The required fields are checked on "Lưu": the editor stays open with what was typed;
    // a refused save keeps it too.
    void newPlanChecksAndRefusals()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(withPlans(twoPlans())));
        // Two answers for the same route are used in turn: the first save is refused, the second
        // accepted.
        server.on("POST", plansPath, Reply::fail(u"Mã đã tồn tại"_s));
        server.on("POST", plansPath, Reply::ok());
        Desk desk(server);
        auto page = desk.open();
        press(page.get(), u"ratesAddPlan"_s);
        SaveDialog *dialog = editor();
        QCOMPARE(dialog->findChild<QLineEdit *>(u"planBaseRate"_s)->text(), QString());
        QVERIFY(dialog->findChild<QCheckBox *>(u"planActive"_s)->isChecked());
        // The spaces around the name must stay in the field after a failed check, yet be gone from
        // the body that is sent.
        dialog->findChild<QLineEdit *>(u"planName"_s)->setText(u"  Mùa đông  "_s);
        press(dialog, u"dialogSave"_s);
        QTRY_COMPARE(noticeText(), u"Tên gói giá và ít nhất 1 loại phòng là bắt buộc."_s);
        QVERIFY(noticeIsError());
        QVERIFY(dialog->isVisible());
        // Reported at the field left empty: the first room type takes the focus.
        QTRY_VERIFY(dialog->focusWidget() &&
                    dialog->focusWidget()->objectName().startsWith(u"planType_"_s));
        QCOMPARE(dialog->findChild<QLineEdit *>(u"planName"_s)->text(), u"  Mùa đông  "_s);
        // The check happens in the editor, so nothing may have reached the server yet.
        QCOMPARE(server.requestsTo("POST", plansPath).size(), 0);
        press(dialog, u"planType_2"_s);
        // Not a readable amount: unlike "1.500.000", its dots do not separate groups of three. It
        // does not stop the save, and the body below carries 0.0.
        dialog->findChild<QLineEdit *>(u"planBaseRate"_s)->setText(u"1.2.3"_s);
        press(dialog, u"dialogSave"_s);
        QTRY_COMPARE(noticeText(), u"Mã đã tồn tại"_s);
        QVERIFY(dialog->isVisible());
        // The refusal must not lose the chosen room type, because the second save is pressed
        // without choosing it again.
        QTRY_COMPARE(checkedNow(dialog, u"planType_2"_s), std::optional<bool>(true));
        press(dialog, u"dialogSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã tạo gói giá mới."_s);
        // Index 1 is the second POST, the accepted one. The type was ticked but not starred, so
        // the list of defaults is empty.
        QCOMPARE(jsonText(*server.requestsTo("POST", plansPath).at(1).json),
                 QByteArray(R"({"name":"Mùa đông","code":"","base_rate":0.0,"description":"",)"
                            R"("is_active":true,"room_type_ids":[2],"primary_room_type_ids":[]})"));
        // Two in all, the first load and one reload, although there were two saves: the refused
        // one must not reload the grid.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
    }

    // Tab goes through the editor in reading order: the room types, redrawn after each tick,
    // between the description and "Đang bật".
    void tabFollowsReadingOrder()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(withPlans(twoPlans())));
        Desk desk(server);
        auto page = desk.open();
        press(page.get(), u"ratesAddPlan"_s);
        SaveDialog *dialog = editor();
        // Ticking first makes the editor redraw its room types, so the walk below tests the order
        // after a redraw and not just the one it opened with.
        press(dialog, u"planType_2"_s);
        QTRY_COMPARE(checkedNow(dialog, u"planType_2"_s), std::optional<bool>(true));
        // Lists the names of the widgets Tab would reach after the given one, leaving out those
        // hidden, disabled or without Tab focus. Qt's focus chain is a ring, so the walk ends when
        // it returns to its start, or after twelve stops.
        const auto stopsAfter = [dialog](const QString &name) {
            QStringList stops;
            QWidget *from = dialog->findChild<QWidget *>(name);
            for (QWidget *w = from->nextInFocusChain(); w && w != from && stops.size() < 12;
                 w = w->nextInFocusChain())
                if (w->isVisibleTo(dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                    stops << w->objectName();
            return stops;
        };
        // value(0) gives an empty string for an empty list, so the wait simply tries again while
        // the row is being redrawn.
        QTRY_VERIFY(stopsAfter(u"planDescription"_s).value(0).startsWith(u"planType_"_s));
        const QStringList fromDescription = stopsAfter(u"planDescription"_s);
        const qsizetype active = fromDescription.indexOf(u"planActive"_s);
        // Greater than zero rules out both -1, not found, and 0, which would mean no room type
        // lies between the description and the switch.
        QVERIFY2(active > 0, qPrintable(fromDescription.join(u", "_s)));
        for (qsizetype i = 0; i < active; ++i)
            QVERIFY2(fromDescription.at(i).startsWith(u"planType_"_s) ||
                         fromDescription.at(i).startsWith(u"planPrimary_"_s),
                     qPrintable(fromDescription.join(u", "_s)));
        // New widgets join the end of Qt's focus chain by default, so redrawn room types could end
        // up after the switch; this catches that.
        QVERIFY2(!stopsAfter(u"planActive"_s).value(0).startsWith(u"planType_"_s),
                 qPrintable(stopsAfter(u"planActive"_s).join(u", "_s)));
    }

    void deletingAPlan()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(withPlans(twoPlans())));
        server.on("DELETE", plansPath + u"/11"_s, Reply::fail(u"Đang được dùng"_s));
        server.on("DELETE", plansPath + u"/11"_s, Reply::ok());
        Desk desk(server);
        auto page = desk.open();
        press(page.get(), u"planDelete_11"_s);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = question()));
        // The question must name the plan being deleted, compared as a whole label.
        bool named = false;
        for (QLabel *l : q->findChildren<QLabel *>())
            named = named || l->text() == u"Xóa gói giá \"Không hoàn hủy\"?"_s;
        QVERIFY(named);
        pressButton(q->findChild<QAbstractButton *>(u"confirmNo"_s), u"no"_s);
        QTRY_VERIFY(!question());
        // Answering no must send nothing, which also leaves the refusal registered above for the
        // next attempt.
        QCOMPARE(server.requestsTo("DELETE", plansPath + u"/11"_s).size(), 0);
        press(page.get(), u"planDelete_11"_s);
        QTRY_VERIFY((q = question()));
        pressButton(q->findChild<QAbstractButton *>(u"confirmYes"_s), u"yes"_s);
        // The first confirmed attempt gets the refusal. The plan's row must still be there,
        // because its delete button is pressed again.
        QTRY_COMPARE(noticeText(), u"Đang được dùng"_s);
        QVERIFY(noticeIsError());
        press(page.get(), u"planDelete_11"_s);
        QTRY_VERIFY((q = question()));
        pressButton(q->findChild<QAbstractButton *>(u"confirmYes"_s), u"yes"_s);
        QTRY_COMPARE(noticeText(), u"Đã xóa gói giá."_s);
        // Only the accepted deletion reloads the grid: one GET from opening and one from here.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
    }
};

QTEST_MAIN(RatePlansTest)
#include "rate_plans_test.moc"
