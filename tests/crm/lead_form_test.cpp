/*
 * Checks the lead form and the helpers that turn lead data into labels, colours and dates. The
 * helpers are called directly with rows of input. The form tests open the real form over a
 * scripted server, work its named widgets and compare the JSON it sends. The server answers are
 * set before Save is pressed, and the lead handed back to the caller comes from that answer, not
 * from the entries. Key order and the choice between creating and editing are part of what is
 * checked.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/choice_chip.h"
#include "core/kit/web_badge.h"
#include "modules/crm/leads/lead_form.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// A new lead is posted here; a saved one is patched at this path with its id appended, as in
// /leads/40.
const QString kLeads = u"/api/v1/crm/pipeline/leads"_s;
using Saved = std::optional<json::object>;

// The stage ids overlap on purpose of the tests below: 11 is the first stage of pipeline 7 and the
// second of pipeline 8, so an id alone does not tell which stage is meant. Pipeline 9 has no
// stages, and tags 2 and 3 carry no colour. Changing names or order here changes the expected
// texts in many tests.
json::object leadLookups()
{
    return parseJson(R"({
      "pipelines": [
        {"id": 7, "name": "Khách đoàn", "stages": [{"id": 11, "name": "Mới"}, {"id": 12, "name": "Báo giá"}]},
        {"id": 8, "name": "Sự kiện & MICE", "stages": [{"id": 21, "name": "Mới"}, {"id": 11, "name": "Đàm phán"}]},
        {"id": 9, "name": "Trống", "stages": []}
      ],
      "staff": [{"id": 3, "name": "Nguyễn Thị Lan"}, {"id": 5, "name": "Trần Minh Quân"}],
      "sources": ["Website", "Giới thiệu"],
      "priorities": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}],
      "tags": [{"id": 1, "name": "VIP", "color": "#dc3545"}, {"id": 2, "name": "Đoàn lớn"},
               {"id": 3, "name": "Tái ký"}]
    })")
        ->as_object();
}

// Several values lie outside what leadLookups() offers: the source "Hội chợ" and tag 99 are
// unknown there, the currency is empty and the follow-up time has seconds. The edit test checks
// what becomes of each of these. Stage 11 here means the second stage of pipeline 8.
json::object savedLead()
{
    return parseJson(R"({
      "id": 40, "name": "Đoàn Hàn Quốc", "company": "Sao Việt", "email": "a@saoviet.vn",
      "phone": "0905", "website": "saoviet.vn", "description": "Ba đêm", "value": 1500000.0,
      "currency": "", "source": "Hội chợ", "priority": 2, "assigned": 5,
      "pipeline_id": 8, "stage_id": 11, "next_follow_up": "2025-03-07 09:05:33",
      "expected_close_date": "2025-04-30", "status": "open",
      "tags": [{"id": 3, "name": "Tái ký"}, {"id": 99, "name": "Cũ"}]
    })")
        ->as_object();
}

struct LeadFormFixture : CrmFormWindow {
    // The outcome stays empty until the form has answered. Tests dereference its value twice: once
    // for the answer having arrived, once for the saved lead inside it.
    std::shared_ptr<Outcome<Saved>> open(bool canAssign = true, LeadFormOptions options = {})
    {
        return openForm(
            savedAnswer(showLeadForm(&window, repo, leadLookups(), canAssign, std::move(options))),
            u"leadForm"_s);
    }
    // The key is the one used in the JSON, so field("name") looks up the widget "leadField_name".
    QLineEdit *field(const char *key) const
    {
        return find<QLineEdit>(u"leadField_"_s + QString::fromLatin1(key));
    }
    // Returns the texts in display order, so comparing them checks the order and the leading "—"
    // entry as well.
    QStringList entries(const QString &box) const
    {
        QStringList out;
        auto *combo = find<QComboBox>(box);
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    void press(const QString &name) const { pressButton(find<QAbstractButton>(name), name); }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, so the two must be renamed together, and cleanup() runs after each row.
class LeadFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A notice left standing by one test could otherwise be read by noticeText() in the next.
    void cleanup() { hideSnack(); }
    void priorityLabels_data();
    void priorityLabels();
    void colours_data();
    void colours();
    void dateTimes_data();
    void dateTimes();
    void statusBadges_data();
    void statusBadges();
    void mapLists();
    void newLeadPlacement_data();
    void newLeadPlacement();
    void pipelineChangeResetsTheStage();
    void valueDisplay_data();
    void valueDisplay();
    void editSendsEveryKeyInOrder();
    void assigneeRule_data();
    void assigneeRule();
    void blankNameIsRefused();
    void refusedSaveKeepsEntriesAndIgnoresEscape();
    void followUpPickers_data();
    void followUpPickers();
    void leadWithoutIdIsCreated();
};

// Numbers outside 1 to 5 share the label of 5, on both sides of the range: 0, -1 and 9 all read
// "Rất thấp".
void LeadFormTest::priorityLabels_data()
{
    QTest::addColumn<qint64>("priority");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << qint64(1) << u"Khẩn cấp"_s;
    QTest::newRow("2") << qint64(2) << u"Cao"_s;
    QTest::newRow("3") << qint64(3) << u"Trung bình"_s;
    QTest::newRow("4") << qint64(4) << u"Thấp"_s;
    QTest::newRow("5") << qint64(5) << u"Rất thấp"_s;
    QTest::newRow("0") << qint64(0) << u"Rất thấp"_s;
    QTest::newRow("-1") << qint64(-1) << u"Rất thấp"_s;
    QTest::newRow("9") << qint64(9) << u"Rất thấp"_s;
}

void LeadFormTest::priorityLabels()
{
    QFETCH(qint64, priority);
    QFETCH(QString, label);
    QCOMPARE(leadPriorityLabel(priority), label);
}

// One "#" may stand anywhere or be missing; what remains must be six hex digits in either case.
// Everything else gives the fallback grey.
void LeadFormTest::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    const QColor green = QColor(0x22, 0xC5, 0x5E);
    const QColor grey = QColor(0x6C, 0x75, 0x7D);
    QTest::newRow("with #") << u"#22c55e"_s << green;
    QTest::newRow("without #") << u"22C55E"_s << green;
    // Without its "#" this is 22c55e, so it counts as the same green.
    QTest::newRow("# inside") << u"22c5#5e"_s << green;
    // Only six digits are a colour here: "#fff" would put white tag text on white.
    QTest::newRow("three digits") << u"#fff"_s << grey;
    // Qt itself reads "#" with eight digits as alpha followed by colour. The helper must not, or a
    // tag could come out partly transparent.
    QTest::newRow("eight digits") << u"FF22C55E"_s << grey;
    QTest::newRow("eight digits, half alpha") << u"#8022C55E"_s << grey;
    QTest::newRow("two #") << u"##22c55e"_s << grey;
    QTest::newRow("four digits") << u"#abcd"_s << grey;
    QTest::newRow("not hex") << u"zzzzzz"_s << grey;
    QTest::newRow("empty") << QString() << grey;
}

void LeadFormTest::colours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    // Comparing rgba() covers the alpha channel too, so a colour with the right red, green and
    // blue but a lower opacity would fail.
    QCOMPARE(leadColor(text).rgba(), colour.rgba());
}

// The values are JSON text, which lets a row hold null as well as a string; the strings therefore
// carry their own quotes. The shown text is at most the first 16 characters: "2025-03-07 09:05:33"
// has 19 and loses ":33", while a date alone has 10 and stays whole.
void LeadFormTest::dateTimes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no value") << QByteArray("null") << QString();
    QTest::newRow("date alone") << QByteArray(R"("2025-03-07")") << u"2025-03-07"_s;
    QTest::newRow("seconds cut") << QByteArray(R"("2025-03-07 09:05:33")") << u"2025-03-07 09:05"_s;
    // The "T" stays and the "Z" goes with the seconds: the text is cut, not converted to another
    // time zone.
    QTest::newRow("ISO cut") << QByteArray(R"("2025-03-07T09:05:33Z")") << u"2025-03-07T09:05"_s;
    QTest::newRow("sixteen exactly")
        << QByteArray(R"("2025-03-07 09:05")") << u"2025-03-07 09:05"_s;
}

void LeadFormTest::dateTimes()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, shown);
    QCOMPARE(leadDateTime(*parseJson(value)), shown);
}

// The match is exact. "Won" with a capital and an empty status both get the label and colour of an
// open lead.
void LeadFormTest::statusBadges_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("won") << u"won"_s << u"Thắng"_s << QColor(0x28, 0xA7, 0x45);
    QTest::newRow("lost") << u"lost"_s << u"Thua"_s << QColor(0xDC, 0x35, 0x45);
    QTest::newRow("open") << u"open"_s << u"Đang mở"_s << QColor(0x17, 0xA2, 0xB8);
    QTest::newRow("case matters") << u"Won"_s << u"Đang mở"_s << QColor(0x17, 0xA2, 0xB8);
    QTest::newRow("empty") << QString() << u"Đang mở"_s << QColor(0x17, 0xA2, 0xB8);
}

void LeadFormTest::statusBadges()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(QColor, colour);
    // The badge is not put into a parent widget here, so the test owns it and deletes it through
    // the pointer.
    std::unique_ptr<WebBadge> badge(leadStatusBadge(status));
    QCOMPARE(badge->text(), label);
    QCOMPARE(badge->badgeStyle().color.rgb(), colour.rgb());
    QCOMPARE(badge->badgeStyle().textColor, QColor(Qt::white));
    QVERIFY(!badge->badgeStyle().bordered);
}

// A null value and an empty array both give an empty list, so a caller can loop over the result
// without checking for a missing key first.
void LeadFormTest::mapLists()
{
    QVERIFY(leadMapList(json::value()).isEmpty());
    QVERIFY(leadMapList(json::array()).isEmpty());
    const QList<json::object> rows = leadMapList(*parseJson(R"([{"id":1},{"id":2}])"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(asInt(member(rows.at(1), "id")), 2);
}

// A preset of 0 means none was given. The last column is the piece of the sent body that holds
// both ids, because stages of different pipelines can share the name "Mới" and the shown text
// would not tell them apart.
void LeadFormTest::newLeadPlacement_data()
{
    QTest::addColumn<qint64>("presetPipeline");
    QTest::addColumn<qint64>("presetStage");
    QTest::addColumn<QString>("pipeline");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("ids");
    QTest::newRow("no presets: first pipeline, first stage")
        << qint64(0) << qint64(0) << u"Khách đoàn"_s << u"Mới"_s
        << u"\"pipeline_id\":7,\"stage_id\":11"_s;
    QTest::newRow("preset stage that exists there")
        << qint64(7) << qint64(12) << u"Khách đoàn"_s << u"Báo giá"_s
        << u"\"pipeline_id\":7,\"stage_id\":12"_s;
    // Stage 12 belongs to pipeline 7. With pipeline 8 preset it is not found, so the form falls
    // back to that pipeline's first stage, 21.
    QTest::newRow("preset stage of another pipeline: first stage")
        << qint64(8) << qint64(12) << u"Sự kiện & MICE"_s << u"Mới"_s
        << u"\"pipeline_id\":8,\"stage_id\":21"_s;
    // With nothing to choose, the stage box shows no text and the stage goes out as 0 rather than
    // being left out.
    QTest::newRow("pipeline without stages") << qint64(9) << qint64(0) << u"Trống"_s << QString()
                                             << u"\"pipeline_id\":9,\"stage_id\":0"_s;
}

// Opens a blank form, checks what it starts with, then saves with just a name entered. The body
// shows which defaults reach the server: currency VND, priority 3 and empty texts for the rest.
void LeadFormTest::newLeadPlacement()
{
    QFETCH(qint64, presetPipeline);
    QFETCH(qint64, presetStage);
    QFETCH(QString, pipeline);
    QFETCH(QString, stage);
    QFETCH(QString, ids);
    LeadFormFixture f;
    // Designated initializers must follow the order in which the struct declares its members, so
    // the two presets cannot be swapped here.
    auto out = f.open(true, {.presetPipelineId = presetPipeline, .presetStageId = presetStage});
    QCOMPARE(f.form->windowTitle(), u"Thêm lead"_s);
    QCOMPARE(f.shownIn(u"leadPipeline"_s), pipeline);
    QCOMPARE(f.shownIn(u"leadStage"_s), stage);
    QCOMPARE(f.shownIn(u"leadPriority"_s), u"Trung bình"_s);
    QCOMPARE(f.field("currency")->text(), u"VND"_s);
    // A new lead starts with an empty value, unlike a saved lead without one, which shows "0" (see
    // valueDisplay).
    QCOMPARE(f.field("value")->text(), QString());
    // "—" stands for no source and is sent as an empty text, as the body below shows.
    QCOMPARE(f.entries(u"leadSource"_s), (QStringList{u"—"_s, u"Website"_s, u"Giới thiệu"_s}));

    f.server.on("POST", kLeads, Reply::ok(json::object{{"id", 41}}));
    // The spaces around the name are there to be trimmed: the body must hold "Tiệc cưới" without
    // them.
    f.field("name")->setText(u" Tiệc cưới "_s);
    f.press(u"leadFormSave"_s);
    QTRY_VERIFY(out->value);
    // The id 41 exists nowhere but in the server's answer, so this proves that the form hands back
    // the answer.
    QCOMPARE(asInt(member(**out->value, "id")), 41);
    // The body is compared as one text, so a moved, added or missing key fails. There is no
    // "assigned" key, since nobody was chosen.
    QCOMPARE(f.sentBody("POST", kLeads),
             u"{\"name\":\"Tiệc cưới\",\"company\":\"\",\"email\":\"\",\"phone\":\"\","
             u"\"website\":\"\",\"description\":\"\",\"value\":\"\",\"currency\":\"VND\","
             u"\"source\":\"\",\"priority\":3,"_s +
                 ids + u",\"next_follow_up\":\"\",\"expected_close_date\":\"\",\"tags\":[]}"_s);
}

// Changing the pipeline must refill the stage box and start again at the first stage, whatever
// stage was chosen before.
void LeadFormTest::pipelineChangeResetsTheStage()
{
    LeadFormFixture f;
    json::object lead = savedLead();
    // The lead is moved to pipeline 7 so that its stage id, 11, is also found in the pipeline
    // chosen next. A form that kept the id would then land on "Đàm phán".
    lead["pipeline_id"] = 7;
    lead["stage_id"] = 11;
    f.open(true, {.lead = lead});
    QCOMPARE(f.shownIn(u"leadStage"_s), u"Mới"_s);
    // Pipeline 8 holds a stage 11 too; the choice still starts at its first stage.
    f.choose(u"leadPipeline"_s, u"Sự kiện & MICE"_s);
    // Both pipelines name their first stage "Mới", so the shown text alone could be left over from
    // the old list. The entries prove that the list was replaced.
    QCOMPARE(f.entries(u"leadStage"_s), (QStringList{u"Mới"_s, u"Đàm phán"_s}));
    QCOMPARE(f.shownIn(u"leadStage"_s), u"Mới"_s);
    f.choose(u"leadStage"_s, u"Đàm phán"_s);
    f.choose(u"leadPipeline"_s, u"Khách đoàn"_s);
    QCOMPARE(f.entries(u"leadStage"_s), (QStringList{u"Mới"_s, u"Báo giá"_s}));
    QCOMPARE(f.shownIn(u"leadStage"_s), u"Mới"_s);

    f.server.on("PATCH", kLeads + u"/40"_s, Reply::ok(json::object{{"id", 40}}));
    f.press(u"leadFormSave"_s);
    // The outcome of open() is not kept here, so the test waits for the request itself. The ids
    // confirm that the box holds pipeline 7's stage and not 21, which has the same name.
    QTRY_VERIFY(
        f.sentBody("PATCH", kLeads + u"/40"_s).contains(u"\"pipeline_id\":7,\"stage_id\":11"_s));
}

// The values are JSON text so that 1500000.0, 1500000 and "1500000.00" stay a real, an integer and
// a string. Whole amounts lose their fraction in each of these forms. An empty row means that the
// key is missing.
void LeadFormTest::valueDisplay_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole real") << QByteArray("1500000.0") << u"1500000"_s;
    QTest::newRow("whole integer") << QByteArray("1500000") << u"1500000"_s;
    QTest::newRow("whole text") << QByteArray(R"("1500000.00")") << u"1500000"_s;
    // A text with a real fraction is shown as it came, with its last zero; the number 2500.5 in
    // the next row has no such zero to keep.
    QTest::newRow("text with a fraction, as sent") << QByteArray(R"("2500.50")") << u"2500.50"_s;
    QTest::newRow("real with a fraction") << QByteArray("2500.5") << u"2500.5"_s;
    QTest::newRow("missing") << QByteArray() << u"0"_s;
    QTest::newRow("unreadable text") << QByteArray(R"("abc")") << u"0"_s;
}

void LeadFormTest::valueDisplay()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, shown);
    json::object lead = savedLead();
    // Erasing the key tests a lead without any value, which is a different case from a value that
    // cannot be read.
    if (value.isEmpty())
        lead.erase("value");
    else
        lead["value"] = *parseJson(value);
    LeadFormFixture f;
    f.open(true, {.lead = lead});
    QCOMPARE(f.field("value")->text(), shown);
}

// Follows a saved lead through the form: what is shown on opening, a few changes, and the full
// body that results. Fields left alone are sent as well, so a key lost in the form would show up
// here.
void LeadFormTest::editSendsEveryKeyInOrder()
{
    LeadFormFixture f;
    auto out = f.open(true, {.lead = savedLead()});
    QCOMPARE(f.form->windowTitle(), u"Sửa lead"_s);
    // The lead's currency is empty. The form fills in VND, and the body below sends it although
    // nobody touched the field.
    QCOMPARE(f.field("currency")->text(), u"VND"_s);
    // The stored time ends in ":33". The seconds are cut on display and are therefore gone from
    // the body too.
    QCOMPARE(f.find<QLineEdit>(u"leadFollowUp"_s)->text(), u"2025-03-07 09:05"_s);
    QCOMPARE(f.find<QLineEdit>(u"leadCloseDate"_s)->text(), u"2025-04-30"_s);
    // The lead's own source stays choosable although the lookups no longer list it.
    QCOMPARE(f.entries(u"leadSource"_s),
             (QStringList{u"—"_s, u"Website"_s, u"Giới thiệu"_s, u"Hội chợ"_s}));
    QCOMPARE(f.shownIn(u"leadSource"_s), u"Hội chợ"_s);
    QCOMPARE(f.shownIn(u"leadPriority"_s), u"Cao"_s);
    QCOMPARE(f.shownIn(u"leadAssigned"_s), u"Trần Minh Quân"_s);
    // Tag 3 is chosen because the lead holds it. The lead's other tag, 99, is not in the lookups
    // and has no chip.
    QVERIFY(f.find<ChoiceChip>(u"leadTag-3"_s)->chosen());
    QVERIFY(!f.find<ChoiceChip>(u"leadTag-1"_s)->chosen());

    // Tags go in the order chosen; an id no chip shows stays.
    pressButton(f.find<ChoiceChip>(u"leadTag-2"_s), u"leadTag-2"_s);
    // The chosen ids start as 3, 99. Pressing 2 and then 1 appends them, giving 3, 99, 2, 1;
    // pressing 3 takes it out and leaves 99, 2, 1, as the body expects.
    pressButton(f.find<ChoiceChip>(u"leadTag-1"_s), u"leadTag-1"_s);
    pressButton(f.find<ChoiceChip>(u"leadTag-3"_s), u"leadTag-3"_s);
    QVERIFY(!f.find<ChoiceChip>(u"leadTag-3"_s)->chosen());
    QVERIFY(f.find<ChoiceChip>(u"leadTag-2"_s)->chosen());
    f.choose(u"leadPriority"_s, u"Rất thấp"_s);
    f.field("value")->setText(u" 1750000 "_s);

    const QString path = kLeads + u"/40"_s;
    // The answer carries just an id and a name, enough to see that the outcome is read from it.
    f.server.on("PATCH", path, Reply::ok(json::object{{"id", 40}, {"name", "Đoàn Hàn Quốc"}}));
    f.press(u"leadFormSave"_s);
    QTRY_VERIFY(out->value);
    QCOMPARE(asStr(member(**out->value, "name")), u"Đoàn Hàn Quốc"_s);
    // The value goes out as a trimmed text, not as a number. The lead's status is not among the
    // keys, and "assigned" comes last, after the tags.
    QCOMPARE(f.sentBody("PATCH", path),
             u"{\"name\":\"Đoàn Hàn Quốc\",\"company\":\"Sao Việt\",\"email\":\"a@saoviet.vn\","
             u"\"phone\":\"0905\",\"website\":\"saoviet.vn\",\"description\":\"Ba đêm\","
             u"\"value\":\"1750000\",\"currency\":\"VND\",\"source\":\"Hội chợ\",\"priority\":5,"
             u"\"pipeline_id\":8,\"stage_id\":11,\"next_follow_up\":\"2025-03-07 09:05\","
             u"\"expected_close_date\":\"2025-04-30\",\"tags\":[99,2,1],\"assigned\":5}"_s);
}

// Since "assigned" is the last key, the end of the body tells whether it was sent: "]}" closes the
// tag list and then the object, with nothing between them.
void LeadFormTest::assigneeRule_data()
{
    QTest::addColumn<bool>("canAssign");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("tail");
    QTest::newRow("may not assign: never sent") << false << QString() << u"]}"_s;
    QTest::newRow("kept assignee") << true << QString() << u"],\"assigned\":5}"_s;
    QTest::newRow("another assignee") << true << u"Nguyễn Thị Lan"_s << u"],\"assigned\":3}"_s;
    // Choosing "—" drops the key instead of sending an empty assignee, so the request does not ask
    // the server to clear the one it has.
    QTest::newRow("nobody: left out, not removed") << true << u"—"_s << u"]}"_s;
}

void LeadFormTest::assigneeRule()
{
    QFETCH(bool, canAssign);
    QFETCH(QString, choice);
    QFETCH(QString, tail);
    LeadFormFixture f;
    f.open(canAssign, {.lead = savedLead()});
    // Without the right to assign, the box is not there at all, rather than being shown disabled.
    QCOMPARE(f.find<QComboBox>(u"leadAssigned"_s) != nullptr, canAssign);
    // An empty choice leaves the box as it opened. That also covers the row in which there is no
    // box to choose from.
    if (!choice.isEmpty())
        f.choose(u"leadAssigned"_s, choice);
    const QString path = kLeads + u"/40"_s;
    f.server.on("PATCH", path, Reply::ok(json::object{{"id", 40}}));
    f.press(u"leadFormSave"_s);
    // The request goes out after the press returns, so the body must have arrived before its end
    // is compared.
    QTRY_VERIFY(!f.sentBody("PATCH", path).isEmpty());
    QVERIFY2(f.sentBody("PATCH", path).endsWith(tail), qPrintable(f.sentBody("PATCH", path)));
}

// A name made of spaces counts as empty. The form refuses it by itself: it shows an error, stays
// open and sends nothing.
void LeadFormTest::blankNameIsRefused()
{
    LeadFormFixture f;
    auto out = f.open();
    f.field("name")->setText(u"   "_s);
    f.press(u"leadFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập tên lead."_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.form->isVisible());
    // The list of all requests is checked, not just the posts, so this also shows that opening the
    // form loads nothing: the lookups were handed to it.
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!out->value);
}

// The two answers for the same path are used in the order they were added. The first refuses and
// is held back, so the form can be examined while its save is running; the second accepts the
// retry.
void LeadFormTest::refusedSaveKeepsEntriesAndIgnoresEscape()
{
    LeadFormFixture f;
    f.server.on("POST", kLeads, Reply::fail(u"Tên lead đã tồn tại"_s).held());
    f.server.on("POST", kLeads, Reply::ok(json::object{{"id", 42}}));
    auto out = f.open();
    f.field("name")->setText(u"Hội nghị"_s);
    f.field("company")->setText(u"Biển Xanh"_s);
    f.choose(u"leadSource"_s, u"Website"_s);
    pressButton(f.find<ChoiceChip>(u"leadTag-1"_s), u"leadTag-1"_s);
    f.press(u"leadFormSave"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kLeads).size(), 1);
    // Both buttons are off while the save runs, so a second press cannot post the lead twice and
    // Cancel cannot close the form before the answer.
    QVERIFY(!f.find<QAbstractButton>(u"leadFormCancel"_s)->isEnabled());
    QVERIFY(!f.find<QAbstractButton>(u"leadFormSave"_s)->isEnabled());
    // Dismissing while the save runs changes nothing: the answer decides.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::keyClick(f.form, Qt::Key_Escape);
    QVERIFY(f.form->isVisible());
    // Letting the refusal through ends the wait. The form must then show the server's own message
    // and become usable again with the entries untouched.
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Tên lead đã tồn tại"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(f.find<QAbstractButton>(u"leadFormSave"_s)->isEnabled());
    QCOMPARE(f.field("name")->text(), u"Hội nghị"_s);
    QCOMPARE(f.field("company")->text(), u"Biển Xanh"_s);
    QCOMPARE(f.shownIn(u"leadSource"_s), u"Website"_s);
    QVERIFY(f.find<ChoiceChip>(u"leadTag-1"_s)->chosen());
    // A refusal is not an outcome: whoever opened the form is still waiting for one.
    QVERIFY(!out->value);

    f.press(u"leadFormSave"_s);
    QTRY_VERIFY(out->value);
    QCOMPARE(asInt(member(**out->value, "id")), 42);
    // Two posts in total: the refused one and the retry. Escape and the disabled buttons added
    // none.
    QCOMPARE(f.server.requestsTo("POST", kLeads).size(), 2);
    QVERIFY(f.sentBody("POST", kLeads).contains(u"\"source\":\"Website\""_s));
    QVERIFY(f.sentBody("POST", kLeads).contains(u"\"tags\":[1]"_s));
}

// An empty timeButton means that no time picker follows. In the first row the date becomes
// 2025-04-01, the hour is set to 14 and the minute stays at 5, which gives "2025-04-01 14:05".
void LeadFormTest::followUpPickers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("timeButton");
    QTest::addColumn<QString>("expected");
    QTest::newRow("follow-up: date then time")
        << u"leadFollowUp"_s << u"2025-03-07 09:05"_s << u"timePickerOk"_s << u"2025-04-01 14:05"_s;
    // Cancelling the time also drops the date already confirmed, so the field keeps its old text
    // and is not left half changed.
    QTest::newRow("follow-up: time cancelled keeps the field")
        << u"leadFollowUp"_s << u"2025-03-07 09:05"_s << u"timePickerCancel"_s
        << u"2025-03-07 09:05"_s;
    QTest::newRow("closing date: the date alone")
        << u"leadCloseDate"_s << u"2025-03-07"_s << QString() << u"2025-04-01"_s;
}

void LeadFormTest::followUpPickers()
{
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(QString, timeButton);
    QFETCH(QString, expected);
    LeadFormFixture f;
    f.open();
    auto *box = f.find<QLineEdit>(field);
    QVERIFY(box->isReadOnly());
    // Read-only blocks typing, not setText(), so the test can still give the field a starting
    // value.
    box->setText(start);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QDialog *picker = nullptr;
    // The assignment sits inside the macro because its expression is evaluated again on each try,
    // until the dialog exists. The extra parentheses mark it as intended.
    QTRY_VERIFY((picker = f.dialog(u"datePicker"_s)));
    auto *calendar = picker->findChild<QCalendarWidget *>(u"dateCalendar"_s);
    // The calendar opens on the date already in the field, not on today.
    QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 7));
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate(2025, 4, 1));
    QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    if (!timeButton.isEmpty()) {
        QDialog *time = nullptr;
        QTRY_VERIFY((time = f.dialog(u"timePicker"_s)));
        auto *hour = time->findChild<QSpinBox *>(u"timePickerHour"_s);
        // The time picker takes its start from the field as well: "09:05" gives hour 9 and minute
        // 5.
        QCOMPARE(hour->value(), 9);
        QCOMPARE(time->findChild<QSpinBox *>(u"timePickerMinute"_s)->value(), 5);
        hour->setValue(14);
        pressButton(time->findChild<QPushButton *>(timeButton), timeButton);
    }
    // Both dialogs must be gone before the text is compared, because the time picker comes after
    // the date picker.
    QTRY_VERIFY(!f.dialog(u"datePicker"_s) && !f.dialog(u"timePicker"_s));
    QTRY_COMPARE(box->text(), expected);

    // The clear button empties the field.
    QAction *clear = box->findChild<QAction *>(u"crmDateClear"_s);
    QVERIFY(clear);
    clear->trigger();
    QCOMPARE(box->text(), QString());
}

// The id "x" is not a number, so there is no lead to patch. The title still reads as an edit,
// because a lead was passed in, but saving posts a new one.
void LeadFormTest::leadWithoutIdIsCreated()
{
    LeadFormFixture f;
    json::object lead = savedLead();
    lead["id"] = "x";
    auto out = f.open(true, {.lead = lead});
    QCOMPARE(f.form->windowTitle(), u"Sửa lead"_s);
    f.server.on("POST", kLeads, Reply::ok(json::object{{"id", 43}}));
    f.press(u"leadFormSave"_s);
    QTRY_VERIFY(out->value);
    QCOMPARE(f.server.requestsTo("POST", kLeads).size(), 1);
}

// Supplies main() with the application object that widgets need. The include below it must stay,
// because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(LeadFormTest)
#include "lead_form_test.moc"
