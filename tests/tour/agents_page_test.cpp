/*
 * Runs AgentsPage against a scripted server and checks both what it shows and what it sends.
 * Answers are queued per method and path before the page opens; they are used in the order given,
 * and the last one goes on serving later requests. Two tests call the page's static helpers
 * directly with JSON, and one of them then checks the same values in the table. The others press
 * named buttons, fill the form, wait for the request to arrive and compare its body with exact
 * text. Because the page works asynchronously, a check that depends on an answer first waits with
 * a QTRY macro.
 */
#include "tour_sales_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/agents/agents_page.h"
#include "modules/tour/tour_sales_parts.h"
#include "support/json_text.h"

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// Address of the list and of new agents; a single agent is reached by appending its id, as in "/5"
// or "/5/ledger".
const QString kAgents = u"/api/v1/tour/agents"_s;
// Rights given by default when a test opens the page; passing an empty list instead shows the page
// as a user without the right sees it.
const QStringList kAgentRights{u"tour.agents.manage"_s};

// Builds a complete agent as the server would list it. Tests start from this row and change or
// erase just the keys they are about, so a new key here also changes the bodies expected from the
// edit form.
json::object agentRow(qint64 id, const char *name)
{
    return {{"id", id},
            {"name", name},
            {"contact_person", "Chị Hoa"},
            {"phone", "0903 111 222"},
            {"email", "hoa@vietlu.vn"},
            {"commission_type", "percent"},
            {"commission_value", 10},
            {"currency", "VND"},
            {"credit_limit", 50000000},
            {"status", 1},
            {"notes", "Đối tác lâu năm"}};
}

// Puts agents and balances side by side under "data". Balances are not part of the agent rows:
// they form an object keyed by the agent's id as text, so the page has to join the two.
Reply agentsReply(json::array agents, json::object balances = {})
{
    return Reply::ok(json::object{
        {"data", json::object{{"agents", std::move(agents)}, {"balances", std::move(balances)}}}});
}

// Binds the shared sales fixture to this page, its route and the object names of its table and
// form. A test that scripts answers must do so before open(), which starts the first load.
struct AgentsFixture : SalesFixture<AgentsPage> {
    void open(QStringList rights = kAgentRights)
    {
        SalesFixture::open(std::move(rights), u"admin/tour/agents"_s);
    }
    WebTable *list() const { return table(u"agentsTable"_s); }
    // Waits for the row count and not just for the table. The expression is evaluated anew on each
    // poll, so list() may still be null at first and a table replaced meanwhile is picked up.
    void loaded(int rows) const { QTRY_VERIFY(list() && list()->rowCount() == rows); }
    // Null while no form is open, which is how the tests wait for it to appear and to close.
    QDialog *form() const { return dialog(u"agentForm"_s); }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no fields, so nothing carries over from one test to the
// next.
class AgentsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commissionText_data();
    void commissionText();
    void limitAndDebt_data();
    void limitAndDebt();
    void statusAndContact();
    void newAgentSendsEveryKey();
    void editSendsTypedMoneyAndKeepsRefusal();
    void unlistedStoredValuesStay();
    void withoutRightOnlyTheDialogs();
    void failedLoadKeepsTheList();
};

void AgentsPageTest::commissionText_data()
{
    // The agent is kept as JSON text so that a row can leave a key out or give a number as a
    // string, just as an answer could.
    QTest::addColumn<QByteArray>("agent");
    QTest::addColumn<QString>("expected");
    // No commission_type here: a missing type reads as percent, and 10 is written with one decimal
    // as "10.0%".
    QTest::newRow("whole percent") << QByteArray(R"({"commission_value":10})") << u"10.0%"_s;
    QTest::newRow("fraction") << QByteArray(
                                     R"({"commission_type":"percent","commission_value":7.5})")
                              << u"7.5%"_s;
    QTest::newRow("missing value") << QByteArray(R"({"commission_type":"percent"})") << u"0.0%"_s;
    // Two leniencies at once: a type the page does not know falls back to percent, and the string
    // "12" is read as the number 12.
    QTest::newRow("unknown type reads as percent")
        << QByteArray(R"({"commission_type":"tiered","commission_value":"12"})") << u"12.0%"_s;
    // An empty currency falls back to VND. The amount goes through formatMoney here too, so the
    // case does not depend on how that function groups digits.
    QTest::newRow("fixed, empty currency")
        << QByteArray(R"({"commission_type":"fixed","commission_value":50000,"currency":""})")
        << formatMoney(50000.0) + u" VND"_s;
    QTest::newRow("fixed USD")
        << QByteArray(R"({"commission_type":"fixed","commission_value":15,"currency":"USD"})")
        << formatMoney(15.0) + u" USD"_s;
}

