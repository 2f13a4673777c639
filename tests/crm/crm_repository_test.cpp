/*
 * Checks the CRM repository in both directions: the request each call sends, and what it makes of
 * the server's answer. Request rows name a call with its expected method, path and body, and the
 * shared endpoint table code does the comparing. Answer rows feed one piece of JSON to a call,
 * turn the result into text and compare that, or expect the call to refuse the data. A last test
 * sends a search full of characters that have a meaning in a URL.
 */
#include "crm_endpoint_table.h"

#include "core/base/i18n.h"
#include "core/base/malformed.h"

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The answer's data as the server sends it, and what the call made of it.
using Shown = std::function<QCoro::Task<QString>(CrmRepository &)>;

// Puts a page on one line so that a single text comparison covers rows and figures, for example
// [{"id":1}] total=45 page=3 per=20.
QString crmPageText(const CrmPage &p)
{
    json::array items;
    for (const json::object &o : p.items)
        items.push_back(o);
    return u"%1 total=%2 page=%3 per=%4"_s.arg(QString::fromUtf8(jsonText(items)))
        .arg(p.total)
        .arg(p.page)
        .arg(p.perPage);
}

// This and the next three adapters give calls with different result types the one signature of
// Shown. They hold the repository by reference, so it must outlive the task; answers() awaits each
// task while its Crm is alive.
QCoro::Task<QString> shownCompanies(CrmRepository &r)
{
    co_return crmPageText(co_await r.companies(1, {}));
}

QCoro::Task<QString> shownStaff(CrmRepository &r)
{
    json::array rows;
    for (const json::object &o : co_await r.staff())
        rows.push_back(o);
    co_return QString::fromUtf8(jsonText(rows));
}

// The id is arbitrary here, because answers() has the server give the same reply to any request.
QCoro::Task<QString> shownCompany(CrmRepository &r)
{
    co_return QString::fromUtf8(jsonText(co_await r.company(3)));
}

QCoro::Task<QString> shownDelete(CrmRepository &r)
{
    co_return QString::fromUtf8(jsonText(co_await r.deleteCompany(3)));
}

// Marks a row whose call must throw. It cannot be mistaken for a result, since the adapters return
// text that begins with JSON, and JSON never begins with "<".
const QString wrongShape = u"<failed>"_s;

} // namespace

// Lets a std::function be a test data column. The macro has to stand outside any namespace and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(Shown)

class CrmRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests() { checkCrmRequestRow(); }
    void answers_data();
    void answers();
    void searchTravelsAsOneValue();
};

