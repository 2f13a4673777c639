// The content pages of the public transport site: services, questions and answers, and
// testimonials. Their cells (the one-line second line, "-" for an empty group, the star line,
// two clipped lines of a testimonial), the choices of the service type, the sort order read as
// a whole number, the rating of the form and the bodies they send.

#include "keyed_page.h"
#include "record_page_fixture.h"

#include "modules/transport/content/clipped_text.h"
#include "modules/transport/content/faqs_page.h"
#include "modules/transport/content/services_page.h"
#include "modules/transport/content/testimonials_page.h"
#include "support/json_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace transporttest;
using transport::ClippedText;

namespace {

const QString kServices = u"/api/v1/transport/services"_s;
const QString kFaqs = u"/api/v1/transport/faqs"_s;
const QString kTestimonials = u"/api/v1/transport/testimonials"_s;
// The one right that the three pages ask for before they show add, edit and delete.
const QStringList kCms{u"transport.cms.manage"_s};

// Long enough that two copies in a row overflow a two-line cell. Adjacent literals are joined
// before the prefix and suffix apply, so the u and the _s cover all three parts.
const QString kLongText =
    u"Tài xế đón đúng giờ dù chuyến bay trễ gần một tiếng, xe sạch và mát. Cả nhà rất hài "
    "lòng, lần sau về Đà Nẵng sẽ đặt tiếp. Cảm ơn Vận tải Sông Hàn đã hỗ trợ nhiệt tình suốt "
    "chuyến đi từ sân bay về khách sạn và ngược lại, cả những ngày mưa to gió lớn."_s;

// A null box gives an empty list, so a missing box fails the comparison instead of crashing the
// test.
QStringList boxItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

json::object members(const char *text)
{
    return testjson::parsed(text).as_object();
}

// Finds the clipped text of a cell, or null when the cell has none, which the tests use to prove
// that no second line was built.
ClippedText *clippedIn(const WebTable *table, int row, int col, const QString &name)
{
    QWidget *cell = table ? table->cellWidget(row, col) : nullptr;
    if (!cell)
        return nullptr;
    // The text may be the cell widget itself or lie inside it. findChild() searches descendants
    // and not the widget it is called on, so the cell has to be tested first.
    if (auto *own = qobject_cast<ClippedText *>(cell); own && own->objectName() == name)
        return own;
    return cell->findChild<ClippedText *>(name);
}

// Replaces the whole content, because inserting over a selection removes what was selected. A null
// edit fails the test here, but QVERIFY leaves this helper only and the calling test goes on.
void typeLines(QPlainTextEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    edit->insertPlainText(text);
}

using ServicesFixture = RecordPageFixture<transport::TransportServicesPage>;
using FaqsFixture = RecordPageFixture<Keyed<transport::TransportFaqsPage>>;
using TestimonialsFixture = RecordPageFixture<Keyed<transport::TransportTestimonialsPage>>;

} // namespace

class ContentPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void serviceCells();
    void serviceTypeChoices_data();
    void serviceTypeChoices();
    void storedServiceTypeGoesBackUnchanged();
    void sortOrderTyped_data();
    void sortOrderTyped();
    void contentWithoutTheRight();

    void faqCellsAndForm();
    void newFaqWithOnlyAQuestion();

    void stars_data();
    void stars();
    void testimonialCells();
    void formRating_data();
    void formRating();
    void newTestimonialWithOnlyAName();
    void deletesATestimonialAfterTheQuestion();
};