void AgentsPageTest::commissionText()
{
    QFETCH(QByteArray, agent);
    QFETCH(QString, expected);
    QCOMPARE(AgentsPage::_commissionText(parseJson(agent)->as_object()), expected);
}

void AgentsPageTest::limitAndDebt_data()
{
    QTest::addColumn<QByteArray>("limit"); // JSON, or empty for none
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("limitText");
    QTest::addColumn<bool>("over");
    // The three rows around 1000000 pin the comparison as strictly greater: 999999 and 1000000 are
    // within the limit, 1000001 is the first amount over it.
    QTest::newRow("below") << QByteArray("1000000") << 999999.0 << formatMoney(1000000.0) << false;
    QTest::newRow("at the limit") << QByteArray("1000000") << 1000000.0 << formatMoney(1000000.0)
                                  << false;
    QTest::newRow("above") << QByteArray("1000000") << 1000001.0 << formatMoney(1000000.0) << true;
    // A limit of 0 means unlimited, so even a debt of 9e9 does not count as over. A negative or
    // missing limit is read the same way in the next two rows.
    QTest::newRow("no limit") << QByteArray("0") << 9e9 << u"Không giới hạn"_s << false;
    QTest::newRow("negative limit") << QByteArray("-5") << 10.0 << u"Không giới hạn"_s << false;
    QTest::newRow("missing limit") << QByteArray() << 10.0 << u"Không giới hạn"_s << false;
}

void AgentsPageTest::limitAndDebt()
{
    QFETCH(QByteArray, limit);
    QFETCH(double, balance);
    QFETCH(QString, limitText);
    QFETCH(bool, over);
    json::object agent = agentRow(4, "Đại lý vé Hồng Ngọc Hà Nội");
    // An empty limit stands for a key that is absent, which differs from a limit of 0 in the JSON
    // even though both must read as unlimited.
    if (limit.isEmpty())
        agent.erase("credit_limit");
    else
        agent["credit_limit"] = *parseJson(limit);
    // The key "4" is the text of the id given to agentRow above; with another key the balance
    // would not be found and the agent would owe 0.
    json::object balances{{"4", balance}};
    QCOMPARE(AgentsPage::_balance(balances, agent), balance);
    QCOMPARE(AgentsPage::_overLimit(agent, balance), over);

    // The same agent and balance now go through a real load, which shows that the table uses the
    // rules just checked: column 3 holds the limit and column 4 the debt.
    AgentsFixture f;
    f.server.on("GET", kAgents, agentsReply(json::array{agent}, balances));
    f.open();
    f.loaded(1);
    QCOMPARE(f.list()->cellText(0, 3), limitText);
    QCOMPARE(f.list()->cellText(0, 4), formatMoney(balance));
}

