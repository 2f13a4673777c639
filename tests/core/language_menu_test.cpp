/*
 * Drives the two language controls, a combo box and a menu button, against a test server and
 * checks what they show, request and store. The server's answers come from translations() and
 * reach the controls through the one AppI18n instance, which the switching tests load with its
 * init() before they build a control. That instance and the key-value store outlive a single test,
 * so the fixture's init() empties both and makes server, client and window anew. The choose
 * helpers click an entry as a user does; the tests then read the server's log, the stored locale
 * and the control's own texts.
 */
#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/desktop/language_menu.h"
#include "core/desktop/notices.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString i18nPath = u"/api/v1/i18n"_s;
// The controls' own wording is expected here, not the "Không có bản dịch" that the server sends
// with its 500. It is Vietnamese because the failed switch leaves the language as it was.
const QString failedText = u"Không đổi được ngôn ngữ (không kết nối được máy chủ)."_s;

json::object language(const char *code, const char *name)
{
    return json::object{{"locale", code}, {"name", name}};
}

// Answers every language the server offers; "fr" is offered but its download is refused.
std::optional<Reply> translations(const RecordedRequest &r)
{
    const QString code = r.queryValue(u"locale"_s);
    if (code == u"fr")
        return Reply::fail(u"Không có bản dịch"_s, 500);
    // The locale asked for is echoed, and the one string depends on it: "en" gets "Language",
    // every other code "Ngôn ngữ". A control's accessible name thus tells which table it was drawn
    // from.
    json::object data{
        {"version", "1"},
        {"locale", toJson(code)},
        {"locales", json::array{language("vi", "Tiếng Việt"), language("en", "English"),
                                language("fr", "Français")}},
        {"strings",
         json::object{{"admin.app.common.language", code == u"en" ? "Language" : "Ngôn ngữ"}}}};
    return Reply::ok(data);
}

AppI18n &i18n()
{
    return AppI18n::instance();
}

} // namespace

class LanguageMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void onlyVietnameseBeforeDownload();
    void dropdownSwitches();
    void dropdownCurrentSendsNothing();
    void dropdownWithoutCurrentSelectsNothing();
    void menuSwitches();
    void menuCurrentDownloadsAgain();
    void failedSwitch_data();
    void failedSwitch();

private:
    // The server's list loaded, the control shown in a window.
    template<typename Control>
    Control *show(Control *control);
    void chooseInDropdown(const QString &label);
    void chooseInMenu(const QString &label);
    QComboBox *combo() const;
    LanguageMenu *menuButton() const;
    QMenu *popup() const;
    QStringList checkedItems() const;
    void waitForQuiet();

    // Members go in reverse order, the window before the client and the client before the server,
    // the same order cleanup() keeps. The shared store is only a pointer to this member, so it has
    // to be withdrawn before the fixture dies.
    MemoryKeyValueStore _store;
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<ApiClient> _api;
    std::unique_ptr<QWidget> _window;
};

void LanguageMenuTest::initTestCase()
{
    // From here on a locale saved by a switch lands in _store.values, where the tests can read it.
    KeyValueStore::setShared(&_store);
}

void LanguageMenuTest::cleanupTestCase()
{
    i18n().reset();
    KeyValueStore::setShared(nullptr);
}

void LanguageMenuTest::init()
{
    // Without this a test would start in the language the one before chose, such as "en" after
    // dropdownSwitches().
    i18n().reset();
    // A locale stored by an earlier switch would break failedSwitch(), which expects no
    // "app_locale" at all.
    _store.values.clear();
    _server = std::make_unique<TestServer>();
    _server->setFallback(translations);
    _api = std::make_unique<ApiClient>(_server->baseUrl(), ApiClient::TokenSource{},
                                       ApiClient::RefreshHandler{});
    _window = std::make_unique<QWidget>();
    _window->resize(480, 320);
    // The window owns this layout, and show() relies on it being there.
    new QVBoxLayout(_window.get());
}

void LanguageMenuTest::cleanup()
{
    // The notice goes first, then the window with its controls, then the client they use, and the
    // server last.
    hideSnack();
    _window.reset();
    _api.reset();
    _server.reset();
}

// The window's layout takes the control over, and a second call adds a second control below the
// first. A window that is not exposed only gives a warning, since QVERIFY returns without a value
// and so cannot stand in a function that returns one.
template<typename Control>
Control *LanguageMenuTest::show(Control *control)
{
    _window->layout()->addWidget(control);
    _window->show();
    if (!QTest::qWaitForWindowExposed(_window.get()))
        qWarning("window not exposed");
    return control;
}