void ContentPagesTest::serviceCells()
{
    ServicesFixture f(u"serviceForm"_s, kCms);
    // The first row has all the members the table shows; the second has an empty description and
    // lacks type, order and status, to pin what the cells do with missing values.
    f.answer(
        kServices, "services",
        {testjson::parsed(
             R"({"id":1,"name":"Đưa đón sân bay","description":"Đón tận sảnh đến","service_type":"transfer","sort_order":3.0,"status":1})"),
         testjson::parsed(R"({"id":2,"name":"Xe tour","description":""})")},
        {});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 5);
    QCOMPARE(f.table()->columns().at(0).flex, 2);
    ClippedText *line = clippedIn(f.table(), 0, 0, u"transportClippedLine"_s);
    QVERIFY(line);
    QCOMPARE(line->fullText(), u"Đón tận sảnh đến"_s);
    QCOMPARE(f.table()->cellText(0, 1), u"transfer"_s);
    // The cell shows the order as it was sent, "3.0", without turning it into a whole number; that
    // happens on saving.
    QCOMPARE(f.table()->cellText(0, 2), u"3.0"_s);
    QCOMPARE(f.table()->cellText(0, 3), u"Hoạt động"_s);
    // An empty description gets no second line at all, so the cell reads as the name alone. The
    // missing order leaves its cell blank, and a missing status reads as paused.
    QVERIFY(!clippedIn(f.table(), 1, 0, u"transportClippedLine"_s));
    QCOMPARE(f.table()->cellText(1, 0), u"Xe tour"_s);
    QCOMPARE(f.table()->cellText(1, 2), QString());
    QCOMPARE(f.table()->cellText(1, 3), u"Tạm dừng"_s);

    // The form shows the stored order as sent and sends it as a whole number.
    f.server.on("POST", kServices + u"/1"_s, Reply::ok());
    f.open(u"transportEditButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Sửa dịch vụ"_s);
    QCOMPARE(f.line(u"serviceSortOrder"_s)->text(), u"3.0"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kServices + u"/1"_s).size(), 1);
    // The field still said "3.0", yet 3 is sent. The stored row has no content member, and the
    // form sends it as an empty text.
    QCOMPARE(
        f.sent("POST", kServices + u"/1"_s).at(0).bodyText(),
        uR"({"name":"Đưa đón sân bay","description":"Đón tận sảnh đến","content":"","service_type":"transfer","sort_order":3,"status":1})"_s);
}

void ContentPagesTest::serviceTypeChoices_data()
{
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("types");

    QTest::newRow("no list") << QByteArray("{}") << true << QStringList{u"transfer"_s};
    QTest::newRow("empty list") << QByteArray(R"({"service_types":[]})") << true
                                << QStringList{u"transfer"_s};
    QTest::newRow("texts") << QByteArray(R"({"service_types":["transfer","tour","daily"]})") << true
                           << QStringList{u"transfer"_s, u"tour"_s, u"daily"_s};
    // The list in this row is never delivered: the form is opened while the first load is still
    // running and has to manage with "transfer" alone.
    QTest::newRow("before the first answer")
        << QByteArray(R"({"service_types":["tour"]})") << false << QStringList{u"transfer"_s};
}

void ContentPagesTest::serviceTypeChoices()
{
    QFETCH(QByteArray, more);
    QFETCH(bool, answered);
    QFETCH(QStringList, types);
    ServicesFixture f(u"serviceForm"_s, kCms);
    json::object answer = members(more.constData());
    // The page's own rows are added to whatever the data row supplies, so the answers differ in
    // service_types only.
    answer["services"] = json::array();
    Reply reply = Reply::ok(answer);
    // never() leaves the request open for good, which keeps the page in the state before its first
    // answer.
    if (!answered)
        reply.never();
    f.server.on("GET", kServices, reply);
    f.server.on("POST", kServices, Reply::ok());
    // Without an answer no table is built, so waiting for one would run into the timeout. The add
    // button does not depend on the load and is waited for in both cases.
    if (answered)
        QTRY_VERIFY(f.table());
    QTRY_VERIFY(f.one(u"transportAddButton"_s));
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm dịch vụ"_s);
    QCOMPARE(boxItems(f.box(u"serviceType"_s)), types);
    // "transfer" is preselected in all four rows, also when the server's list has further types.
    QCOMPARE(f.box(u"serviceType"_s)->currentText(), u"transfer"_s);
    QCOMPARE(f.line(u"serviceSortOrder"_s)->text(), u"0"_s);
    f.type(u"serviceName"_s, u"Thuê xe theo ngày"_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kServices).size(), 1);
    QCOMPARE(
        f.sent("POST", kServices).at(0).bodyText(),
        uR"({"name":"Thuê xe theo ngày","description":"","content":"","service_type":"transfer","sort_order":0,"status":1})"_s);
}