void AgentsPageTest::statusAndContact()
{
    // Gives a row the status under test in its raw JSON type. A null argument erases the key, so
    // that case is about a missing status and not about a null one.
    const auto withStatus = [](qint64 id, json::value status) {
        json::object a = agentRow(id, "Đại lý");
        if (status.is_null())
            a.erase("status");
        else
            a["status"] = std::move(status);
        return a;
    };
    // The text "1", the number 1.0 and true count as in use. 0, 2, a missing status and the text
    // "abc" count as stopped, so a status has to amount to 1 and not merely differ from 0.
    json::array agents{withStatus(1, "1"),  withStatus(2, 1.0), withStatus(3, true),
                       withStatus(4, 0),    withStatus(5, 2),   withStatus(6, nullptr),
                       withStatus(7, "abc")};
    agents[0].as_object().erase("contact_person"); // the telephone alone
    agents[1].as_object().erase("contact_person");
    agents[1].as_object().erase("phone"); // neither
    // An id that is not a number. The row must still be listed, which is why eight rows are
    // awaited below.
    json::object noId = agentRow(0, "Không mã");
    noId["id"] = "x";
    agents.push_back(noId);
    // Balances keyed by the id's text: an agent missing from them owes 0; an unreadable id
    // looks up the empty key.
    AgentsFixture f;
    // The balance of agent 3 is sent as text to show that it is read as an amount, the same way a
    // number would be.
    f.server.on("GET", kAgents, agentsReply(agents, json::object{{"3", "250000"}, {"", 77}}));
    f.open();
    f.loaded(8);
    WebTable *t = f.list();
    const QStringList expected{u"Đang dùng"_s, u"Đang dùng"_s, u"Đang dùng"_s, u"Ngừng"_s,
                               u"Ngừng"_s,     u"Ngừng"_s,     u"Ngừng"_s};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(t->cellText(i, 5), expected.at(i));
    // Column 1 joins contact and telephone with a dash when both are there. With one missing the
    // other stands alone without the dash, and with neither the cell is empty.
    QCOMPARE(t->cellText(0, 1), u"0903 111 222"_s);
    QCOMPARE(t->cellText(1, 1), QString());
    QCOMPARE(t->cellText(2, 1), u"Chị Hoa — 0903 111 222"_s);
    QCOMPARE(t->cellText(0, 4), u"0"_s);
    QCOMPARE(t->cellText(2, 4), formatMoney(250000.0));
    QCOMPARE(t->cellText(7, 4), formatMoney(77.0));
    // Only rows with a usable id offer their buttons: the ledger, rates and edit of the others
    // would address record 0.
    QCOMPARE(f.window.findChildren<QAbstractButton *>(u"agentLedgerButton"_s).size(), 7);
    QCOMPARE(f.window.findChildren<QAbstractButton *>(u"agentRatesButton"_s).size(), 7);
    QCOMPARE(f.window.findChildren<QAbstractButton *>(u"editAgentButton"_s).size(), 7);
    QVERIFY(t->cellWidget(7, 6)->findChildren<QAbstractButton *>().isEmpty());
}

void AgentsPageTest::newAgentSendsEveryKey()
{
    AgentsFixture f;
    f.server.on("GET", kAgents, agentsReply({}));
    f.server.on("POST", kAgents, Reply::ok(json::object{{"id", 9}}));
    f.open();
    // The request is awaited before the table, and the table before its row count: an empty list
    // has 0 rows, so waiting for a count alone could not tell it from one not yet shown.
    QTRY_COMPARE(f.count("GET", kAgents), 1);
    QTRY_VERIFY(f.list());
    QCOMPARE(f.list()->rowCount(), 0);
    f.press(u"addAgentButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Thêm đại lý"_s);
    // A name is required before anything is sent.
    f.type(form, u"agentName"_s, u"   "_s);
    f.press(u"agentFormSave"_s, form);
    QTRY_COMPARE(f.label(u"agentFormMessage"_s, form), u"Tên đại lý bắt buộc."_s);
    QCOMPARE(f.count("POST", kAgents), 0);
    // The spaces around the name are there to be trimmed: the body below holds the name without
    // them.
    f.type(form, u"agentName"_s, u" Công ty Du lịch Việt Lữ Hành "_s);
    f.press(u"agentFormSave"_s, form);
    QTRY_COMPARE(f.count("POST", kAgents), 1);
    // Compared as text, so the order of keys and the kind of number count as well: amounts go out
    // as 0.0, the status as the whole number 1, and untouched texts as empty strings rather than
    // null.
    QCOMPARE(f.bodyOf("POST", kAgents),
             uR"({"name":"Công ty Du lịch Việt Lữ Hành","contact_person":"","email":"","phone":"",)"
             uR"("commission_type":"percent","commission_value":0.0,"credit_limit":0.0,)"
             uR"("currency":"VND","status":1,"notes":""})"_s);
    QTRY_VERIFY(!f.form());
    // The second list request is the reload after the save; a form that closed without it would
    // leave the new agent off the list.
    QTRY_COMPARE(f.count("GET", kAgents), 2);
}