// Looked up by object name at each call and null while no dropdown is in the window, so a test has
// to show one first. The two finders below work the same way.
QComboBox *LanguageMenuTest::combo() const
{
    return _window->findChild<QComboBox *>(u"languageCombo"_s);
}

LanguageMenu *LanguageMenuTest::menuButton() const
{
    return _window->findChild<LanguageMenu *>(u"languageMenu"_s);
}

QMenu *LanguageMenuTest::popup() const
{
    return _window->findChild<QMenu *>(u"languageMenuPopup"_s);
}

// Collects every ticked entry, so comparing with a list of one label also proves that no second
// entry is ticked.
QStringList LanguageMenuTest::checkedItems() const
{
    QStringList out;
    for (QAction *a : popup()->actions()) {
        if (a->isChecked())
            out.append(a->text());
    }
    return out;
}

void LanguageMenuTest::chooseInDropdown(const QString &label)
{
    QComboBox *box = combo();
    const int index = box->findText(label);
    // A label that is not listed gives -1. The check leaves only this helper: the test is marked
    // as failed but its next lines still run.
    QVERIFY2(index >= 0, qPrintable(label));
    box->showPopup();
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    // The rectangle is in the viewport's coordinates, so the click below goes to the viewport and
    // not to the view around it.
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!view->isVisible());
}

void LanguageMenuTest::chooseInMenu(const QString &label)
{
    // The click has to come back with the menu still open, as the next steps look for the entry
    // and press it.
    QTest::mouseClick(menuButton(), Qt::LeftButton);
    QMenu *menu = popup();
    QTRY_VERIFY(menu->isVisible());
    // Stays null when no entry has the label, and the check below then stops before the geometry
    // of a null action is asked for.
    QAction *item = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text() == label)
            item = a;
    }
    QVERIFY2(item, qPrintable(label));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTRY_VERIFY(!menu->isVisible());
}

// Waits until the client has read every answer it asked for: by then a request the last action
// started has reached the server.
void LanguageMenuTest::waitForQuiet()
{
    QTRY_VERIFY(noAnswerOut(*_api));
}

void LanguageMenuTest::onlyVietnameseBeforeDownload()
{
    show(new LanguageDropdown);
    show(new LanguageMenu(Qt::white));

    QCOMPARE(combo()->count(), 1);
    QCOMPARE(combo()->itemText(0), u"Tiếng Việt (VI)"_s);
    QCOMPARE(combo()->currentIndex(), 0);
    QCOMPARE(combo()->accessibleName(), u"Ngôn ngữ"_s);

    QCOMPARE(menuButton()->text(), u"VI"_s);
    QCOMPARE(menuButton()->toolTip(), u"Ngôn ngữ"_s);
    QCOMPARE(menuButton()->accessibleName(), u"Ngôn ngữ"_s);
    QCOMPARE(popup()->actions().size(), 1);
    QCOMPARE(checkedItems(), QStringList{u"Tiếng Việt (VI)"_s});
    // Checked last, so it covers building and showing both controls: neither may start a download
    // by itself.
    QVERIFY(_server->requests().isEmpty());
}

void LanguageMenuTest::dropdownSwitches()
{
    awaitTask(i18n().init(_api.get()));
    show(new LanguageDropdown);
    QCOMPARE(combo()->count(), 3);
    QCOMPARE(combo()->itemText(1), u"English (EN)"_s);
    // Drops the request init() made, so that the count of 1 below is the switch alone.
    _server->clearLog();

    chooseInDropdown(u"English (EN)"_s);

    // The click only starts the download. Once the locale has changed, the request has been
    // answered and the rest can be compared.
    QTRY_COMPARE(i18n().locale(), u"en"_s);
    QCOMPARE(_server->requests().size(), 1);
    QCOMPARE(_server->last().queryValue(u"locale"_s), u"en"_s);
    QCOMPARE(_store.values.value(u"app_locale"_s), u"en"_s);
    QCOMPARE(combo()->currentText(), u"English (EN)"_s);
    QCOMPARE(combo()->accessibleName(), u"Language"_s); // drawn again in the new language
    QCOMPARE(currentSnack(), nullptr);
}