void ContentPagesTest::storedServiceTypeGoesBackUnchanged()
{
    ServicesFixture f(u"serviceForm"_s, kCms);
    f.answer(
        kServices, "services",
        {testjson::parsed(
            R"({"id":5,"name":"Xe cưới","service_type":"wedding","content":"Xe hoa\nTrang trí","status":0})")},
        members(R"({"service_types":["transfer","tour"]})"));
    f.server.on("POST", kServices + u"/5"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    // "wedding" is not among the server's types. The form appends the stored type after them and
    // selects it; without that entry, saving another change would silently switch the service to
    // an offered type.
    QCOMPARE(boxItems(f.box(u"serviceType"_s)),
             (QStringList{u"transfer"_s, u"tour"_s, u"wedding"_s}));
    QCOMPARE(f.box(u"serviceType"_s)->currentText(), u"wedding"_s);
    QCOMPARE(f.one<QPlainTextEdit>(u"serviceContent"_s, f.form())->toPlainText(),
             u"Xe hoa\nTrang trí"_s);
    // The blanks around the typed description are dropped on saving, while the line break inside
    // the content stays.
    typeLines(f.one<QPlainTextEdit>(u"serviceDescription"_s, f.form()), u"  Xe hoa cô dâu  "_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kServices + u"/5"_s).size(), 1);
    QCOMPARE(
        f.sent("POST", kServices + u"/5"_s).at(0).bodyText(),
        uR"({"name":"Xe cưới","description":"Xe hoa cô dâu","content":"Xe hoa\u000aTrang trí","service_type":"wedding","sort_order":0,"status":0})"_s);
}

void ContentPagesTest::sortOrderTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("blanks around") << u" 7 "_s << u"7"_s;
    QTest::newRow("real text of a whole") << u"3.0"_s << u"3"_s;
    // A fraction is not rounded or cut to 2 but read as 0, like letters and an empty field. "3.0"
    // has a whole value and gives 3, and a negative order is allowed.
    QTest::newRow("fraction") << u"2.5"_s << u"0"_s;
    QTest::newRow("letters") << u"abc"_s << u"0"_s;
    QTest::newRow("empty") << u""_s << u"0"_s;
    QTest::newRow("negative") << u"-2"_s << u"-2"_s;
}

// The same reading on the services and the questions.
void ContentPagesTest::sortOrderTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    {
        // The block destroys the first window before the questions page opens its own, so the two
        // halves share no requests or dialogs.
        ServicesFixture f(u"serviceForm"_s, kCms);
        f.answer(kServices, "services",
                 {testjson::parsed(R"({"id":1,"name":"A","sort_order":4})")});
        // The stored order is 4, which none of the typed texts produce, so a form that sent the
        // old value would fail in every row.
        f.server.on("POST", kServices + u"/1"_s, Reply::ok());
        QTRY_VERIFY(f.table());
        f.open(u"transportEditButton"_s);
        f.type(u"serviceSortOrder"_s, typed, f.form());
        f.save();
        QTRY_COMPARE(f.sent("POST", kServices + u"/1"_s).size(), 1);
        // Comparing the JSON text and not a number also rejects a value sent as 7.0 or as "7".
        QCOMPARE(testjson::text(member(f.sentBody(kServices + u"/1"_s), "sort_order")), sent);
    }
    // The questions page is wrapped in Keyed, so its fixture takes a page key as a third argument,
    // which the services page does without.
    FaqsFixture f(u"faqForm"_s, kCms, u"admin/transport/faqs"_s);
    f.answer(kFaqs, "faqs", {testjson::parsed(R"({"id":2,"question":"Q?","sort_order":4})")});
    f.server.on("POST", kFaqs + u"/2"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    f.type(u"faqSortOrder"_s, typed, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kFaqs + u"/2"_s).size(), 1);
    QCOMPARE(testjson::text(member(f.sentBody(kFaqs + u"/2"_s), "sort_order")), sent);
}