void AgentsPageTest::editSendsTypedMoneyAndKeepsRefusal()
{
    AgentsFixture f;
    f.server.on("GET", kAgents, agentsReply(json::array{agentRow(5, "Việt Lữ Hành")}));
    // The first save is refused and the second accepted, so the same open dialog goes through both
    // outcomes.
    f.server.on("PUT", kAgents + u"/5"_s, Reply::fail(u"Tên đã tồn tại"_s));
    f.server.on("PUT", kAgents + u"/5"_s, Reply::ok());
    f.open();
    f.loaded(1);
    // No answer for a single agent is scripted: the form is filled from the row that the list
    // already loaded.
    f.press(u"editAgentButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Sửa đại lý"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"agentCommission"_s)->text(), u"10"_s);
    QVERIFY(form->findChild<QCheckBox *>(u"agentActive"_s)->isChecked());
    // Grouped money reads as the whole amount (not as 0, which would mean no limit).
    f.type(form, u"agentCreditLimit"_s, u"1.000.000"_s);
    // A comma is the decimal sign here, so "7,5" is sent as 7.5, while the dots in the limit above
    // separate thousands.
    f.type(form, u"agentCommission"_s, u"7,5"_s);
    f.choose(form, u"agentCommissionType"_s, u"Cố định / booking"_s);
    form->findChild<QCheckBox *>(u"agentActive"_s)->setChecked(false);
    f.press(u"agentFormSave"_s, form);
    QTRY_COMPARE(f.label(u"agentFormMessage"_s, form), u"Tên đã tồn tại"_s);
    QVERIFY(f.form());
    // After a refusal the dialog keeps the text exactly as typed, and the list is not loaded
    // again, since nothing changed on the server.
    QCOMPARE(form->findChild<QLineEdit *>(u"agentCreditLimit"_s)->text(), u"1.000.000"_s);
    QCOMPARE(f.count("GET", kAgents), 1);
    QTRY_VERIFY(form->findChild<QAbstractButton *>(u"agentFormSave"_s));
    // The button has to be enabled again before the second press, or that press would send
    // nothing.
    QTRY_VERIFY(form->findChild<QAbstractButton *>(u"agentFormSave"_s)->isEnabled());
    f.press(u"agentFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", kAgents + u"/5"_s), 2);
    // The label chosen in the list arrives as "fixed" and the unticked box as status 0. Fields
    // that were not touched go back with their stored values.
    QCOMPARE(
        f.bodyOf("PUT", kAgents + u"/5"_s),
        uR"({"name":"Việt Lữ Hành","contact_person":"Chị Hoa","email":"hoa@vietlu.vn",)"
        uR"("phone":"0903 111 222","commission_type":"fixed","commission_value":7.5,)"
        uR"("credit_limit":1000000.0,"currency":"VND","status":0,"notes":"Đối tác lâu năm"})"_s);
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.count("GET", kAgents), 2);
}

void AgentsPageTest::unlistedStoredValuesStay()
{
    json::object agent = agentRow(6, "Đối tác Đà Nẵng");
    // Neither this type nor the currency below is one the form offers itself. Saving without
    // touching them must not replace them with the first entry of a list.
    agent["commission_type"] = "tiered";
    agent["currency"] = "JPY";
    agent["credit_limit"] = 0;
    agent["status"] = 0;
    AgentsFixture f;
    f.server.on("GET", kAgents, agentsReply(json::array{agent}));
    f.server.on("PUT", kAgents + u"/6"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"editAgentButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->findChild<QComboBox *>(u"agentCommissionType"_s)->currentText(),
             u"tiered"_s);
    QVERIFY(!f.form()->findChild<QCheckBox *>(u"agentActive"_s)->isChecked());
    f.press(u"agentFormSave"_s, f.form());
    QTRY_COMPARE(f.count("PUT", kAgents + u"/6"_s), 1);
    // The body is copied out of the recorded request, so it stays valid for the checks that
    // follow.
    const json::value body = *f.server.requestsTo("PUT", kAgents + u"/6"_s).first().json;
    QCOMPARE(asStr(member(body, "commission_type")), u"tiered"_s);
    QCOMPARE(asStr(member(body, "currency")), u"JPY"_s);
    // Compared as text to pin a whole number: a status sent as 0.0 would read differently.
    QCOMPARE(testjson::text(member(body, "status")), u"0"_s);
}