// Each row fixes the exact text of the address, including the order of the query fields, so
// reordering them in the repository fails here even if a server would accept it.
void CrmRepositoryTest::requests_data()
{
    // The columns must exist before the first row is added.
    addCrmRequestColumns();

    // An empty search leaves q out altogether.
    crmRequestRow("companies page 1", CRM_CALL(companies(1, {})), "GET",
                  "/api/v1/crm/companies?page=1");
    // Blanks are not trimmed: two spaces are a search of their own and travel as two plus signs.
    crmRequestRow("companies, blanks sent as given", CRM_CALL(companies(2, u"  "_s)), "GET",
                  "/api/v1/crm/companies?page=2&q=++");
    crmRequestRow("company", CRM_CALL(company(42)), "GET", "/api/v1/crm/companies/42");
    // An empty field is sent as an empty text and not dropped. The body keeps the order in which
    // the fields were given.
    crmRequestRow("create company", CRM_CALL(createCompany({{"name", "Sao Việt"}, {"zip", ""}})),
                  "POST", "/api/v1/crm/companies", R"({"name":"Sao Việt","zip":""})");
    // An update carries only the fields it was given, so the others are not mentioned to the
    // server.
    crmRequestRow("update company", CRM_CALL(updateCompany(42, {{"status", true}})), "PATCH",
                  "/api/v1/crm/companies/42", R"({"status":true})");
    // An id of 0 goes into the path like any other. Only filters treat 0 as not set.
    crmRequestRow("delete company", CRM_CALL(deleteCompany(0)), "DELETE",
                  "/api/v1/crm/companies/0");
    crmRequestRow("pick companies, empty", CRM_CALL(pickCompanies({})), "GET",
                  "/api/v1/crm/companies/pick");
    // Letters outside ASCII are sent as percent-encoded UTF-8, so the one letter ể becomes the
    // three bytes %E1%BB%83.
    crmRequestRow("pick companies", CRM_CALL(pickCompanies(u"Biển"_s)), "GET",
                  "/api/v1/crm/companies/pick?q=Bi%E1%BB%83n");
    // The staff list has no address of its own here; it is read out of the general lookups.
    crmRequestRow("staff", CRM_CALL(staff()), "GET", "/api/v1/crm/lookups");

    // A company id of 0 means no filter, so company_id is left out.
    crmRequestRow("contacts of no company", CRM_CALL(contacts(1, {}, 0)), "GET",
                  "/api/v1/crm/contacts?page=1");
    crmRequestRow("contacts of a company", CRM_CALL(contacts(3, u"an"_s, 9)), "GET",
                  "/api/v1/crm/contacts?page=3&q=an&company_id=9");
    crmRequestRow("contact", CRM_CALL(contact(5)), "GET", "/api/v1/crm/contacts/5");
    crmRequestRow("create contact", CRM_CALL(createContact({{"first_name", "Hà"}})), "POST",
                  "/api/v1/crm/contacts", R"({"first_name":"Hà"})");
    crmRequestRow("update contact", CRM_CALL(updateContact(5, {{"phone", ""}})), "PATCH",
                  "/api/v1/crm/contacts/5", R"({"phone":""})");
    crmRequestRow("delete contact", CRM_CALL(deleteContact(5)), "DELETE", "/api/v1/crm/contacts/5");
    crmRequestRow("pick contacts", CRM_CALL(pickContacts(u"Hà"_s)), "GET",
                  "/api/v1/crm/contacts/pick?q=H%C3%A0");

    crmRequestRow("activities, no filter", CRM_CALL(activities(1, {}, {}, {}, {})), "GET",
                  "/api/v1/crm/activities?page=1");
    // The query order is not the argument order. The call takes search, related type, status and
    // type, while the address has type, status, rel_type and then q.
    crmRequestRow(
        "activities, every filter in order",
        CRM_CALL(activities(2, u"gọi"_s, u"lead"_s, u"open"_s, u"call"_s)), "GET",
        "/api/v1/crm/activities?page=2&type=call&status=open&rel_type=lead&q=g%E1%BB%8Di");
    crmRequestRow("create activity", CRM_CALL(createActivity({{"type", "call"}})), "POST",
                  "/api/v1/crm/activities", R"({"type":"call"})");
    // Calls without data of their own still post an empty JSON object, not an empty body.
    crmRequestRow("complete activity", CRM_CALL(completeActivity(8)), "POST",
                  "/api/v1/crm/activities/8/complete", "{}");
    crmRequestRow("reopen activity", CRM_CALL(reopenActivity(8)), "POST",
                  "/api/v1/crm/activities/8/reopen", "{}");

    // Status 0, priority -1, project 0 and assignee 0 all mean not set. Only numbers above 0
    // become filters.
    crmRequestRow("tasks, numbers of 0 and below left out", CRM_CALL(tasks(1, {}, 0, -1, 0, 0, {})),
                  "GET", "/api/v1/crm/tasks?page=1");
    crmRequestRow("tasks, every filter in order", CRM_CALL(tasks(2, u"x"_s, 3, 2, 4, 7, u"mine"_s)),
                  "GET",
                  "/api/v1/crm/tasks?page=2&q=x&status=3&priority=2&project_id=4&assigned=7"
                  "&scope=mine");
    crmRequestRow("task lookups", CRM_CALL(taskLookups()), "GET", "/api/v1/crm/tasks/lookups");
    crmRequestRow("create task", CRM_CALL(createTask({{"name", "Gọi lại"}})), "POST",
                  "/api/v1/crm/tasks", R"({"name":"Gọi lại"})");
    crmRequestRow("update task", CRM_CALL(updateTask(5, {{"priority", 3}})), "PATCH",
                  "/api/v1/crm/tasks/5", R"({"priority":3})");
    // A status change has its own address and does not go through the update call above.
    crmRequestRow("task status", CRM_CALL(setTaskStatus(5, 4)), "POST",
                  "/api/v1/crm/tasks/5/status", R"({"status":4})");
    crmRequestRow("delete task", CRM_CALL(deleteTask(5)), "DELETE", "/api/v1/crm/tasks/5");

    // With no filter given, the page number still goes out as 1.
    crmRequestRow("leads by search alone", CRM_CALL(leads(u"abc"_s)), "GET",
                  "/api/v1/crm/pipeline/leads?page=1&q=abc");
    // The search is empty here, so q is missing while each field of the filter appears.
    crmRequestRow(
        "leads, every filter in order",
        CRM_CALL(leads(
            {}, {.page = 2, .stageId = 3, .status = u"won"_s, .source = u"ota"_s, .assigned = 7})),
        "GET", "/api/v1/crm/pipeline/leads?page=2&stage_id=3&status=won&source=ota&assigned=7");
    crmRequestRow("lead", CRM_CALL(lead(7)), "GET", "/api/v1/crm/pipeline/leads/7");
    crmRequestRow("lead lookups", CRM_CALL(leadLookups()), "GET", "/api/v1/crm/pipeline/lookups");
    crmRequestRow("create lead", CRM_CALL(createLead({{"name", "Đoàn"}})), "POST",
                  "/api/v1/crm/pipeline/leads", R"({"name":"Đoàn"})");
    // A whole number held as a double keeps its decimal point in the body, 1500000.0, whereas
    // integers such as the priority above are written without one.
    crmRequestRow("update lead", CRM_CALL(updateLead(7, {{"value", 1500000.0}})), "PATCH",
                  "/api/v1/crm/pipeline/leads/7", R"({"value":1500000.0})");
    crmRequestRow("delete lead", CRM_CALL(deleteLead(7)), "DELETE", "/api/v1/crm/pipeline/leads/7");
    crmRequestRow("move lead", CRM_CALL(moveLead(7, 3)), "POST",
                  "/api/v1/crm/pipeline/leads/7/stage", R"({"stage_id":3})");
    crmRequestRow("lead note", CRM_CALL(addLeadNote(7, u"Gọi sáng"_s)), "POST",
                  "/api/v1/crm/pipeline/leads/7/notes", R"({"note":"Gọi sáng"})");
    crmRequestRow("assign lead", CRM_CALL(assignLead(7, 12)), "POST",
                  "/api/v1/crm/pipeline/leads/7/assign", R"({"assigned":12})");
    crmRequestRow("convert lead", CRM_CALL(convertLead(7)), "POST",
                  "/api/v1/crm/pipeline/leads/7/convert", "{}");
    crmRequestRow("won lead", CRM_CALL(wonLead(7)), "POST", "/api/v1/crm/pipeline/leads/7/won",
                  "{}");
    // A lead can be lost without a reason, and the field is then sent as an empty text.
    crmRequestRow("lost lead", CRM_CALL(lostLead(7, {})), "POST",
                  "/api/v1/crm/pipeline/leads/7/lost", R"({"reason":""})");
    crmRequestRow("reopen lead", CRM_CALL(reopenLead(7)), "POST",
                  "/api/v1/crm/pipeline/leads/7/reopen", "{}");

    crmRequestRow("settings", CRM_CALL(crmSettings()), "GET", "/api/v1/crm/settings");
    // Settings are saved with PUT, unlike the PATCH used for updating single records.
    crmRequestRow("save settings", CRM_CALL(saveCrmSettings({{"default_currency_id", 2}})), "PUT",
                  "/api/v1/crm/settings", R"({"default_currency_id":2})");
    crmRequestRow("create source", CRM_CALL(createLeadSource({{"name", "Zalo"}})), "POST",
                  "/api/v1/crm/settings/sources", R"({"name":"Zalo"})");
    crmRequestRow("delete source", CRM_CALL(deleteLeadSource(4)), "DELETE",
                  "/api/v1/crm/settings/sources/4");
    crmRequestRow("create status", CRM_CALL(createLeadStatus({{"name", "Mới"}, {"color", "#fff"}})),
                  "POST", "/api/v1/crm/settings/statuses", R"({"name":"Mới","color":"#fff"})");
    crmRequestRow("delete status", CRM_CALL(deleteLeadStatus(4)), "DELETE",
                  "/api/v1/crm/settings/statuses/4");

    crmRequestRow("notification lookups", CRM_CALL(notificationLookups()), "GET",
                  "/api/v1/crm/customer-notifications/lookups");
    crmRequestRow("notification preview", CRM_CALL(notificationPreview({{"audience", "all"}})),
                  "POST", "/api/v1/crm/customer-notifications/preview", R"({"audience":"all"})");
    crmRequestRow("send notification", CRM_CALL(sendNotification({{"template_id", 2}})), "POST",
                  "/api/v1/crm/customer-notifications/send", R"({"template_id":2})");
    // Called without a page number, the log asks for page 1.
    crmRequestRow("notification log", CRM_CALL(notificationLog()), "GET",
                  "/api/v1/crm/customer-notifications/log?page=1");

    crmRequestRow("exports", CRM_CALL(exports(2)), "GET", "/api/v1/crm/exports?page=2");
    crmRequestRow("export dashboard", CRM_CALL(exportDashboard()), "GET",
                  "/api/v1/crm/exports/dashboard");
    crmRequestRow("export lookups", CRM_CALL(exportLookups()), "GET",
                  "/api/v1/crm/exports/lookups");
    crmRequestRow("run export",
                  CRM_CALL(runExport({{"entity_type", "leads"}, {"period", "month"}})), "POST",
                  "/api/v1/crm/exports", R"({"entity_type":"leads","period":"month"})");
    crmRequestRow("export CSV", CRM_CALL(exportCsv(9)), "GET", "/api/v1/crm/exports/9/csv");
    crmRequestRow("dashboard", CRM_CALL(dashboard()), "GET", "/api/v1/crm/dashboard");
}

// Each row has the call, the data the server answers with, and the expected text or wrongShape.
// Missing or unreadable figures fall back to defaults, while data of the wrong structure makes the
// call fail.
void CrmRepositoryTest::answers_data()
{
    QTest::addColumn<Shown>("call");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("result");

    // The value streamed into a row must have exactly the column's type, so the plain function is
    // turned into a Shown first. The staff and company rows do the same in place.
    const Shown page = shownCompanies;
    QTest::newRow("page read") << page
                               << QByteArray(
                                      R"({"items":[{"id":1}],"total":45,"page":3,"per_page":20})")
                               << u"[{\"id\":1}] total=45 page=3 per=20"_s;
    // The defaults are no rows, a total of 0, page 1 and 20 rows a page.
    QTest::newRow("page without figures")
        << page << QByteArray("{}") << u"[] total=0 page=1 per=20"_s;
    // A null counts as missing, for the list of items as well as for the figures.
    QTest::newRow("page with null figures")
        << page << QByteArray(R"({"items":null,"total":null,"page":null,"per_page":null})")
        << u"[] total=0 page=1 per=20"_s;
    // Figures sent as text are read as numbers.
    QTest::newRow("page figures as text")
        << page << QByteArray(R"({"total":"37","page":"2","per_page":"15"})")
        << u"[] total=37 page=2 per=15"_s;
    QTest::newRow("page figures unreadable")
        << page << QByteArray(R"({"total":"abc","page":"x","per_page":[]})")
        << u"[] total=0 page=1 per=20"_s;
    // A page size must be above 0 to be used; 0 here and "-5" in the next row both become 20. The
    // total and the page number beside it are kept.
    QTest::newRow("page size of 0") << page << QByteArray(R"({"total":45,"page":2,"per_page":0})")
                                    << u"[] total=45 page=2 per=20"_s;
    QTest::newRow("page size below 0")
        << page << QByteArray(R"({"total":45,"page":2,"per_page":"-5"})")
        << u"[] total=45 page=2 per=20"_s;
    // An empty list is refused although an empty object is accepted above, because the page itself
    // has to be an object.
    QTest::newRow("page data no object") << page << QByteArray("[]") << wrongShape;
    QTest::newRow("page items no list") << page << QByteArray(R"({"items":{}})") << wrongShape;
    // One row that is no object fails the whole page; it is not skipped.
    QTest::newRow("page row no object") << page << QByteArray(R"({"items":[1]})") << wrongShape;

    QTest::newRow("staff") << Shown(shownStaff)
                           << QByteArray(R"({"staff":[{"id":7,"name":"Lan"}]})")
                           << u"[{\"id\":7,\"name\":\"Lan\"}]"_s;
    // Unlike the items of a page, the staff list has no default, so leaving it out is an error.
    QTest::newRow("staff missing")
        << Shown(shownStaff) << QByteArray(R"({"roles":[]})") << wrongShape;
    // The data comes back whole, with the company still under its own key.
    QTest::newRow("object") << Shown(shownCompany) << QByteArray(R"({"company":{"id":3}})")
                            << u"{\"company\":{\"id\":3}}"_s;
    QTest::newRow("object answered null")
        << Shown(shownCompany) << QByteArray("null") << wrongShape;
    // A delete may be answered with null, which the company call just above refuses.
    QTest::newRow("delete answered null") << Shown(shownDelete) << QByteArray("null") << u"null"_s;
}

// Runs the row's call against a server that gives the row's data to any request, then compares the
// text or expects the failure.
void CrmRepositoryTest::answers()
{
    QFETCH(Shown, call);
    QFETCH(QByteArray, data);
    QFETCH(QString, result);
    const std::optional<json::value> answer = parseJson(data);
    // Stops on a row whose JSON is mistyped, which would otherwise look like a fault in the
    // repository.
    QVERIFY(answer);
    TestServer server;
    // The reply function holds its own copy of the answer, and it ignores the path, so one setup
    // serves each adapter.
    server.setFallback(
        [answer](const RecordedRequest &) -> std::optional<Reply> { return Reply::ok(*answer); });
    Crm crm(server);
    if (result == wrongShape) {
        try {
            awaitTask(call(crm.repo));
            // Reached only when nothing was thrown. QFAIL records the failure and returns from the
            // test.
            QFAIL("the call succeeded");
        } catch (const ApiException &e) {
            QVERIFY(dynamic_cast<const MalformedAnswer *>(&e));
            // The caller gets the general text for an unreadable answer.
            QCOMPARE(e.message(), unreadableAnswerText());
        }
        return;
    }
    QCOMPARE(awaitTask(call(crm.repo)), result);
}

// In a raw query & would start a new field, = would end a name, + would be read as a blank and #
// would end the query. Each must be escaped, so that the server sees one q with the text
// unchanged.
void CrmRepositoryTest::searchTravelsAsOneValue()
{
    TestServer server;
    server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        return Reply::ok(crmAnyAnswer(r));
    });
    Crm crm(server);
    awaitTask(crm.repo.companies(1, u"A&B=C+D #1"_s));
    // Comparing the whole list also proves that no extra field came out of the search text.
    QCOMPARE(server.last().query,
             (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}, {u"q"_s, u"A&B=C+D #1"_s}}));
}

// No widgets are used here, so a QCoreApplication without a GUI is enough to run the event loop.
QTEST_GUILESS_MAIN(CrmRepositoryTest)
#include "crm_repository_test.moc"