void ContentPagesTest::contentWithoutTheRight()
{
    // A right of the same module that does not cover content. It shows that holding some transport
    // right is not enough.
    const QStringList pricing{u"transport.pricing.manage"_s};
    ServicesFixture services(u"serviceForm"_s, pricing);
    services.answer(kServices, "services", {testjson::parsed(R"({"id":1,"name":"A"})")});
    FaqsFixture faqs(u"faqForm"_s, pricing, u"admin/transport/faqs"_s);
    faqs.answer(kFaqs, "faqs", {testjson::parsed(R"({"id":1,"question":"Q"})")});
    TestimonialsFixture testimonials(u"testimonialForm"_s, pricing,
                                     u"admin/transport/testimonials"_s);
    testimonials.answer(kTestimonials, "testimonials",
                        {testjson::parsed(R"({"id":1,"customer_name":"C"})")});
    // The three fixtures have different types but share TransportWindow, so one loop can check
    // them. Waiting for the table first matters: before the load the buttons of the rows would be
    // missing in any case.
    for (TransportWindow *w : QList<TransportWindow *>{&services, &faqs, &testimonials}) {
        QTRY_VERIFY(w->table());
        QVERIFY(!w->one(u"transportAddButton"_s));
        QVERIFY(!w->one(u"transportEditButton"_s));
        QVERIFY(!w->one(u"transportDeleteButton"_s));
        const int last = int(w->table()->columns().size()) - 1;
        // The last column is still there but its cell is empty, so the layout of the table does
        // not depend on the rights.
        QCOMPARE(w->table()->cellText(0, last), QString());
    }
}

void ContentPagesTest::faqCellsAndForm()
{
    FaqsFixture f(u"faqForm"_s, kCms, u"admin/transport/faqs"_s);
    f.answer(
        kFaqs, "faqs",
        {testjson::parsed(
             R"({"id":1,"question":"Chuyến bay trễ thì sao?","answer":"Tài xế chờ miễn phí 60 phút.\nSau đó tính phí chờ.","category":"Đặt xe","sort_order":2,"status":1})"),
         testjson::parsed(R"({"id":2,"question":"Có xuất hoá đơn?","category":""})")});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 5);
    QCOMPARE(f.table()->columns().at(0).flex, 3);
    QCOMPARE(f.table()->columns().at(1).label, u"Loại"_s);
    ClippedText *answer = clippedIn(f.table(), 0, 0, u"transportClippedLine"_s);
    QVERIFY(answer);
    // How much text fits depends on the width of the cell, which is 0 until the layout has run.
    // Reading the lines earlier would test nothing.
    QTRY_VERIFY(answer->width() > 0);
    QCOMPARE(answer->shownLines().size(), 1);
    // The line break in the stored answer becomes a space, so both sentences stand on the one
    // line. The form, further down, still shows the break.
    QCOMPARE(answer->shownLines().value(0), u"Tài xế chờ miễn phí 60 phút. Sau đó tính phí chờ."_s);
    QCOMPARE(f.table()->cellText(0, 1), u"Đặt xe"_s);
    QCOMPARE(f.table()->cellText(0, 2), u"2"_s);
    QVERIFY(!clippedIn(f.table(), 1, 0, u"transportClippedLine"_s));
    QCOMPARE(f.table()->cellText(1, 0), u"Có xuất hoá đơn?"_s);
    // An empty category shows "-", while the missing order beside it leaves its cell blank.
    QCOMPARE(f.table()->cellText(1, 1), u"-"_s);
    QCOMPARE(f.table()->cellText(1, 2), QString());

    // The second row lacks order and status. The form fills them in with 0 and a ticked box,
    // although the order cell in the table stays empty.
    f.open(u"transportEditButton"_s, 1);
    QCOMPARE(f.form()->windowTitle(), u"Sửa FAQ"_s);
    QCOMPARE(f.line(u"faqSortOrder"_s)->text(), u"0"_s);
    QVERIFY(f.one<QCheckBox>(u"faqActive"_s, f.form())->isChecked());
    // Nothing was typed, so the form closes at once without asking.
    f.form()->reject();
    QTRY_VERIFY(!f.form());

    f.open(u"transportEditButton"_s, 0);
    QCOMPARE(f.one<QPlainTextEdit>(u"faqAnswer"_s, f.form())->toPlainText(),
             u"Tài xế chờ miễn phí 60 phút.\nSau đó tính phí chờ."_s);
    // Registered as a failure so that the form stays open and its contents can be read after the
    // save.
    f.server.on("POST", kFaqs + u"/1"_s, Reply::fail(u"Câu hỏi đã tồn tại."_s));
    f.type(u"faqCategory"_s, u"  Thanh toán "_s, f.form());
    f.save();
    QTRY_VERIFY(f.one(u"faqFormError"_s, f.form()));
    QCOMPARE(f.one<QLabel>(u"faqFormError"_s, f.form())->text(), u"Câu hỏi đã tồn tại."_s);
    // The input keeps the blanks exactly as typed, while the body below has "Thanh toán" without
    // them: trimming is applied to what is sent, not to the field.
    QCOMPARE(f.line(u"faqCategory"_s)->text(), u"  Thanh toán "_s);
    QCOMPARE(
        f.sent("POST", kFaqs + u"/1"_s).at(0).bodyText(),
        uR"({"question":"Chuyến bay trễ thì sao?","answer":"Tài xế chờ miễn phí 60 phút.\u000aSau đó tính phí chờ.","category":"Thanh toán","sort_order":2,"status":1})"_s);
}

