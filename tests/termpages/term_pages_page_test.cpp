/*
 * Runs the term pages screen in a real window against a scripted server and checks both what it
 * shows and what it sends. A TermDesk holds server, client, repository and window; a test scripts
 * the answers, calls open(), waits for widgets by object name, then clicks or fills them in. Since
 * the page works asynchronously, steps wait with QTRY macros, and a further GET of the list is the
 * sign that a change was accepted and the list reloaded. Rights are handed to the page through its
 * ModuleContext, so they are varied without any request. Request bodies are compared closely, down
 * to the order of their keys.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/termpages/term_pages_page.h"
#include "modules/termpages/term_pages_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QString kTermPages = u"/api/v1/term-pages"_s;
const QString kTermVisibility = u"/api/v1/term-pages/visibility"_s;
// The default of TermDesk::open(): viewing, managing and deleting together. Tests about missing
// rights pass a shorter list.
const QStringList kTermRights{u"termpages.pages.view"_s, u"termpages.pages.manage"_s,
                              u"termpages.pages.delete"_s};

QCoro::Task<bool> termNoRefresh()
{
    co_return false;
}

// One running page with everything it needs. Answers are scripted on `server` between construction
// and open(), because the page that sends the requests exists only from open() on.
struct TermDesk {
    TermDesk()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return termNoRefresh(); }),
          repo(api)
    {
        window.resize(1200, 800);
    }
    ~TermDesk()
    {
        // A test that fails midway returns at once and can leave a dialog open. Closing the
        // dialogs here, and then delivering the events this posted, lets their work finish while
        // client, repository and server still exist; the members go only after this body.
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }
    void open(QStringList rights = kTermRights)
    {
        // Called once per desk: the window takes one layout. Adding the page to it makes the
        // window its parent, so the window deletes the page and `page` is a plain pointer that
        // owns nothing.
        auto *layout = new QVBoxLayout(&window);
        page = new TermPagesPage(ModuleContext({}, std::move(rights)), u"admin/term-pages"_s, repo);
        layout->addWidget(page);
        window.show();
    }
    // The index counts visible matches only, because `seen` is raised only once isVisible() holds.
    // With one hidden and two visible widgets of the name, index 1 gives the third widget. Returns
    // null when there are too few, which is how tests check that something is absent. A widget in
    // a hidden parent counts as not visible.
    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        int seen = 0;
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible() && seen++ == index)
                return w;
        return nullptr;
    }
    // Counts visible widgets whether enabled or not, so during a reload it can still count buttons
    // of the table being replaced; enabledCount() leaves out the disabled ones.
    template<typename W = QWidget>
    int shownCount(const QString &name) const
    {
        int n = 0;
        for (W *w : window.findChildren<W *>(name))
            n += w->isVisible() ? 1 : 0;
        return n;
    }
    // Shown and pressable: the buttons of a table drawn after its reload answered, not those of
    // the table it replaces, which the reload holds until they go.
    int enabledCount(const QString &name) const
    {
        int n = 0;
        for (QWidget *w : window.findChildren<QWidget *>(name))
            n += w->isVisible() && w->isEnabled() ? 1 : 0;
        return n;
    }
    // The widget is looked up at the moment of the call, before pressButton() starts to wait. It
    // must therefore be on show already, which is why tests wait for it first; a missing one
    // arrives as null and fails the test by name.
    void click(const QString &name, int index = 0) const
    {
        pressButton(shown<QAbstractButton>(name, index), name);
    }

    // The order matters both ways. `api` needs the server's address and `repo` needs `api`, so
    // they are built downwards; destruction runs upwards, so the window and the page in it go
    // before the repository the page was given.
    TestServer server;
    ApiClient api;
    TermPagesRepository repo;
    QWidget window;
    TermPagesPage *page = nullptr;
};

// The rows differ in what they leave out and how flags are written. The first is complete and
// mixes "1", 1 and 1.0; the second has no slug and is inactive; the third has no active flag and
// no sort order. Tests refer to them by position, so a new row belongs at the end, and the
// expected counts of 3 change with it.
json::array termRows()
{
    return {json::object{{"id", 1},
                         {"title", "Chính sách hủy phòng"},
                         {"slug", "chinh-sach-huy-phong"},
                         {"content", "<p>Hủy trước 48 giờ</p>"},
                         {"sort_order", 1},
                         {"is_active", "1"},
                         {"show_in_pms", 1},
                         {"show_in_restaurant", 1.0},
                         {"show_in_tour", 1}},
            json::object{{"id", 2}, {"title", "Điều khoản sử dụng"}, {"is_active", 0}},
            json::object{{"id", 3}, {"title", "Chính sách bảo mật"}, {"slug", "bao-mat"}}};
}

} // namespace

class TermPagesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void visibilityLabels();
    void listAndRights();
    void blankTitleIsRefused();
    void newPageBody();
    void editKeepsWhatIsNotOffered();
    void refusedSaveStaysOpen();
    void toggleAndDelete();
};

void TermPagesPageTest::visibilityLabels()
{
    struct Case {
        json::object page;
        QString label;
    };
    // Labels come in a fixed order, PMS, Tour, restaurant, whatever order the keys have. The
    // values 1, "1", 1.0 and true switch a module on. The values 2, "x" and 1.7 do not, so 1.7 is
    // not cut down to 1, and with nothing on the label is a dash.
    const QList<Case> cases{
        {{}, u"—"_s},
        {{{"show_in_pms", 1}, {"show_in_tour", "1"}, {"show_in_restaurant", 1.0}},
         u"PMS, Tour, Nhà hàng"_s},
        {{{"show_in_restaurant", 1}, {"show_in_pms", true}}, u"PMS, Nhà hàng"_s},
        {{{"show_in_tour", 2}, {"show_in_pms", "x"}, {"show_in_restaurant", 1.7}}, u"—"_s}};
    for (const Case &c : cases)
        QCOMPARE(TermPagesPage::_visibilityLabel(c.page), c.label);
}

void TermPagesPageTest::listAndRights()
{
    {
        // Without any right the list is still asked for, but its rows are not shown: a text takes
        // the table's place. The visibility settings are not asked for at all.
        TermDesk d;
        d.server.on("GET", kTermPages, Reply::ok(termRows()));
        d.open({});
        QTRY_COMPARE(d.server.requestsTo("GET", kTermPages).size(), 1);
        QTRY_VERIFY(d.shown(u"noRightText"_s));
        QVERIFY(!d.shown(u"termPagesTable"_s));
        QVERIFY(d.server.requestsTo("GET", kTermVisibility).isEmpty());
    }
    {
        TermDesk d;
        d.server.on("GET", kTermPages, Reply::ok(termRows()));
        // The view right alone gives the table without the add, edit and delete buttons.
        d.open({u"termpages.pages.view"_s});
        QTRY_VERIFY(d.shown(u"termPagesTable"_s));
        auto *table = d.shown<WebTable>(u"termPagesTable"_s);
        QCOMPARE(table->rowCount(), 3);
        // The address column puts "/" before the slug. The second row has no slug, so "/" stands
        // there alone.
        QCOMPARE(table->cellText(0, 1), u"/chinh-sach-huy-phong"_s);
        QCOMPARE(table->cellText(0, 2), u"PMS, Tour, Nhà hàng"_s);
        QCOMPARE(table->cellText(0, 3), u"Hoạt động"_s);
        QCOMPARE(table->cellText(1, 1), u"/"_s);
        QCOMPARE(table->cellText(1, 3), u"Tạm dừng"_s);
        // This row has no active flag at all, and absent reads the same as 0: paused.
        QCOMPARE(table->cellText(2, 3), u"Tạm dừng"_s);
        QVERIFY(!d.shown(u"addTermPage"_s));
        QCOMPARE(d.shownCount(u"editTermPage"_s), 0);
        QCOMPARE(d.shownCount(u"deleteTermPage"_s), 0);
    }
    {
        TermDesk d;
        // When the list fails, the server's own message appears with a retry button, and the
        // spinner has to be gone by then.
        d.server.on("GET", kTermPages, Reply::fail(u"Lỗi máy chủ"_s, 500));
        d.server.on("GET", kTermVisibility, Reply::ok(json::object{}));
        d.open();
        QTRY_VERIFY(d.shown<QLabel>(u"errorText"_s));
        QCOMPARE(d.shown<QLabel>(u"errorText"_s)->text(), u"Lỗi máy chủ"_s);
        QVERIFY(d.shown(u"retryButton"_s));
        QVERIFY(!d.shown(u"loadingSpinner"_s));
    }
}

void TermPagesPageTest::blankTitleIsRefused()
{
    TermDesk d;
    d.server.on("GET", kTermPages, Reply::ok(json::array{}));
    d.server.on("GET", kTermVisibility, Reply::ok(json::object{{"pms", true}}));
    d.open();
    QTRY_VERIFY(d.shown(u"termPagesTable"_s));
    d.click(u"addTermPage"_s);
    QTRY_VERIFY(d.shown(u"termPageTitle"_s));
    d.shown<QLineEdit>(u"termPageTitle"_s)->setText(u"   "_s);
    d.click(u"dialogSave"_s);
    // Checking that nothing was sent means something only once the client has come to rest;
    // checked right after the click, the count could be zero because the request had not gone out
    // yet.
    QTRY_VERIFY(settledClient(d.api));
    QVERIFY(d.shown<QDialog>(u"termPageDialog"_s));
    QVERIFY(d.server.requestsTo("POST", kTermPages).isEmpty());
    // The blank title is refused without the form's error text, which refusedSaveStaysOpen() sees
    // filled from a server refusal.
    QVERIFY(!d.shown(u"termPageFormError"_s));
    QTRY_VERIFY(d.shown<QAbstractButton>(u"dialogSave"_s));
    // Looked up afresh on each attempt and tested for null first, since the button may be absent
    // for a moment. It must end up enabled so that a corrected title can be saved.
    QTRY_VERIFY(d.shown<QAbstractButton>(u"dialogSave"_s) &&
                d.shown<QAbstractButton>(u"dialogSave"_s)->isEnabled());
}

void TermPagesPageTest::newPageBody()
{
    TermDesk d;
    d.server.on("GET", kTermPages, Reply::ok(json::array{}));
    // A module is offered only if its setting is true: "tour" is false and "restaurant" is absent,
    // and both checkboxes stay away. The body still carries their flags, as 0.
    d.server.on("GET", kTermVisibility, Reply::ok(json::object{{"pms", true}, {"tour", false}}));
    d.server.on("POST", kTermPages, Reply::ok(json::object{{"id", 9}}));
    d.open();
    QTRY_VERIFY(d.shown(u"termPagesTable"_s));
    d.click(u"addTermPage"_s);
    QTRY_VERIFY(d.shown(u"termPageTitle"_s));
    QVERIFY(d.shown<QCheckBox>(u"termPageActive"_s)->isChecked());
    QVERIFY(d.shown(u"termPageModule_pms"_s));
    QVERIFY(!d.shown(u"termPageModule_tour"_s));
    QVERIFY(!d.shown(u"termPageModule_restaurant"_s));
    // Title and meta title are sent trimmed, while the content keeps its leading blanks and its
    // final line break.
    d.shown<QLineEdit>(u"termPageTitle"_s)->setText(u"  Chính sách bảo mật "_s);
    d.shown<QPlainTextEdit>(u"termPageContent"_s)->setPlainText(u"  <p>Nội dung</p>\n"_s);
    d.shown<QLineEdit>(u"termPageMetaTitle"_s)->setText(u" Bảo mật "_s);
    // Not a whole number, so the body carries sort_order 0; it is neither rounded nor refused.
    d.shown<QLineEdit>(u"termPageSortOrder"_s)->setText(u"2.5"_s);
    d.shown<QCheckBox>(u"termPageModule_pms"_s)->setChecked(true);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.server.requestsTo("POST", kTermPages).size(), 1);
    // The second GET is the reload after the save; the first came from opening the page.
    QTRY_COMPARE(d.server.requestsTo("GET", kTermPages).size(), 2);
    // The text as sent, its keys in their fixed order.
    QCOMPARE(d.server.requestsTo("POST", kTermPages)[0].bodyText(),
             uR"({"title":"Chính sách bảo mật","content":"  <p>Nội dung</p>\u000a",)"
             uR"("meta_title":"Bảo mật","meta_description":"","sort_order":0,"is_active":1,)"
             uR"("show_in_pms":1,"show_in_tour":0,"show_in_restaurant":0})"_s);
}

void TermPagesPageTest::editKeepsWhatIsNotOffered()
{
    TermDesk d;
    d.server.on("GET", kTermPages, Reply::ok(termRows()));
    // Only PMS is offered, so the form has no checkbox for the other two modules. Their stored
    // flags must survive the save instead of falling to 0 as on a new page.
    d.server.on("GET", kTermVisibility, Reply::ok(json::object{{"pms", true}}));
    d.server.on("PUT", u"/api/v1/term-pages/1"_s, Reply::ok());
    d.server.on("PUT", u"/api/v1/term-pages/3"_s, Reply::ok());
    d.open();
    QTRY_COMPARE(d.shownCount(u"editTermPage"_s), 3);
    d.click(u"editTermPage"_s, 0);
    QTRY_VERIFY(d.shown(u"termPageTitle"_s));
    QCOMPARE(d.shown<QLineEdit>(u"termPageTitle"_s)->text(), u"Chính sách hủy phòng"_s);
    QCOMPARE(d.shown<QLineEdit>(u"termPageSortOrder"_s)->text(), u"1"_s);
    QVERIFY(d.shown<QCheckBox>(u"termPageModule_pms"_s)->isChecked());
    d.shown<QCheckBox>(u"termPageModule_pms"_s)->setChecked(false);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.server.requestsTo("PUT", u"/api/v1/term-pages/1"_s).size(), 1);
    const json::object first =
        d.server.requestsTo("PUT", u"/api/v1/term-pages/1"_s)[0].json->as_object();
    QCOMPARE(first.at("show_in_pms"), json::value(0));
    QCOMPARE(first.at("show_in_tour"), json::value(1));
    // Stored as 1.0 but sent as the integer 1: Boost.JSON does not treat a floating-point 1.0 and
    // an integer 1 as equal, so this also checks the type. In the same way the stored text "1" of
    // is_active becomes a number.
    QCOMPARE(first.at("show_in_restaurant"), json::value(1));
    QCOMPARE(first.at("is_active"), json::value(1));
    QCOMPARE(first.at("content"), json::value("<p>Hủy trước 48 giờ</p>"));
    // An update sends the keys of a create, in the same order.
    QStringList keys;
    // Boost.JSON keeps members in the order they were read, so this walk gives the order in the
    // body. Comparing whole objects would not show it.
    for (const auto &member : first)
        keys << QString::fromUtf8(member.key().data(), qsizetype(member.key().size()));
    QCOMPARE(keys, (QStringList{u"title"_s, u"content"_s, u"meta_title"_s, u"meta_description"_s,
                                u"sort_order"_s, u"is_active"_s, u"show_in_pms"_s,
                                u"show_in_tour"_s, u"show_in_restaurant"_s}));

    // A page whose active flag is absent is paused in the list and stays paused.
    QTRY_COMPARE(d.server.requestsTo("GET", kTermPages).size(), 2);
    // The save reloads the list and its rows are drawn again; the next click needs those buttons
    // on show.
    QTRY_COMPARE(d.shownCount(u"editTermPage"_s), 3);
    d.click(u"editTermPage"_s, 2);
    QTRY_VERIFY(d.shown(u"termPageActive"_s));
    QVERIFY(!d.shown<QCheckBox>(u"termPageActive"_s)->isChecked());
    // The third row has no sort order, and the form shows 0 for it.
    QCOMPARE(d.shown<QLineEdit>(u"termPageSortOrder"_s)->text(), u"0"_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.server.requestsTo("PUT", u"/api/v1/term-pages/3"_s).size(), 1);
    QCOMPARE(
        d.server.requestsTo("PUT", u"/api/v1/term-pages/3"_s)[0].json->as_object().at("is_active"),
        json::value(0));
}

void TermPagesPageTest::refusedSaveStaysOpen()
{
    TermDesk d;
    d.server.on("GET", kTermPages, Reply::ok(json::array{}));
    // Failing to get the visibility settings does not stop the page: the table appears and a page
    // can still be added, only without the module checkboxes.
    d.server.on("GET", kTermVisibility, Reply::fail(u"Không có quyền"_s, 403));
    d.server.on("POST", kTermPages, Reply::fail(u"Tiêu đề đã tồn tại"_s));
    d.open();
    QTRY_VERIFY(d.shown(u"termPagesTable"_s));
    d.click(u"addTermPage"_s);
    QTRY_VERIFY(d.shown(u"termPageTitle"_s));
    QVERIFY(!d.shown(u"termPageModule_pms"_s));
    d.shown<QLineEdit>(u"termPageTitle"_s)->setText(u"Điều khoản"_s);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(d.shown<QLabel>(u"termPageFormError"_s));
    // The server's reason stands inside the dialog, which stays open with the typed title, so that
    // the user can change it and save again.
    QCOMPARE(d.shown<QLabel>(u"termPageFormError"_s)->text(), u"Tiêu đề đã tồn tại"_s);
    QVERIFY(d.shown<QDialog>(u"termPageDialog"_s));
    QCOMPARE(d.shown<QLineEdit>(u"termPageTitle"_s)->text(), u"Điều khoản"_s);
    QTRY_VERIFY(d.shown<QAbstractButton>(u"dialogSave"_s));
    QTRY_VERIFY(d.shown<QAbstractButton>(u"dialogSave"_s) &&
                d.shown<QAbstractButton>(u"dialogSave"_s)->isEnabled());
}

void TermPagesPageTest::toggleAndDelete()
{
    TermDesk d;
    d.server.on("GET", kTermPages, Reply::ok(termRows()));
    d.server.on("GET", kTermVisibility, Reply::ok(json::object{}));
    // Answers scripted for one path are given in turn, so the first toggle is refused and the
    // second accepted. The list has a single answer, which serves each reload again.
    d.server.on("POST", u"/api/v1/term-pages/2/toggle"_s, Reply::fail(u"Không bật được"_s));
    d.server.on("POST", u"/api/v1/term-pages/2/toggle"_s, Reply::ok());
    d.server.on("DELETE", u"/api/v1/term-pages/1"_s, Reply::ok());
    d.open();
    QTRY_COMPARE(d.shownCount(u"toggleTermPage"_s), 3);
    d.click(u"toggleTermPage"_s, 1);
    QTRY_COMPARE(noticeText(), u"Không bật được"_s);
    // A refused toggle changed nothing, so the list is not loaded again.
    QCOMPARE(d.server.requestsTo("GET", kTermPages).size(), 1);
    d.click(u"toggleTermPage"_s, 1);
    QTRY_COMPARE(d.server.requestsTo("GET", kTermPages).size(), 2);
    // Index 1 is the second, accepted toggle. Its body is an empty object, which is not the same
    // as no body.
    QCOMPARE(d.server.requestsTo("POST", u"/api/v1/term-pages/2/toggle"_s)[1].json,
             std::optional<json::value>(json::object{}));

    // The toggle is held until the list it changed has loaded again and been drawn.
    QTRY_COMPARE(d.enabledCount(u"toggleTermPage"_s), 3);
    QTRY_COMPARE(d.enabledCount(u"deleteTermPage"_s), 3);
    d.click(u"deleteTermPage"_s, 0);
    QTRY_VERIFY(d.shown<QDialog>(u"confirmDialog"_s));
    // The question names the page by its title, so the user can see which row is about to go.
    QCOMPARE(d.shown<QDialog>(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Chính sách hủy phòng"_s);
    d.click(u"confirmNo"_s);
    QTRY_VERIFY(!d.shown<QDialog>(u"confirmDialog"_s));
    // Answering no closes the question and sends nothing; the same row is then deleted for real
    // below.
    QVERIFY(d.server.requestsTo("DELETE", u"/api/v1/term-pages/1"_s).isEmpty());
    d.click(u"deleteTermPage"_s, 0);
    QTRY_VERIFY(d.shown<QDialog>(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    // Three loads: the opening one, the one after the accepted toggle and the one after the
    // deletion. Neither the refused toggle nor the declined question added any.
    QTRY_COMPARE(d.server.requestsTo("GET", kTermPages).size(), 3);
    QCOMPARE(d.server.requestsTo("DELETE", u"/api/v1/term-pages/1"_s).size(), 1);
}

// The page needs a full QApplication, which QTEST_MAIN sets up when Qt Widgets is in use.
QTEST_MAIN(TermPagesPageTest)
#include "term_pages_page_test.moc"
