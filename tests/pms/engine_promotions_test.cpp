/*
 * Tests the promotions tab in three layers: the small functions that read numbers, ids, colours
 * and date ranges, the two tables, and the two forms up to the JSON they send. The tab loads two
 * lists, promotions and codes, and needs both of them; they have to be scripted before open()
 * asks. The sample records hold the same kind of value in different shapes, such as 1, "1" and
 * true, and the tests follow them from the answer through table and form to the recorded body.
 * Changing a sample value therefore changes expected texts and bodies further down.
 */
#include "engine_tab_desk.h"

#include "core/base/i18n.h"
#include "core/kit/choice_chip.h"
#include "core/kit/web_table.h"
#include "modules/pms/engine/promotions_parts.h"
#include "modules/pms/engine/promotions_tab.h"

#include <QCalendarWidget>
#include <QToolButton>

namespace {

const QString kPromotionsPath = u"/api/v1/pms/promotions"_s;
const QString kCodesPath = u"/api/v1/pms/promo-codes"_s;

// The order matters: the first entry, earlybird, lends its look to promotions of an unknown type.
// A new promotion starts as basic instead, which is the last entry.
json::object promoTypes()
{
    return json::object{{"promo_types", json::array{json::object{{"type", "earlybird"},
                                                                 {"label", "Đặt sớm"},
                                                                 {"color", "#28a745"},
                                                                 {"bg", "#e9f7ec"}},
                                                    json::object{{"type", "lastminute"},
                                                                 {"label", "Phút chót"},
                                                                 {"color", "#fd7e14"},
                                                                 {"bg", "#fff3e6"}},
                                                    json::object{{"type", "longstay"},
                                                                 {"label", "Ở dài ngày"},
                                                                 {"color", "#6f42c1"},
                                                                 {"bg", "#f1ebfa"}},
                                                    json::object{{"type", "basic"},
                                                                 {"label", "Cơ bản"},
                                                                 {"color", "#007bff"},
                                                                 {"bg", "#e7f1ff"}}}}};
}

// Two promotions that reach the edges of reading. The first is complete; the second has an unknown
// type, 0 percent and a cut-off date and lacks most other keys, so it shows what the columns do
// when a value is absent.
json::object promotionsAnswer()
{
    json::object answer = promoTypes();
    // This record mixes shapes: stay_date_to carries a time, room_type_ids is text with a stray x,
    // rate_plan_ids is an array and is_active is the text "1". They should read as 31/12/2025,
    // rooms 1 and 2, plan 3 and active.
    answer["promotions"] = json::array{json::object{{"id", 1},
                                                    {"name", "Đặt trước 30 ngày giảm 15%"},
                                                    {"promo_type", "earlybird"},
                                                    {"discount_percent", 15},
                                                    {"booking_date_from", "2025-03-07"},
                                                    {"booking_date_to", ""},
                                                    {"stay_date_from", ""},
                                                    {"stay_date_to", "2025-12-31 00:00:00"},
                                                    {"lead_days", 30},
                                                    {"last_days", 0},
                                                    {"min_nights", 0},
                                                    {"room_type_ids", "1, 2,x"},
                                                    {"rate_plan_ids", json::array{3}},
                                                    {"is_active", "1"}},
                                       json::object{{"id", 2},
                                                    {"name", "Bí ẩn"},
                                                    {"promo_type", "mystery"},
                                                    {"discount_percent", 0},
                                                    {"stay_date_from", "2025-1"},
                                                    {"is_active", true}}};
    // The ids here and in the plans below return in the names of the form's chips: promoRoom_1,
    // promoRoom_2 and promoPlan_3.
    answer["room_types"] = json::array{json::object{{"id", 1}, {"name", "Deluxe"}},
                                       json::object{{"id", 2}, {"name", "Suite"}}};
    answer["rate_plans"] = json::array{json::object{{"id", 3}, {"name", "Không hoàn huỷ"}}};
    return answer;
}

// Three codes for three cases: a percentage with a limit, a switched-off amount with an unusual
// applies_to, and a shared code without a limit. The table rows follow this order, so row 1 is id
// 6.
json::array codesAnswer()
{
    return json::array{json::object{{"id", 5},
                                    {"code", "HE2025"},
                                    {"name", "Hè 2025"},
                                    {"discount_type", "percent"},
                                    {"discount_value", 10},
                                    {"applies_to", "room"},
                                    {"used_count", 3},
                                    {"max_uses", 100},
                                    {"is_active", 1}},
                       json::object{{"id", 6},
                                    {"code", "GIAM200K"},
                                    {"name", "Giảm 200K"},
                                    {"discount_type", "amount"},
                                    {"discount_value", 200000},
                                    {"applies_to", "gift"},
                                    {"min_amount", 2000000},
                                    {"max_uses", 0},
                                    {"room_type_ids", json::array{2}},
                                    {"is_active", 0}},
                       json::object{{"id", 7},
                                    {"code", "TETVUIVE"},
                                    {"name", "Tết vui vẻ"},
                                    {"discount_type", "percent"},
                                    {"discount_value", 5},
                                    {"used_count", 12},
                                    {"is_shared", "1"},
                                    {"is_active", 1}}};
}

using PromoDesk = EngineTabDesk<PromotionsTab>;

// Call this before open(), which sends both requests. The arguments default to the samples; a test
// that needs other data passes its own, and {} for the codes gives an empty list.
void scriptLists(PromoDesk &desk, json::object promotions = promotionsAnswer(),
                 json::array codes = codesAnswer())
{
    desk.server.on("GET", kPromotionsPath, Reply::ok(std::move(promotions)));
    desk.server.on("GET", kCodesPath, Reply::ok(json::object{{"promo_codes", std::move(codes)}}));
}

QStringList rowTexts(WebTable *table, int row)
{
    QStringList out;
    for (int c = 0; c < table->columns().size(); ++c)
        out << table->cellText(row, c);
    return out;
}

// A badge is a label inside a cell widget, so it is looked up by object name. A missing cell and a
// missing label both give an empty string, which fails a comparison with a real text instead of
// crashing on a null pointer.
QString badgeText(WebTable *table, int row, int col, const QString &name)
{
    QWidget *cell = table->cellWidget(row, col);
    auto *label = cell ? cell->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QString();
}

} // namespace

class EnginePromotionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }
    void cleanup() { hideSnack(); }

    // Each row names a reader, its input and the printed result. A dash means that the number
    // reader returned nothing, which is a different outcome from the empty text of the "ids empty"
    // row.
    void readings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal") << u"decimal"_s << u" 12.5 "_s << u"12.5"_s;
        // An exponent is accepted: 1.5e3 is 1.5 times 1000 and prints as 1500. The comma, inf and
        // nan in the next rows are refused.
        QTest::newRow("exponent") << u"decimal"_s << u"1.5e3"_s << u"1500"_s;
        QTest::newRow("comma") << u"decimal"_s << u"12,5"_s << u"-"_s;
        QTest::newRow("infinity") << u"decimal"_s << u"inf"_s << u"-"_s;
        QTest::newRow("nan") << u"decimal"_s << u"nan"_s << u"-"_s;
        QTest::newRow("two points") << u"decimal"_s << u"1.2.3"_s << u"-"_s;
        QTest::newRow("whole") << u"whole"_s << u"-30"_s << u"-30"_s;
        // A whole number may be negative but has no point, even when the fraction is zero.
        QTest::newRow("whole with point") << u"whole"_s << u"3.0"_s << u"-"_s;
        // The x is dropped and the second 2 is left out, so each id is kept once, in the order
        // first seen.
        QTest::newRow("ids text") << u"ids"_s << u"1, 2,x,2"_s << u"1,2"_s;
        QTest::newRow("ids empty") << u"ids"_s << u""_s << u""_s;
        // The result is printed as #AARRGGBB, so six digits gain a leading ff for opaque. Eight
        // digits already start with the alpha, so the 80 in the next row stays in front of 28a745.
        QTest::newRow("colour six") << u"color"_s << u"#28a745"_s << u"#ff28a745"_s;
        QTest::newRow("colour eight") << u"color"_s << u"#8028a745"_s << u"#8028a745"_s;
        // Three digits are doubled one by one, so #fff becomes ffffff behind the alpha. Text that
        // is no colour falls back to the grey 6c757d.
        QTest::newRow("colour three") << u"color"_s << u"#fff"_s << u"#ffffffff"_s;
        QTest::newRow("colour bad") << u"color"_s << u"#zzzzzz"_s << u"#ff6c757d"_s;
        QTest::newRow("range both")
            << u"range"_s << u"2025-03-07|2025-03-09"_s << u"07/03/2025 → 09/03/2025"_s;
        QTest::newRow("range start") << u"range"_s << u"2025-03-07|"_s << u"07/03/2025 →"_s;
        QTest::newRow("range end") << u"range"_s << u"|2025-03-07"_s << u"→ 07/03/2025"_s;
        QTest::newRow("range none") << u"range"_s << u"|"_s << u"—"_s;
        // Text that is no full date is shown as it came; it is neither reordered into day, month
        // and year nor dropped.
        QTest::newRow("range short") << u"range"_s << u"2025-1|"_s << u"2025-1 →"_s;
    }
    void readings()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString got;
        if (kind == u"decimal") {
            const auto v = promoDecimal(input);
            got = v ? QString::number(*v) : u"-"_s;
        } else if (kind == u"whole") {
            const auto v = promoWhole(input);
            got = v ? QString::number(*v) : u"-"_s;
        } else if (kind == u"ids") {
            QStringList ids;
            // The input goes in as a JSON string, the shape in which the first sample promotion
            // holds its rooms, and not as an array.
            for (qint64 id : promoIdsOf(toJson(input)))
                ids << QString::number(id);
            got = ids.join(u',');
        } else if (kind == u"color") {
            got = promoColor(toJson(input)).name(QColor::HexArgb);
        } else {
            // split() keeps empty parts, so "|" gives two empty ends and at(1) exists for each
            // range row. A mistyped kind would also land in this branch.
            const QStringList ends = input.split(u'|');
            got = promoRange(toJson(ends.at(0)), toJson(ends.at(1)));
        }
        QCOMPARE(got, expected);
    }

    void listsShowTheirRecords()
    {
        PromoDesk desk;
        scriptLists(desk);
        desk.open();
        QCOMPARE(desk.server.requestsTo("GET", kCodesPath).first().queryValue(u"hotel_id"_s),
                 u"5"_s);
        auto *promos = desk.find<WebTable>(u"promotionsTable"_s);
        QCOMPARE(rowTexts(promos, 0).mid(0, 1), QStringList{u"Đặt trước 30 ngày giảm 15%"_s});
        QCOMPARE(promos->cellText(0, 2), u"-15%"_s);
        QCOMPARE(badgeText(promos, 0, 1, u"promoTypeBadge"_s), u"Đặt sớm"_s);
        QCOMPARE(badgeText(promos, 0, 6, u"promoStatusBadge"_s), u"Đang áp dụng"_s);
        QCOMPARE(promos->cellText(0, 3), u"07/03/2025 →"_s);
        // The time is cut from the stored 2025-12-31 00:00:00, and the empty start leaves only the
        // arrow in front.
        QCOMPARE(promos->cellText(0, 4), u"→ 31/12/2025"_s);
        // lead_days is 30 while last_days and min_nights are 0, so only the first gives a line.
        // The second promotion has none of the three and shows a dash.
        QCOMPARE(promos->cellText(0, 5), u"Số ngày đặt trước: 30"_s);
        // An unknown type takes the first type's look; JSON true is active, as the form wrote it.
        QCOMPARE(badgeText(promos, 1, 1, u"promoTypeBadge"_s), u"Đặt sớm"_s);
        QCOMPARE(badgeText(promos, 1, 6, u"promoStatusBadge"_s), u"Đang áp dụng"_s);
        QCOMPARE(promos->cellText(1, 5), u"—"_s);
        QCOMPARE(promos->cellText(1, 4), u"2025-1 →"_s);

        auto *codes = desk.find<WebTable>(u"codesTable"_s);
        // A percentage keeps its sign; the amount two lines down shows as the bare number, without
        // grouping.
        QCOMPARE(codes->cellText(0, 2), u"-10%"_s);
        // The limit is shown only when there is one: 3 uses of 100 give 3/100, a limit of 0
        // without a used_count gives 0, and 12 uses without max_uses give 12.
        QCOMPARE(codes->cellText(0, 4), u"3/100"_s);
        QCOMPARE(codes->cellText(1, 2), u"-200000"_s);
        QCOMPARE(codes->cellText(1, 4), u"0"_s);
        QCOMPARE(codes->cellText(2, 4), u"12"_s);
        // A shared code is marked and offers no edit or delete, also to managers.
        QVERIFY(codes->cellWidget(2, 0)->findChild<QLabel *>(u"promoSharedMark"_s));
        QCOMPARE(codes->cellWidget(2, 0)->findChild<QLabel *>(u"promoSharedMark"_s)->text(),
                 u"Dùng chung"_s);
        QVERIFY(!codes->cellWidget(0, 0)->findChild<QLabel *>(u"promoSharedMark"_s));
        QVERIFY(codes->cellWidget(0, 6));
        QVERIFY(!codes->cellWidget(2, 6));
    }

    // With an empty type list there is no first entry to borrow from, so the badge shows the key
    // itself, on the same grey that promoColor() gives for unreadable input.
    void withoutTypesABadgeShowsTheRawKey()
    {
        PromoDesk desk;
        json::object answer = promotionsAnswer();
        answer["promo_types"] = json::array{};
        scriptLists(desk, answer, {});
        desk.open();
        auto *promos = desk.find<WebTable>(u"promotionsTable"_s);
        QCOMPARE(badgeText(promos, 1, 1, u"promoTypeBadge"_s), u"mystery"_s);
        QVERIFY(
            promos->cellWidget(1, 1)->findChild<QLabel *>()->styleSheet().contains(u"#ff6c757d"_s));
        QCOMPARE(desk.find<WebTable>(u"codesTable"_s)->rowCount(), 0);
    }

    void eitherFailureShowsTheMessageAlone_data()
    {
        QTest::addColumn<bool>("promotionsFail");
        QTest::newRow("promotions") << true;
        QTest::newRow("codes") << false;
    }
    // The tab shows both lists or just the error. In the codes row the promotions arrive intact,
    // and still their card must not appear.
    void eitherFailureShowsTheMessageAlone()
    {
        QFETCH(bool, promotionsFail);
        PromoDesk desk;
        desk.server.on("GET", kPromotionsPath,
                       promotionsFail ? Reply::fail(u"Lỗi khuyến mãi"_s)
                                      : Reply::ok(promotionsAnswer()));
        desk.server.on("GET", kCodesPath,
                       promotionsFail ? Reply::ok(json::object{{"promo_codes", json::array{}}})
                                      : Reply::fail(u"Lỗi mã"_s));
        desk.open();
        QCOMPARE(desk.find<QLabel>(u"errorText"_s)->text(),
                 promotionsFail ? u"Lỗi khuyến mãi"_s : u"Lỗi mã"_s);
        QVERIFY(!desk.find(u"promotionsCard"_s));
    }

    // Passing false opens the tab for a user who may only read. Column 7, where a manager finds
    // edit and delete, then holds no widget.
    void readersSeeNoButtons()
    {
        PromoDesk desk(false);
        scriptLists(desk);
        desk.open();
        QVERIFY(desk.tab->findChildren<WebButton *>().isEmpty());
        QVERIFY(!desk.find<WebTable>(u"promotionsTable"_s)->cellWidget(0, 7));
    }

    void deleteAsksAndBlocksEveryButtonWhileItRuns()
    {
        PromoDesk desk;
        scriptLists(desk);
        desk.open();
        auto *promos = desk.find<WebTable>(u"promotionsTable"_s);
        pressButton(promos->cellWidget(0, 7)->findChild<QAbstractButton *>(u"promoDelete"_s),
                    u"delete"_s);
        QTRY_VERIFY(engineQuestion());
        // The text can be in any label of the question, so all of them are searched. It has to
        // name the promotion in quotes.
        bool asked = false;
        for (QLabel *l : engineQuestion()->findChildren<QLabel *>())
            asked = asked || l->text() == u"Xóa khuyến mãi \"Đặt trước 30 ngày giảm 15%\"?";
        QVERIFY(asked);
        // Held so that the tab stays busy while its buttons are checked; otherwise the delete
        // could finish before the loop below runs.
        desk.server.on("DELETE", kPromotionsPath + u"/1"_s, Reply::ok().held());
        answerEngineQuestion(true);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QVERIFY(desk.tab->busy());
        // The answered question has gone; every button of the tab waits.
        for (WebButton *b : desk.tab->findChildren<WebButton *>())
            if (b->isVisible())
                QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        desk.server.release();
        QTRY_COMPARE(noticeText(), u"Đã xóa khuyến mãi."_s);
        QTRY_VERIFY(!desk.tab->busy());
        // For a delete the hotel travels in the query and the promotion's id in the path.
        QCOMPARE(desk.server.requestsTo("DELETE", kPromotionsPath + u"/1"_s)
                     .first()
                     .queryValue(u"hotel_id"_s),
                 u"5"_s);
        // Deleting a promotion loads the codes again too: one load on opening and one after the
        // delete make 2.
        QCOMPARE(desk.server.requestsTo("GET", kCodesPath).size(), 2);
        // The code question names the code.
        auto *codes = desk.find<WebTable>(u"codesTable"_s);
        pressButton(codes->cellWidget(0, 6)->findChild<QAbstractButton *>(u"promoDelete"_s),
                    u"delete"_s);
        QTRY_VERIFY(engineQuestion());
        answerEngineQuestion(false);
        QTRY_VERIFY(!engineQuestion());
        // The single write is the promotion's delete; answering No for the code added none.
        QCOMPARE(desk.writes().size(), 1);
    }

    void newPromotionChecksOnSaveAndSendsEveryNumber()
    {
        PromoDesk desk;
        scriptLists(desk);
        desk.open();
        desk.click(u"addPromotionButton"_s);
        QTRY_VERIFY(engineDialog(u"promotionForm"_s));
        QCOMPARE(engineDialog(u"promotionForm"_s)->windowTitle(), u"Tạo khuyến mãi"_s);
        QVERIFY(
            inEngineDialog<QAbstractButton>(u"promotionForm"_s, u"promoType_basic"_s)->isChecked());
        // The checks keep the form open with what was typed.
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        // The name is checked before the percentage, which has not been typed yet either, so only
        // the name is asked for.
        QTRY_COMPARE(noticeText(), u"Vui lòng nhập tên khuyến mãi."_s);
        QVERIFY(engineDialog(u"promotionForm"_s));
        typeInDialog(u"promotionForm"_s, u"promoName"_s, u"  Hè rực rỡ  "_s);
        // "12%" is not read as 12: the field wants the bare number. The 150 typed later does read
        // as a number, which is why it gets the other message, about the upper limit.
        typeInDialog(u"promotionForm"_s, u"promoPercent"_s, u"12%"_s);
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        QTRY_COMPARE(noticeText(), u"Vui lòng nhập phần trăm giảm hợp lệ."_s);
        QVERIFY(engineDialog(u"promotionForm"_s));
        typeInDialog(u"promotionForm"_s, u"promoPercent"_s, u"150"_s);
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        QTRY_COMPARE(noticeText(), u"Phần trăm không được lớn hơn 100."_s);
        QVERIFY(engineDialog(u"promotionForm"_s));
        // A decimal comma does not read as a number here.
        typeInDialog(u"promotionForm"_s, u"promoPercent"_s, u"12,5"_s);
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        QTRY_COMPARE(noticeText(), u"Vui lòng nhập phần trăm giảm hợp lệ."_s);
        QVERIFY(engineDialog(u"promotionForm"_s));
        typeInDialog(u"promotionForm"_s, u"promoPercent"_s, u"12.5"_s);
        // One number field at a time; what was typed stays.
        pressInDialog(u"promotionForm"_s, u"promoType_earlybird"_s);
        // isVisibleTo() asks whether the row would show within the dialog, so the answer does not
        // depend on the dialog itself being on screen.
        QVERIFY(inEngineDialog(u"promotionForm"_s, u"promoNumberRow_earlybird"_s)
                    ->isVisibleTo(engineDialog(u"promotionForm"_s)));
        QVERIFY(!inEngineDialog(u"promotionForm"_s, u"promoNumberRow_longstay"_s)
                     ->isVisibleTo(engineDialog(u"promotionForm"_s)));
        // The 30 stays in its row when the type changes to longstay and the row is hidden; it
        // turns up again as lead_days in the body.
        typeInDialog(u"promotionForm"_s, u"promoNumber_earlybird"_s, u"30"_s);
        pressInDialog(u"promotionForm"_s, u"promoType_longstay"_s);
        QVERIFY(!inEngineDialog(u"promotionForm"_s, u"promoNumberRow_earlybird"_s)
                     ->isVisibleTo(engineDialog(u"promotionForm"_s)));
        typeInDialog(u"promotionForm"_s, u"promoNumber_longstay"_s, u"5"_s);
        pressInDialog(u"promotionForm"_s, u"promoRoom_2"_s);
        QVERIFY(inEngineDialog(u"promotionForm"_s, u"promoPlan_3"_s));
        desk.server.on("POST", kPromotionsPath, Reply::fail(u"Tên đã có"_s));
        desk.server.on("POST", kPromotionsPath, Reply::ok());
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        QTRY_COMPARE(noticeText(), u"Tên đã có"_s);
        // Refused by the server: the form comes back as typed.
        QTRY_VERIFY(engineDialog(u"promotionForm"_s));
        QCOMPARE(inEngineDialog<QLineEdit>(u"promotionForm"_s, u"promoPercent"_s)->text(),
                 u"12.5"_s);
        QVERIFY(inEngineDialog<ChoiceChip>(u"promotionForm"_s, u"promoRoom_2"_s)->chosen());
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã thêm khuyến mãi."_s);
        // last() takes the accepted POST, as the refused one was recorded before it.
        const json::value body = *desk.server.requestsTo("POST", kPromotionsPath).last().json;
        // The list pins the names and the order of the keys; the comparison after it pins the
        // values.
        QCOMPARE(engineKeys(body),
                 (QStringList{u"hotel_id"_s, u"promo_type"_s, u"name"_s, u"discount_percent"_s,
                              u"booking_date_from"_s, u"booking_date_to"_s, u"stay_date_from"_s,
                              u"stay_date_to"_s, u"lead_days"_s, u"last_days"_s, u"min_nights"_s,
                              u"room_type_ids"_s, u"rate_plan_ids"_s, u"is_active"_s}));
        // The type sent is longstay with min_nights 5, yet lead_days still goes out as 30 and the
        // unused last_days as 0. The name has lost its outer spaces, and unset dates are empty
        // strings, not missing keys.
        QCOMPARE(body, json::value(json::object{{"hotel_id", 5},
                                                {"promo_type", "longstay"},
                                                {"name", "Hè rực rỡ"},
                                                {"discount_percent", 12.5},
                                                {"booking_date_from", ""},
                                                {"booking_date_to", ""},
                                                {"stay_date_from", ""},
                                                {"stay_date_to", ""},
                                                {"lead_days", 30},
                                                {"last_days", 0},
                                                {"min_nights", 5},
                                                {"room_type_ids", json::array{2}},
                                                {"rate_plan_ids", json::array{}},
                                                {"is_active", true}}));
    }

    void editingKeepsWhatItWasStoredWith()
    {
        PromoDesk desk;
        scriptLists(desk);
        desk.open();
        auto *promos = desk.find<WebTable>(u"promotionsTable"_s);
        pressButton(promos->cellWidget(1, 7)->findChild<QAbstractButton *>(u"promoEdit"_s),
                    u"edit"_s);
        QTRY_VERIFY(engineDialog(u"promotionForm"_s));
        QCOMPARE(engineDialog(u"promotionForm"_s)->windowTitle(), u"Sửa khuyến mãi"_s);
        // A stored 0% opens empty and must be filled.
        QCOMPARE(inEngineDialog<QLineEdit>(u"promotionForm"_s, u"promoPercent"_s)->text(),
                 QString());
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        QTRY_COMPARE(noticeText(), u"Vui lòng nhập phần trăm giảm hợp lệ."_s);
        // The failed check leaves the form open, so it has to be cancelled before the other
        // promotion can be edited.
        pressInDialog(u"promotionForm"_s, u"promoCancel"_s);
        QTRY_VERIFY(!engineDialog(u"promotionForm"_s));

        pressButton(promos->cellWidget(0, 7)->findChild<QAbstractButton *>(u"promoEdit"_s),
                    u"edit"_s);
        QTRY_VERIFY(engineDialog(u"promotionForm"_s));
        // The chips show that the stored text "1, 2,x" was read as rooms 1 and 2.
        QVERIFY(inEngineDialog<ChoiceChip>(u"promotionForm"_s, u"promoRoom_1"_s)->chosen());
        QVERIFY(inEngineDialog<ChoiceChip>(u"promotionForm"_s, u"promoRoom_2"_s)->chosen());
        QVERIFY(inEngineDialog<ChoiceChip>(u"promotionForm"_s, u"promoPlan_3"_s)->chosen());
        auto *from = inEngineDialog<PromoDateField>(u"promotionForm"_s, u"promoBookingFrom"_s);
        QCOMPARE(from->text(), u"2025-03-07"_s);
        QVERIFY(from->clearButton()->isVisibleTo(from));
        // Clearing empties the field, and the body below has to carry that empty text and not the
        // stored 2025-03-07.
        pressButton(from->clearButton(), u"clear"_s);
        QCOMPARE(from->text(), QString());
        // Clicking into a date field opens the picker; the picked day is written in full.
        auto *stay = inEngineDialog<PromoDateField>(u"promotionForm"_s, u"promoStayFrom"_s);
        QTest::mouseClick(stay->edit(), Qt::LeftButton);
        // The picker is modal but does not block the click that opens it, so the test can wait for
        // it, set a day and accept it in the user's place.
        QTRY_VERIFY(QApplication::activeModalWidget() &&
                    QApplication::activeModalWidget()->objectName() == u"datePicker");
        auto *calendar = QApplication::activeModalWidget()->findChild<QCalendarWidget *>();
        // Day and month have one digit each here, so the field has to pad them to get 2025-06-01.
        calendar->setSelectedDate(QDate(2025, 6, 1));
        qobject_cast<QDialog *>(QApplication::activeModalWidget())->accept();
        QTRY_COMPARE(stay->text(), u"2025-06-01"_s);
        desk.server.on("PATCH", kPromotionsPath + u"/1"_s, Reply::ok());
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu khuyến mãi."_s);
        const json::value body =
            *desk.server.requestsTo("PATCH", kPromotionsPath + u"/1"_s).first().json;
        QCOMPARE(body.at("promo_type"), json::value("earlybird"));
        // Read through asDouble(), so 15 and 15.0 both pass.
        QCOMPARE(asDouble(body.at("discount_percent")), 15.0); // as stored
        QCOMPARE(body.at("booking_date_from"), json::value(""));
        QCOMPARE(body.at("stay_date_from"), json::value("2025-06-01"));
        // Nobody touched this field, so its stored text goes back complete with the time, although
        // the table shows only the date.
        QCOMPARE(body.at("stay_date_to"), json::value("2025-12-31 00:00:00"));
        QCOMPARE(body.at("lead_days"), json::value(30));
        // The rooms were stored as text but go out as an array of numbers, without the x. In the
        // same way the stored "1" of is_active is sent as true.
        QCOMPARE(body.at("room_type_ids"), json::value(json::array{1, 2}));
        QCOMPARE(body.at("rate_plan_ids"), json::value(json::array{3}));
        QCOMPARE(body.at("is_active"), json::value(true));
    }

    void codeFormReadsMoneyAndKeepsStoredChoices()
    {
        PromoDesk desk;
        scriptLists(desk);
        desk.open();
        desk.click(u"addCodeButton"_s);
        QTRY_VERIFY(engineDialog(u"promoCodeForm"_s));
        QCOMPARE(engineDialog(u"promoCodeForm"_s)->windowTitle(), u"Tạo mã giảm giá"_s);
        // The code is trimmed and put in capitals, so this goes out as HE2026. The name on the
        // next line is made of spaces alone and counts as empty.
        typeInDialog(u"promoCodeForm"_s, u"codeCode"_s, u"  he2026 "_s);
        typeInDialog(u"promoCodeForm"_s, u"codeName"_s, u"   "_s);
        pressInDialog(u"promoCodeForm"_s, u"codeSave"_s);
        QTRY_COMPARE(noticeText(), u"Vui lòng nhập mã và tên mã."_s);
        typeInDialog(u"promoCodeForm"_s, u"codeName"_s, u"Hè 2026"_s);
        // 0 reads as a number but is no discount, so it gets the same message as unreadable input.
        typeInDialog(u"promoCodeForm"_s, u"codeValue"_s, u"0"_s);
        pressInDialog(u"promoCodeForm"_s, u"codeSave"_s);
        QTRY_COMPARE(noticeText(), u"Vui lòng nhập giá trị giảm hợp lệ."_s);
        // A percentage is never above 100, and a decimal comma does not read.
        typeInDialog(u"promoCodeForm"_s, u"codeValue"_s, u"150"_s);
        pressInDialog(u"promoCodeForm"_s, u"codeSave"_s);
        QTRY_COMPARE(noticeText(), u"Phần trăm không được lớn hơn 100."_s);
        QVERIFY(engineDialog(u"promoCodeForm"_s));
        typeInDialog(u"promoCodeForm"_s, u"codeValue"_s, u"12,5"_s);
        pressInDialog(u"promoCodeForm"_s, u"codeSave"_s);
        QTRY_COMPARE(noticeText(), u"Vui lòng nhập giá trị giảm hợp lệ."_s);
        QVERIFY(engineDialog(u"promoCodeForm"_s));
        typeInDialog(u"promoCodeForm"_s, u"codeValue"_s, u"12.5"_s);
        // In a money field the dots group thousands, so this is two million. In the percentage
        // just above, the dot is the decimal point and 12.5 stays 12.5.
        typeInDialog(u"promoCodeForm"_s, u"codeMinAmount"_s, u"2.000.000"_s);
        desk.server.on("POST", kCodesPath, Reply::ok());
        pressInDialog(u"promoCodeForm"_s, u"codeSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã thêm mã giảm giá."_s);
        // Fields that were not touched go out with their starting values and are not left out of
        // the body. Money is expected as a double, such as 2000000.0, and counts as whole numbers.
        QCOMPARE(*desk.server.requestsTo("POST", kCodesPath).first().json,
                 json::value(json::object{{"hotel_id", 5},
                                          {"code", "HE2026"},
                                          {"name", "Hè 2026"},
                                          {"discount_type", "percent"},
                                          {"discount_value", 12.5},
                                          {"applies_to", "both"},
                                          {"min_nights", 0},
                                          {"min_amount", 2000000.0},
                                          {"max_discount", 0.0},
                                          {"room_type_ids", json::array{}},
                                          {"valid_from", ""},
                                          {"valid_to", ""},
                                          {"max_uses", 0},
                                          {"is_active", true}}));

        // Editing an amount code: money reads "200.000" as 200000; untouched drop-downs keep
        // their stored values, even one outside the entries; the used count is never sent.
        QTRY_VERIFY(!desk.tab->busy());
        auto *codes = desk.find<WebTable>(u"codesTable"_s);
        // Row 1 is the amount code with id 6, the id that the PATCH path below ends in.
        pressButton(codes->cellWidget(1, 6)->findChild<QAbstractButton *>(u"promoEdit"_s),
                    u"edit"_s);
        QTRY_VERIFY(engineDialog(u"promoCodeForm"_s));
        QCOMPARE(inEngineDialog<QComboBox>(u"promoCodeForm"_s, u"codeKind"_s)->currentText(),
                 u"Số tiền"_s);
        // The kind decides how this text is read: as a percentage its dot would be a decimal
        // point, as in 12.5 above.
        typeInDialog(u"promoCodeForm"_s, u"codeValue"_s, u"200.000"_s);
        desk.server.on("PATCH", kCodesPath + u"/6"_s, Reply::ok());
        pressInDialog(u"promoCodeForm"_s, u"codeSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu mã giảm giá."_s);
        const json::value body =
            *desk.server.requestsTo("PATCH", kCodesPath + u"/6"_s).first().json;
        QCOMPARE(body.at("discount_type"), json::value("amount"));
        QCOMPARE(body.at("discount_value"), json::value(200000.0));
        QCOMPARE(body.at("applies_to"), json::value("gift"));
        QCOMPARE(asDouble(body.at("min_amount")), 2000000.0); // as stored
        QCOMPARE(body.at("room_type_ids"), json::value(json::array{2}));
        // The stored 0 of is_active goes out as false, so saving does not switch the code on.
        QCOMPARE(body.at("is_active"), json::value(false));
        QVERIFY(!body.as_object().contains("used_count"));
        QVERIFY(!body.as_object().contains("is_shared"));
    }

    void theEnginePageHostsTheTab()
    {
        EngineDesk engine;
        engine.server.on("GET", kPromotionsPath, Reply::ok(promotionsAnswer()));
        engine.server.on("GET", kCodesPath,
                         Reply::ok(json::object{{"promo_codes", codesAnswer()}}));
        // Both lists are scripted before the page opens, since a failure of either one would put
        // an error in place of the two cards.
        engine.open();
        engine.tab(u"promotions"_s);
        QTRY_VERIFY(engine.find(u"promotionsCard"_s));
        QVERIFY(engine.find(u"codesCard"_s));
    }
};

QTEST_MAIN(EnginePromotionsTest)
#include "engine_promotions_test.moc"