void ContentPagesTest::newFaqWithOnlyAQuestion()
{
    FaqsFixture f(u"faqForm"_s, kCms, u"admin/transport/faqs"_s);
    f.answer(kFaqs, "faqs", {});
    f.server.on("POST", kFaqs, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm FAQ"_s);
    // Blanks alone do not count as a question. The form reports it at the field and sends nothing,
    // so the single POST counted later belongs to the second save.
    f.type(u"faqQuestion"_s, u"  "_s, f.form());
    f.save();
    QTRY_VERIFY(f.one(u"faqQuestionRequired"_s, f.form()));
    QVERIFY(f.sent("POST", kFaqs).isEmpty());
    f.type(u"faqQuestion"_s, u"Có cần đặt cọc không?"_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kFaqs).size(), 1);
    QCOMPARE(
        f.sent("POST", kFaqs).at(0).bodyText(),
        uR"({"question":"Có cần đặt cọc không?","answer":"","category":"","sort_order":0,"status":1})"_s);
    QTRY_VERIFY(!f.form());
    // The first request filled the page and the second follows the save, so the new question
    // appears without a manual reload.
    QTRY_COMPARE(f.sent("GET", kFaqs).size(), 2);
}

void ContentPagesTest::stars_data()
{
    QTest::addColumn<QByteArray>("testimonial");
    QTest::addColumn<QString>("line");

    // A rating that is missing or unreadable counts as 5. A readable one is limited to 0 to 5, so
    // 9 gives five filled stars and -2 gives none; text "4" and real 4.0 are both read as 4. The
    // line is five characters long in all of these cases.
    QTest::newRow("absent") << QByteArray("{}") << u"★★★★★"_s;
    QTest::newRow("zero") << QByteArray(R"({"rating":0})") << u"☆☆☆☆☆"_s;
    QTest::newRow("three") << QByteArray(R"({"rating":3})") << u"★★★☆☆"_s;
    QTest::newRow("nine") << QByteArray(R"({"rating":9})") << u"★★★★★"_s;
    QTest::newRow("negative") << QByteArray(R"({"rating":-2})") << u"☆☆☆☆☆"_s;
    QTest::newRow("text 4") << QByteArray(R"({"rating":"4"})") << u"★★★★☆"_s;
    QTest::newRow("real 4.0") << QByteArray(R"({"rating":4.0})") << u"★★★★☆"_s;
    QTest::newRow("letters") << QByteArray(R"({"rating":"good"})") << u"★★★★★"_s;
}

void ContentPagesTest::stars()
{
    QFETCH(QByteArray, testimonial);
    QFETCH(QString, line);
    // The star line is a static function of the testimonial object and is tested without a page.
    QCOMPARE(transport::TransportTestimonialsPage::_stars(
                 testjson::parsed(testimonial.constData()).as_object()),
             line);
}