void AgentsPageTest::withoutRightOnlyTheDialogs()
{
    AgentsFixture f;
    f.server.on("GET", kAgents, agentsReply(json::array{agentRow(5, "Việt Lữ Hành")}));
    f.server.on("GET", kAgents + u"/5/ledger"_s,
                Reply::ok(json::object{{"transactions", json::array()}, {"balance", 0}}));
    // One rate is answered on purpose: with an empty table the delete button would be missing
    // anyway, and its absence would say nothing about the right.
    f.server.on("GET", kAgents + u"/5/rates"_s,
                Reply::ok(json::object{
                    {"options", json::array()},
                    {"rates", json::array{json::object{{"id", 3}, {"net_price", 100}}}}}));
    f.open(QStringList{});
    f.loaded(1);
    QVERIFY(!f.shown<QAbstractButton>(u"addAgentButton"_s));
    QVERIFY(!f.shown<QAbstractButton>(u"editAgentButton"_s));
    // The ledger and rates buttons stay for a user without the right, unlike add and edit; the
    // dialogs they open then lack the controls that change something.
    f.press(u"agentLedgerButton"_s);
    QTRY_VERIFY(f.dialog(u"agentLedgerDialog"_s));
    QDialog *ledger = f.dialog(u"agentLedgerDialog"_s);
    QTRY_COMPARE(f.count("GET", kAgents + u"/5/ledger"_s), 1);
    QVERIFY(f.table(u"agentLedgerTable"_s, ledger));
    QVERIFY(!ledger->findChild<QAbstractButton *>(u"agentPayButton"_s));
    f.press(u"agentLedgerClose"_s, ledger);
    QTRY_VERIFY(!f.dialog(u"agentLedgerDialog"_s));
    f.press(u"agentRatesButton"_s);
    QTRY_VERIFY(f.dialog(u"agentRatesDialog"_s));
    QDialog *rates = f.dialog(u"agentRatesDialog"_s);
    QTRY_VERIFY(f.table(u"agentRatesTable"_s, rates));
    QTRY_VERIFY(f.table(u"agentRatesTable"_s, rates)->rowCount() == 1);
    QVERIFY(!rates->findChild<QAbstractButton *>(u"addRateButton"_s));
    QVERIFY(!rates->findChild<QAbstractButton *>(u"deleteRateButton"_s));
}

void AgentsPageTest::failedLoadKeepsTheList()
{
    AgentsFixture f;
    // Three list answers in order: the first load succeeds, the reload after the first save fails,
    // and the reload after the second save succeeds.
    f.server.on("GET", kAgents, agentsReply(json::array{agentRow(5, "Việt Lữ Hành")}));
    f.server.on("GET", kAgents, Reply::fail(u"Máy chủ bận"_s, 500));
    f.server.on("GET", kAgents, agentsReply(json::array{agentRow(5, "Việt Lữ Hành")}));
    f.server.on("PUT", kAgents + u"/5"_s, Reply::ok());
    f.open();
    f.loaded(1);
    for (int save = 0; save < 2; ++save) {
        QTRY_VERIFY(f.shown<QAbstractButton>(u"editAgentButton"_s));
        f.press(u"editAgentButton"_s);
        QTRY_VERIFY(f.form());
        f.press(u"agentFormSave"_s, f.form());
        QTRY_VERIFY(!f.form());
        // One load on opening plus one per save: 2 after the first round and 3 after the second.
        // The save itself succeeds both times, so the form closes even when the reload fails.
        QTRY_COMPARE(f.count("GET", kAgents), 2 + save);
        if (save == 0) {
            QTRY_COMPARE(f.label(u"errorText"_s), u"Máy chủ bận"_s);
            QCOMPARE(f.list()->rowCount(), 1); // the list shown before stays
        }
    }
    // A successful load clears the error.
    QTRY_VERIFY(!f.shown<QWidget>(u"errorCard"_s));
    f.loaded(1);
}

// Expands to main(), so this file is a test program of its own. The .moc include after it is
// needed because a Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(AgentsPageTest)
#include "agents_page_test.moc"