// The dropdown ignores a choice of the language already in use, while the menu downloads it again,
// see menuCurrentDownloadsAgain().
void LanguageMenuTest::dropdownCurrentSendsNothing()
{
    awaitTask(i18n().init(_api.get()));
    show(new LanguageDropdown);
    _server->clearLog();

    chooseInDropdown(u"Tiếng Việt (VI)"_s);
    // Gives a request the time to reach the server; without the wait a count of 0 would prove
    // nothing.
    waitForQuiet();

    QCOMPARE(_server->requestsTo("GET", i18nPath).size(), 0);
    QCOMPARE(combo()->currentText(), u"Tiếng Việt (VI)"_s);
}

void LanguageMenuTest::dropdownWithoutCurrentSelectsNothing()
{
    show(new LanguageDropdown);
    // The table changes after the control was shown, to a locale its list of one does not hold.
    // The control has to follow by itself and select nothing, not fall back to its first entry.
    i18n().setTable(u"de"_s, {});
    QCOMPARE(combo()->count(), 1);
    QCOMPARE(combo()->currentIndex(), -1);
}

void LanguageMenuTest::menuSwitches()
{
    awaitTask(i18n().init(_api.get()));
    show(new LanguageMenu(Qt::white));
    QCOMPARE(popup()->actions().size(), 3);
    _server->clearLog();

    QTest::mouseClick(menuButton(), Qt::LeftButton);
    QTRY_VERIFY(popup()->isVisible());
    QCOMPARE(popup()->activeAction()->text(), u"Tiếng Việt (VI)"_s); // the current one preselected
    // Closed again because chooseInMenu() starts by clicking the button to open the menu.
    popup()->hide();
    chooseInMenu(u"English (EN)"_s);

    QTRY_COMPARE(i18n().locale(), u"en"_s);
    QCOMPARE(_server->last().queryValue(u"locale"_s), u"en"_s);
    QCOMPARE(_store.values.value(u"app_locale"_s), u"en"_s);
    QCOMPARE(menuButton()->text(), u"EN"_s);
    QCOMPARE(menuButton()->toolTip(), u"Language"_s);
    QCOMPARE(checkedItems(), QStringList{u"English (EN)"_s});
}

void LanguageMenuTest::menuCurrentDownloadsAgain()
{
    awaitTask(i18n().init(_api.get()));
    show(new LanguageMenu(Qt::white));
    _server->clearLog();

    chooseInMenu(u"Tiếng Việt (VI)"_s);

    QTRY_COMPARE(_server->requestsTo("GET", i18nPath).size(), 1);
    QCOMPARE(_server->last().queryValue(u"locale"_s), u"vi"_s);
    // Loading the list stores no locale, as failedSwitch() shows, so the "vi" found here was
    // written by this choice.
    QTRY_COMPARE(_store.values.value(u"app_locale"_s), u"vi"_s);
    QCOMPARE(checkedItems(), QStringList{u"Tiếng Việt (VI)"_s});
}

void LanguageMenuTest::failedSwitch_data()
{
    QTest::addColumn<bool>("dropdown");
    QTest::newRow("dropdown") << true;
    QTest::newRow("menu") << false;
}

void LanguageMenuTest::failedSwitch()
{
    QFETCH(bool, dropdown);
    awaitTask(i18n().init(_api.get()));
    if (dropdown)
        show(new LanguageDropdown);
    else
        show(new LanguageMenu(Qt::white));
    // A notice is already up when the switch fails, so the failure has to take its place and not
    // wait behind it.
    showSnack(_window.get(), u"Đã lưu."_s);
    _server->clearLog();

    if (dropdown)
        chooseInDropdown(u"Français (FR)"_s);
    else
        chooseInMenu(u"Français (FR)"_s);

    QTRY_COMPARE(noticeText(), failedText);
    QVERIFY(currentSnack()->property("error").toBool());
    QCOMPARE(_server->last().queryValue(u"locale"_s), u"fr"_s);
    // A refused download changes nothing: the locale stays, nothing is stored, and the control
    // goes back from the entry clicked to the language in use.
    QCOMPARE(i18n().locale(), u"vi"_s);
    QVERIFY(!_store.values.contains(u"app_locale"_s));
    if (dropdown) {
        QCOMPARE(combo()->currentText(), u"Tiếng Việt (VI)"_s);
    } else {
        QCOMPARE(menuButton()->text(), u"VI"_s);
        QCOMPARE(checkedItems(), QStringList{u"Tiếng Việt (VI)"_s});
    }
}

QTEST_MAIN(LanguageMenuTest)
#include "language_menu_test.moc"