void ContentPagesTest::testimonialCells()
{
    TestimonialsFixture f(u"testimonialForm"_s, kCms, u"admin/transport/testimonials"_s);
    json::object longOne;
    longOne["id"] = 3;
    longOne["customer_name"] = "Trần Long";
    // The content is two copies of the long text with a space between. It is set in code, and the
    // same expression is used below to check that nothing was lost.
    longOne["content"] = toJsonString(kLongText + u' ' + kLongText);
    json::array rows;
    rows.push_back(
        testjson::parsed(R"({"id":1,"customer_name":"Nguyễn Thị Mai","rating":2,"status":1})"));
    rows.push_back(
        testjson::parsed(R"({"id":2,"customer_name":"David","content":"Short.","rating":5})"));
    rows.push_back(longOne);
    f.answer(kTestimonials, "testimonials", rows);
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 5);
    QCOMPARE(f.table()->columns().at(1).flex, 3);
    QCOMPARE(f.table()->cellText(0, 0), u"Nguyễn Thị Mai"_s);
    QCOMPARE(f.table()->cellText(0, 1), QString());
    QCOMPARE(f.table()->cellText(0, 2), u"★★☆☆☆"_s);
    QCOMPARE(f.table()->cellText(0, 3), u"Hoạt động"_s);
    QCOMPARE(f.table()->cellText(1, 1), u"Short."_s);
    QCOMPARE(f.table()->cellText(1, 3), u"Tạm dừng"_s);

    ClippedText *shortText = clippedIn(f.table(), 1, 1, u"testimonialContentCell"_s);
    ClippedText *longText = clippedIn(f.table(), 2, 1, u"testimonialContentCell"_s);
    QVERIFY(shortText && longText);
    // As with the questions, the lines can be measured only after the layout has given the cell a
    // width.
    QTRY_VERIFY(longText->width() > 0);
    QCOMPARE(shortText->shownLines(), QStringList{u"Short."_s});
    const QStringList lines = longText->shownLines();
    // Text beyond the second line is cut and the cut is marked with an ellipsis at the end of that
    // line. fullText() must still return all of it, since clipping concerns the display and not
    // the stored text.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(1).endsWith(u'…'), qPrintable(lines.at(1)));
    QCOMPARE(longText->fullText(), kLongText + u' ' + kLongText);
    // The long cell is exactly two lines high, so a longer testimonial cannot stretch its row any
    // further.
    QCOMPARE(longText->height(), longText->fontMetrics().lineSpacing() * 2);

    // The form shows the whole text.
    f.open(u"transportEditButton"_s, 2);
    QCOMPARE(f.one<QPlainTextEdit>(u"testimonialContent"_s, f.form())->toPlainText(),
             kLongText + u' ' + kLongText);
}

void ContentPagesTest::formRating_data()
{
    QTest::addColumn<QByteArray>("rating");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("sent");

    // A null QByteArray means that the member is left out of the row; see the isNull() test in
    // formRating().
    QTest::newRow("absent") << QByteArray() << u"5 ★"_s << 5;
    // Unlike the star line in the table, which shows 0 as no stars, the form has no entry below 1.
    // A stored 0 is therefore shown as "1 ★" and saved as 1.
    QTest::newRow("zero") << QByteArray("0") << u"1 ★"_s << 1;
    QTest::newRow("nine") << QByteArray("9") << u"5 ★"_s << 5;
    QTest::newRow("text 4") << QByteArray(R"("4")") << u"4 ★"_s << 4;
    QTest::newRow("real 2.0") << QByteArray("2.0") << u"2 ★"_s << 2;
    QTest::newRow("letters") << QByteArray(R"("x")") << u"5 ★"_s << 5;
}

void ContentPagesTest::formRating()
{
    QFETCH(QByteArray, rating);
    QFETCH(QString, shown);
    QFETCH(int, sent);
    TestimonialsFixture f(u"testimonialForm"_s, kCms, u"admin/transport/testimonials"_s);
    // The row is put together as text so that the rating can be missing, a number, a real or a
    // quoted text, without converting any of them first.
    QByteArray row = R"({"id":4,"customer_name":"Lê Anh","content":"Ổn")";
    if (!rating.isNull())
        row += R"(,"rating":)" + rating;
    row += "}";
    f.answer(kTestimonials, "testimonials", {testjson::parsed(row.constData())});
    f.server.on("POST", kTestimonials + u"/4"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    QComboBox *box = f.box(u"testimonialRating"_s);
    // The choices run from 5 down to 1, so the first entry is also the default rating.
    QCOMPARE(boxItems(box), (QStringList{u"5 ★"_s, u"4 ★"_s, u"3 ★"_s, u"2 ★"_s, u"1 ★"_s}));
    QCOMPARE(box->currentText(), shown);
    f.save();
    QTRY_COMPARE(f.sent("POST", kTestimonials + u"/4"_s).size(), 1);
    // The box was not touched, so this is the value the form derived from the stored one: whole
    // and within 1 to 5. For the row "text 4" the body has 4 and not "4".
    QCOMPARE(f.sent("POST", kTestimonials + u"/4"_s).at(0).bodyText(),
             uR"({"customer_name":"Lê Anh","content":"Ổn","rating":%1,"status":1})"_s.arg(sent));
    QTRY_VERIFY(!f.form());

    // The save reloads the page and its rows are built anew, so the edit button has to be waited
    // for before the form can be opened again.
    QTRY_VERIFY(f.one(u"transportEditButton"_s));
    f.open(u"transportEditButton"_s);
    chooseText(f.box(u"testimonialRating"_s), u"testimonialRating"_s, u"3 ★"_s);
    f.save();
    // Both saves go to the same path and are counted together. The first sent the derived rating,
    // which is never 3 in these rows, so a 3 must come from the choice just made.
    QTRY_COMPARE(f.sent("POST", kTestimonials + u"/4"_s).size(), 2);
    QCOMPARE(asInt(member(f.sentBody(kTestimonials + u"/4"_s), "rating")),
             std::optional<qint64>(3));
}

void ContentPagesTest::newTestimonialWithOnlyAName()
{
    TestimonialsFixture f(u"testimonialForm"_s, kCms, u"admin/transport/testimonials"_s);
    f.answer(kTestimonials, "testimonials", {});
    f.server.on("POST", kTestimonials, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm đánh giá"_s);
    QCOMPARE(f.box(u"testimonialRating"_s)->currentText(), u"5 ★"_s);
    // Saving at once, with the name still empty, must bring up the message at the field. The
    // single POST counted after the second save shows that this one sent nothing.
    f.save();
    QTRY_VERIFY(f.one(u"testimonialCustomerRequired"_s, f.form()));
    f.type(u"testimonialCustomer"_s, u" Phạm Thu Hà "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kTestimonials).size(), 1);
    // The name is sent without the blanks around it, the content as an empty text, and the rating
    // as the preselected 5.
    QCOMPARE(f.sent("POST", kTestimonials).at(0).bodyText(),
             uR"({"customer_name":"Phạm Thu Hà","content":"","rating":5,"status":1})"_s);
    QTRY_VERIFY(!f.form());
}

void ContentPagesTest::deletesATestimonialAfterTheQuestion()
{
    TestimonialsFixture f(u"testimonialForm"_s, kCms, u"admin/transport/testimonials"_s);
    f.answer(kTestimonials, "testimonials",
             {testjson::parsed(R"({"id":7,"customer_name":"Lê Hoàng Anh","rating":2})")});
    f.server.on("POST", kTestimonials + u"/7/delete"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportDeleteButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QVERIFY(f.dialog(u"confirmDialog"_s)->findChildren<QLabel *>().size() > 0);
    // The dialog must name the customer in a label of its own. All labels are searched, so the
    // test does not depend on where in the dialog the name stands.
    bool named = false;
    for (QLabel *l : f.dialog(u"confirmDialog"_s)->findChildren<QLabel *>())
        named = named || l->text() == u"Lê Hoàng Anh"_s;
    QVERIFY(named);
    // Declining must leave the testimonial alone: no delete has been sent. The question is then
    // asked again on the next click.
    f.confirm(false);
    QVERIFY(f.sent("POST", kTestimonials + u"/7/delete"_s).isEmpty());
    f.click(u"transportDeleteButton"_s);
    f.confirm(true);
    QTRY_COMPARE(f.sent("POST", kTestimonials + u"/7/delete"_s).size(), 1);
    // The page loads once at the start and once after the delete. The declined attempt added no
    // reload.
    QTRY_COMPARE(f.sent("GET", kTestimonials).size(), 2);
}

QTEST_MAIN(ContentPagesTest)
#include "content_pages_test.moc"
