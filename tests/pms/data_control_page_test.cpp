/*
 * Drives a DataControlPage as a user would, by clicking its widgets, and checks what it sends to a
 * scripted local server, what it writes into Downloads and which notice it shows. Each test builds
 * a Fixture, scripts the replies it needs, opens the page and waits until the page has loaded
 * before touching any button, since loading runs through the event loop. A helper set then finds
 * widgets by object name, reads the recorded requests and lists the saved files. The notice and
 * the desktop URL handler are shared by the whole process, so both are reset between tests.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "modules/pms/data/data_control_page.h"
#include "modules/pms/data/pms_csv_import_dialog.h"
#include "modules/pms/pms_repository.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kData = u"/api/v1/pms/data"_s;
const QString kApiSettings = u"/api/v1/pms/data/api-settings"_s;
const QString kGuests = u"/api/v1/pms/data/checkin-guests-today"_s;
// Handed to the page as its current day, so results don't depend on the clock. Expected texts
// spell this date out, such as the notice ending in 2026-12-15 and the calendar's first selection;
// change them together.
const QDate kToday(2026, 12, 15);

QString exportPath(const QString &type)
{
    return u"/api/v1/pms/data/export/"_s + type;
}
QString templatePath(const QString &type)
{
    return u"/api/v1/pms/data/template/"_s + type;
}

// Builds the answer to the page's data request: three kinds and two hotels with ids 1 and 2. With
// std::nullopt the api_settings key is left out altogether, which makes the page start with empty
// origin fields; the default fills them with two different addresses so that a mix-up of the two
// fields shows.
json::object dataReply(std::optional<json::object> settings = json::object{
                           {"allowed_origin", "https://a.vn"},
                           {"embed_allowed_origins", "https://b.vn"}})
{
    json::object data{
        {"types", json::array{json::object{{"key", "bookings"}, {"label", "Đặt phòng"}},
                              json::object{{"key", "rates"}, {"label", "Giá phòng"}},
                              json::object{{"key", "rooms"}, {"label", "Phòng"}}}},
        {"hotels", json::array{json::object{{"id", 1}, {"name", "Sông Hàn"}},
                               json::object{{"id", 2}, {"name", "Biển Xanh"}}}}};
    if (settings)
        data["api_settings"] = *settings;
    return data;
}

// Builds an export or template answer. An absent count leaves the key out, which the page treats
// differently from a count of 0: without the key the file is saved and the notice names no row
// number, with 0 no file is written at all.
json::object fileReply(const char *name, const char *csv, std::optional<qint64> count)
{
    json::object reply{{"filename", name}, {"csv", csv}};
    if (count)
        reply["count"] = *count;
    return reply;
}

// Wraps a ready answer as a coroutine, because the page expects its file picker to be
// asynchronous. The parameter is taken by value so that it lives in the coroutine frame and not in
// the caller's scope.
QCoro::Task<std::optional<PickedFile>> answerPick(std::optional<PickedFile> file)
{
    co_return file;
}

// Holds both permissions the page looks at, so a Fixture built with the defaults shows the import,
// guests and save buttons as well. The first one governs importing and editing the API settings,
// the second the check-in guests export.
const QStringList kManager{u"pms.settings.manage"_s, u"pms.bookings.view"_s};

// Downloads lives in a temporary home for the whole test.
struct Fixture {
    // The initialiser list relies on the order of the members: server must exist before api asks
    // for its address, and api before repo. The old USERPROFILE is also read here, before the body
    // replaces it.
    explicit Fixture(QStringList permissions = kManager, QDate today = kToday)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), today(today), permissions(std::move(permissions)),
          oldProfile(qgetenv("USERPROFILE"))
    {
        // Id 3 is neither a hotel in the filter (1 and 2) nor the 0 sent for all hotels. A request
        // with hotel_id 3 therefore proves that the id came from the repository and not from the
        // filter: templates and the API settings do this, exports don't.
        repo.setHotelId(3);
        qputenv("USERPROFILE", home.path().toUtf8());
        hideSnack();
    }
    ~Fixture()
    {
        // The page goes first, while the server, the repository and the temporary home it works
        // with still exist and the redirected profile is still in place.
        page.reset();
        qputenv("USERPROFILE", oldProfile);
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Without data the test scripted the data requests itself.
    DataControlPage *open(std::optional<json::object> data = dataReply())
    {
        if (data)
            server.on("GET", kData, Reply::ok(std::move(*data)));
        page.reset(new DataControlPage(
            ModuleContext({}, permissions), u"admin/pms/data"_s, repo, {},
            [this](QStringList) {
                std::optional<PickedFile> next;
                if (!picks.isEmpty())
                    next = picks.takeFirst();
                return answerPick(std::move(next));
            },
            [d = today] { return d; }));
        page->resize(1200, 900);
        page->show();
        return page.get();
    }
    // True once the page has left its loading state in either way, with cards or with an error
    // message. A test that needs the cards still has to check for them.
    bool loaded() const { return find(u"apiCard"_s) || find(u"errorText"_s); }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return page->findChild<T *>(name);
    }
    WebButton *button(const QString &name) const { return find<WebButton>(name); }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    void choose(const QString &boxName, const QString &label)
    {
        chooseText(find<QComboBox>(boxName), boxName, label);
    }
    QString downloads() const { return QDir(home.path()).filePath(u"Downloads"_s); }
    QStringList savedFiles() const
    {
        // Hidden and system files are listed too, because a name such as ".._.._.bashrc" starts
        // with a dot and would otherwise be skipped on Unix. A Downloads folder that doesn't exist
        // gives an empty list, so this also works when nothing was saved.
        return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // The actions that take the running marker.
    QList<WebButton *> actionButtons() const
    {
        QList<WebButton *> out;
        for (WebButton *b : page->findChildren<WebButton *>()) {
            const QString n = b->objectName();
            // Matching is by object name, so date buttons and presets stay out: they keep working
            // during an operation. A new action button with another name must be added here, or
            // the tests on disabling and releasing won't look at it.
            if (n.startsWith(u"exportButton_") || n.startsWith(u"templateButton_") ||
                n.startsWith(u"importButton_") || n == u"guestsButton" || n == u"saveApiButton")
                out << b;
        }
        return out;
    }

    // Members are destroyed from the bottom up, so the temporary home at the top is removed last,
    // after everything that may still use it. Keep server, api and repo in this order, since each
    // is needed to construct the next.
    QTemporaryDir home;
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    QDate today;
    QStringList permissions;
    QByteArray oldProfile;
    QList<std::optional<PickedFile>> picks;
    std::unique_ptr<DataControlPage> page;
};

// Records the URLs that would otherwise go to the desktop. QDesktopServices calls the handler by
// method name, so open has to remain a slot that takes a QUrl.
class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class DataControlPageTest : public QObject {
    Q_OBJECT
private:
    Opened _opened;

private Q_SLOTS:
    // File URLs now end in _opened, so clicking the folder action doesn't start a file manager on
    // the test machine. The handler must be unset again at the end because _opened is destroyed
    // together with this object.
    void initTestCase() { QDesktopServices::setUrlHandler(u"file"_s, &_opened, "open"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"file"_s); }
    // Runs before every test function and again before every data row, so a notice or URL left by
    // one row can't satisfy the checks of the next.
    void init()
    {
        _opened.urls.clear();
        hideSnack();
    }

    void cardsFollowKindsAndPermissions_data();
    void cardsFollowKindsAndPermissions();
    void loadFailureShowsOnlyTheMessage();
    void presetRange_data();
    void presetRange();
    void presetSetsTheRangeTheExportSends_data();
    void presetSetsTheRangeTheExportSends();
    void pickerSetsOneEnd();
    void exportSavesIntoDownloadsAndOffersTheFolder();
    void savedNamesStayInDownloads_data();
    void savedNamesStayInDownloads();
    void exportWithoutRowsWritesNoFile_data();
    void exportWithoutRowsWritesNoFile();
    void exportWithoutCountIsSaved_data();
    void exportWithoutCountIsSaved();
    void guestsExportUsesTheHotelFilter();
    void failuresAreShownAndReleaseTheButtons_data();
    void failuresAreShownAndReleaseTheButtons();
    void runningOperationDisablesEveryOtherAction_data();
    void runningOperationDisablesEveryOtherAction();
    void apiSettingsSaveTrimsAndReloads();
    void apiSettingsSaveFailure();
    void importFromACardOffersOnlyItsKind();
};

void DataControlPageTest::cardsFollowKindsAndPermissions_data()
{
    QTest::addColumn<QStringList>("permissions");
    // canImport stands for the whole settings permission: besides the import buttons it decides
    // whether the save button exists and whether the origin fields can be edited.
    QTest::addColumn<bool>("canImport");
    QTest::addColumn<bool>("canExportGuests");
    QTest::newRow("settings and bookings") << kManager << true << true;
    QTest::newRow("bookings only") << QStringList{u"pms.bookings.view"_s} << false << true;
    QTest::newRow("settings only") << QStringList{u"pms.settings.manage"_s} << true << false;
    QTest::newRow("neither") << QStringList() << false << false;
}

void DataControlPageTest::cardsFollowKindsAndPermissions()
{
    QFETCH(QStringList, permissions);
    QFETCH(bool, canImport);
    QFETCH(bool, canExportGuests);
    Fixture f(permissions);
    f.open();
    QTRY_VERIFY(f.loaded());
    QCOMPARE(f.page->key(), u"admin/pms/data"_s);
    const QStringList kinds{u"bookings"_s, u"rates"_s, u"rooms"_s};
    for (const QString &kind : kinds) {
        QVERIFY(f.find(u"typeCard_"_s + kind));
        QVERIFY(f.button(u"exportButton_"_s + kind));
        QVERIFY(f.button(u"templateButton_"_s + kind));
        QCOMPARE(f.button(u"importButton_"_s + kind) != nullptr, canImport);
        // Rooms have no date range, so their card must lack the date button and the presets,
        // whatever the permissions are.
        const bool dated = kind != u"rooms";
        QCOMPARE(f.button(u"fromButton_"_s + kind) != nullptr, dated);
        QCOMPARE(f.find(u"preset_last_month_"_s + kind) != nullptr, dated);
    }
    QCOMPARE(f.button(u"guestsButton"_s) != nullptr, canExportGuests);
    QCOMPARE(f.button(u"saveApiButton"_s) != nullptr, canImport);
    QCOMPARE(f.find<QLineEdit>(u"allowedOriginField"_s)->isReadOnly(), !canImport);
    QCOMPARE(f.find<QLineEdit>(u"embedOriginsField"_s)->isReadOnly(), !canImport);
    QCOMPARE(f.find<QLineEdit>(u"allowedOriginField"_s)->text(), u"https://a.vn"_s);
    QCOMPARE(f.find<QLineEdit>(u"embedOriginsField"_s)->text(), u"https://b.vn"_s);

    auto *hotels = f.find<QComboBox>(u"hotelFilter"_s);
    // The two hotels from the reply plus a leading entry for all hotels, which is the one selected
    // at first.
    QCOMPARE(hotels->count(), 3);
    QCOMPARE(hotels->itemText(0), u"Tất cả khách sạn của tôi"_s);
    QCOMPARE(hotels->itemText(2), u"Biển Xanh"_s);
    QCOMPARE(hotels->currentIndex(), 0);
}

void DataControlPageTest::loadFailureShowsOnlyTheMessage()
{
    Fixture f;
    // The two replies for this path are used in order: the first load is refused, and the read
    // started by the retry button succeeds.
    f.server.on("GET", kData, Reply::fail(u"Không có quyền truy cập"_s, 403));
    f.server.on("GET", kData, Reply::ok(json::object{{"types", json::array{}}}));
    f.page.reset(new DataControlPage(ModuleContext({}, kManager), u"admin/pms/data"_s, f.repo));
    f.page->show();
    // Checked without waiting: the event loop hasn't run since the page was made, so no answer can
    // have been handled and the spinner must still be there.
    QVERIFY(f.find(u"loadingSpinner"_s));
    QTRY_VERIFY(f.find<QLabel>(u"errorText"_s));
    QCOMPARE(f.find<QLabel>(u"errorText"_s)->text(), u"Không có quyền truy cập"_s);
    QVERIFY(!f.find(u"hotelFilter"_s));
    QVERIFY(!f.find(u"apiCard"_s));
    QVERIFY(f.actionButtons().isEmpty());
    // "Thử lại" reads the page again.
    f.click(u"retryButton"_s);
    QTRY_VERIFY(f.find(u"apiCard"_s));
    QTRY_VERIFY(!f.find<QLabel>(u"errorText"_s));
}

void DataControlPageTest::presetRange_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // The previous month may lie in the previous year: 15 January 2026 gives 1 to 31 December
    // 2025, so the year has to step back with the month.
    QTest::newRow("last month in January")
        << u"last_month"_s << QDate(2026, 1, 15) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    QTest::newRow("this month in January")
        << u"this_month"_s << QDate(2026, 1, 15) << QDate(2026, 1, 1) << QDate(2026, 1, 31);
    QTest::newRow("last year") << u"last_year"_s << QDate(2026, 1, 15) << QDate(2025, 1, 1)
                               << QDate(2025, 12, 31);
    QTest::newRow("this year") << u"this_year"_s << QDate(2026, 1, 15) << QDate(2026, 1, 1)
                               << QDate(2026, 12, 31);
    QTest::newRow("last month ends on a leap day")
        << u"last_month"_s << QDate(2024, 3, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    // February has no day 31, so the range can't be made by keeping the day number. From 31 March
    // 2025 the result is 1 to 28 February 2025.
    QTest::newRow("last month of a 31st")
        << u"last_month"_s << QDate(2025, 3, 31) << QDate(2025, 2, 1) << QDate(2025, 2, 28);
    QTest::newRow("this month of 30 days")
        << u"this_month"_s << QDate(2026, 4, 30) << QDate(2026, 4, 1) << QDate(2026, 4, 30);
    // An invalid date in the from column means that no range is expected; presetRange() below
    // turns it into a check for an empty optional.
    QTest::newRow("clear") << u"clear"_s << kToday << QDate() << QDate();
}

void DataControlPageTest::presetRange()
{
    QFETCH(QString, preset);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const auto range = DataControlPage::presetRange(preset, today);
    QCOMPARE(range.has_value(), from.isValid());
    if (range) {
        QCOMPARE(range->first, from);
        QCOMPARE(range->second, to);
    }
}

void DataControlPageTest::presetSetsTheRangeTheExportSends_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("last month on 15 January")
        << QDate(2026, 1, 15) << u"last_month"_s << u"2025-12-01"_s << u"2025-12-31"_s;
    QTest::newRow("last month on 10 March of a leap year")
        << QDate(2024, 3, 10) << u"last_month"_s << u"2024-02-01"_s << u"2024-02-29"_s;
    QTest::newRow("last year") << QDate(2026, 1, 15) << u"last_year"_s << u"2025-01-01"_s
                               << u"2025-12-31"_s;
}

// Follows a preset from the click through the button labels into the export query, then clears it
// and exports again. One scripted reply serves both exports.
void DataControlPageTest::presetSetsTheRangeTheExportSends()
{
    QFETCH(QDate, today);
    QFETCH(QString, preset);
    QFETCH(QString, from);
    QFETCH(QString, to);
    Fixture f(kManager, today);
    f.server.on("GET", exportPath(u"bookings"_s), Reply::ok(fileReply("b.csv", "x\n1\n", 1)));
    f.open();
    QTRY_VERIFY(f.loaded());
    QCOMPARE(f.button(u"fromButton_bookings"_s)->label(), u"Từ ngày"_s);
    QCOMPARE(f.button(u"toButton_bookings"_s)->label(), u"Đến ngày"_s);
    f.click(u"preset_"_s + preset + u"_bookings"_s);
    QCOMPARE(f.button(u"fromButton_bookings"_s)->label(), u"Từ "_s + from);
    QCOMPARE(f.button(u"toButton_bookings"_s)->label(), u"Đến "_s + to);
    // Each kind keeps its own range.
    QCOMPARE(f.button(u"fromButton_rates"_s)->label(), u"Từ ngày"_s);

    f.choose(u"hotelFilter"_s, u"Biển Xanh"_s);
    f.click(u"exportButton_bookings"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", exportPath(u"bookings"_s)).size(), 1);
    RecordedRequest r = f.server.requestsTo("GET", exportPath(u"bookings"_s)).last();
    // Compares the full list of pairs, so an extra parameter or another order fails as well. With
    // today at 15 January 2026 and last_month it is hotel_id=2, date_from=2025-12-01,
    // date_to=2025-12-31.
    QCOMPARE(r.query, (QList<QPair<QString, QString>>{
                          {u"hotel_id"_s, u"2"_s}, {u"date_from"_s, from}, {u"date_to"_s, to}}));

    // The button is disabled while the first export runs, and a click made before it is released
    // would start no second request.
    QTRY_VERIFY(f.button(u"exportButton_bookings"_s)->isEnabled());
    f.click(u"preset_clear_bookings"_s);
    QCOMPARE(f.button(u"fromButton_bookings"_s)->label(), u"Từ ngày"_s);
    f.choose(u"hotelFilter"_s, u"Tất cả khách sạn của tôi"_s);
    f.click(u"exportButton_bookings"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", exportPath(u"bookings"_s)).size(), 2);
    r = f.server.requestsTo("GET", exportPath(u"bookings"_s)).last();
    // After clearing, the date parameters are left out and not sent empty, while "all hotels" is
    // sent explicitly as 0.
    QCOMPARE(r.query, (QList<QPair<QString, QString>>{{u"hotel_id"_s, u"0"_s}}));
}

void DataControlPageTest::pickerSetsOneEnd()
{
    Fixture f;
    f.open();
    QTRY_VERIFY(f.loaded());
    f.click(u"toButton_rates"_s);
    QDialog *picker = nullptr;
    // The dialog appears through the event loop, so the lookup is repeated and stored on each try
    // until it is found and visible.
    QTRY_VERIFY((picker = f.page->findChild<QDialog *>(u"datePicker"_s)) && picker->isVisible());
    auto *calendar = picker->findChild<QCalendarWidget *>();
    // With no date stored for this end, the calendar starts on the page's current day.
    QCOMPARE(calendar->selectedDate(), kToday);
    QCOMPARE(calendar->minimumDate(), QDate(2015, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate(2027, 2, 3));
    picker->accept();
    QTRY_COMPARE(f.button(u"toButton_rates"_s)->label(), u"Đến 2027-02-03"_s);
    // Choosing one end leaves the other unset; a range open on one side is a valid state.
    QCOMPARE(f.button(u"fromButton_rates"_s)->label(), u"Từ ngày"_s);

    // Opened again on the stored date; cancelling changes nothing.
    QTRY_VERIFY(!f.page->findChild<QDialog *>(u"datePicker"_s));
    f.click(u"toButton_rates"_s);
    QTRY_VERIFY((picker = f.page->findChild<QDialog *>(u"datePicker"_s)) && picker->isVisible());
    calendar = picker->findChild<QCalendarWidget *>();
    QCOMPARE(calendar->selectedDate(), QDate(2027, 2, 3));
    calendar->setSelectedDate(QDate(2027, 5, 5));
    picker->reject();
    QTRY_VERIFY(!f.page->findChild<QDialog *>(u"datePicker"_s));
    QCOMPARE(f.button(u"toButton_rates"_s)->label(), u"Đến 2027-02-03"_s);
}

void DataControlPageTest::exportSavesIntoDownloadsAndOffersTheFolder()
{
    Fixture f;
    const char *csv = "Mã,Khách\n1,Trần Thị Lan\n";
    // The count of 12 deliberately differs from the single data row in the CSV: the number in the
    // notice must come from the reply and not from counting lines.
    f.server.on("GET", exportPath(u"rooms"_s), Reply::ok(fileReply("phong.csv", csv, 12)));
    f.server.on("GET", templatePath(u"rooms"_s), Reply::ok(fileReply("mau.csv", "so_phong\n", {})));
    f.open();
    QTRY_VERIFY(f.loaded());

    f.click(u"exportButton_rooms"_s);
    const QString first = QDir::toNativeSeparators(QDir(f.downloads()).filePath(u"phong.csv"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu 12 dòng vào "_s + first);
    QVERIFY(!noticeIsError());
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so this compares bytes: the CSV must be written
    // exactly as received, with no byte order mark or changed line ends.
    QCOMPARE(saved.readAll(), QByteArray(csv));
    // A room export carries no dates, and with the untouched filter the hotel is 0. Since last()
    // is the newest request of any kind, this also means nothing was sent after the export.
    QCOMPARE(f.server.last().query, (QList<QPair<QString, QString>>{{u"hotel_id"_s, u"0"_s}}));

    auto *open = currentSnack()->findChild<QAbstractButton *>(u"snackAction"_s);
    QVERIFY(open);
    QCOMPARE(open->text(), u"Mở thư mục"_s);
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(_opened.urls, QList<QUrl>{QUrl::fromLocalFile(f.downloads())});

    // The same name again never overwrites: the notice names the new file.
    QTRY_VERIFY(f.button(u"exportButton_rooms"_s)->isEnabled());
    f.click(u"exportButton_rooms"_s);
    const QString second =
        QDir::toNativeSeparators(QDir(f.downloads()).filePath(u"phong (1).csv"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu 12 dòng vào "_s + second);
    QVERIFY(QFileInfo::exists(second));

    // A template carries no count: no row number in the notice.
    QTRY_VERIFY(f.button(u"templateButton_rooms"_s)->isEnabled());
    f.click(u"templateButton_rooms"_s);
    const QString tmpl = QDir::toNativeSeparators(QDir(f.downloads()).filePath(u"mau.csv"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu vào "_s + tmpl);
    QCOMPARE(f.server.requestsTo("GET", templatePath(u"rooms"_s)).last().query,
             (QList<QPair<QString, QString>>{{u"hotel_id"_s, u"3"_s}}));
}

void DataControlPageTest::savedNamesStayInDownloads_data()
{
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("savedName");
    QTest::newRow("plain") << u"rates_2026.csv"_s << u"rates_2026.csv"_s;
    // Each slash becomes one underscore and the dots stay, so "../../.bashrc" turns into the
    // single file name ".._.._.bashrc" and no longer names a parent folder.
    QTest::newRow("climbs out of the folder") << u"../../.bashrc"_s << u".._.._.bashrc"_s;
    QTest::newRow("absolute path") << u"/etc/cron.d/job"_s << u"_etc_cron.d_job"_s;
    // Two dots contain no character to replace but still mean the parent folder, so the page falls
    // back to a fixed name, as it does for an empty one.
    QTest::newRow("dot dot") << u".."_s << u"download"_s;
    QTest::newRow("empty") << QString() << u"download"_s;
    QTest::newRow("Vietnamese and blanks kept") << u"báo cáo.csv"_s << u"báo cáo.csv"_s;
    // Colon, slash and question mark are each replaced by one underscore, while the blank after
    // the colon stays: "báo cáo: 1/2?.csv" becomes "báo cáo_ 1_2_.csv".
    QTest::newRow("refused characters") << u"báo cáo: 1/2?.csv"_s << u"báo cáo_ 1_2_.csv"_s;
}

void DataControlPageTest::savedNamesStayInDownloads()
{
    QFETCH(QString, serverName);
    QFETCH(QString, savedName);
    Fixture f;
    const QByteArray name = serverName.toUtf8();
    f.server.on("GET", templatePath(u"rates"_s), Reply::ok(fileReply(name.constData(), "a\n", {})));
    f.open();
    QTRY_VERIFY(f.loaded());
    f.click(u"templateButton_rates"_s);
    QTRY_VERIFY(noticeText().startsWith(u"Đã lưu"_s));
    // Comparing the whole listing checks the cleaned name and also that no second file was left
    // beside it.
    QCOMPARE(f.savedFiles(), QStringList{savedName});
    QCOMPARE(noticeText(),
             u"Đã lưu vào "_s + QDir::toNativeSeparators(QDir(f.downloads()).filePath(savedName)));
}

void DataControlPageTest::exportWithoutRowsWritesNoFile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<qint64>>("count");
    QTest::addColumn<QString>("notice");
    QTest::newRow("export, count 0") << u"exportButton_bookings"_s << exportPath(u"bookings"_s)
                                     << std::optional<qint64>(0) << u"Không có dữ liệu để xuất."_s;
    // The value is written as std::optional<qint64> because Qt Test requires the type of each
    // streamed value to match its column.
    QTest::newRow("check-in guests, count 0")
        << u"guestsButton"_s << kGuests << std::optional<qint64>(0)
        << u"Không có khách nhận phòng ngày 2026-12-15."_s;
}

void DataControlPageTest::exportWithoutRowsWritesNoFile()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(std::optional<qint64>, count);
    QFETCH(QString, notice);
    Fixture f;
    // The CSV still holds its heading line, so the page can't judge emptiness by the text; the
    // count of 0 decides.
    f.server.on("GET", path, Reply::ok(fileReply("empty.csv", "Mã,Khách\n", count)));
    f.open();
    QTRY_VERIFY(f.loaded());
    f.click(button);
    QTRY_COMPARE(noticeText(), notice);
    QVERIFY(noticeIsError());
    QVERIFY(f.savedFiles().isEmpty());
    QTRY_VERIFY(f.button(button)->isEnabled());
}

void DataControlPageTest::exportWithoutCountIsSaved_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::newRow("export") << u"exportButton_rooms"_s << exportPath(u"rooms"_s);
    QTest::newRow("check-in guests") << u"guestsButton"_s << kGuests;
}

// A missing count means "unknown", not "none": the file must be saved and the notice must be a
// success without a row number. Treating it as 0 would throw away real rows.
void DataControlPageTest::exportWithoutCountIsSaved()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    Fixture f;
    const char *csv = "Mã,Khách\nB1,Lan\n";
    f.server.on("GET", path, Reply::ok(fileReply("khong_dem.csv", csv, {})));
    f.open();
    QTRY_VERIFY(f.loaded());
    f.click(button);
    const QString saved =
        QDir::toNativeSeparators(QDir(f.downloads()).filePath(u"khong_dem.csv"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu vào "_s + saved);
    QVERIFY(!noticeIsError());
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(csv));
}

void DataControlPageTest::guestsExportUsesTheHotelFilter()
{
    Fixture f;
    f.server.on("GET", kGuests, Reply::ok(fileReply("khach.csv", "ho_ten,ho_chieu\nA,B1\n", 3)));
    f.open();
    QTRY_VERIFY(f.loaded());
    f.choose(u"hotelFilter"_s, u"Sông Hàn"_s);
    f.click(u"guestsButton"_s);
    const QString saved = QDir::toNativeSeparators(QDir(f.downloads()).filePath(u"khach.csv"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu 3 dòng vào "_s + saved);
    // The guests export follows the filter, here id 1, and sends no date although the page knows
    // the current day.
    QCOMPARE(f.server.last().query, (QList<QPair<QString, QString>>{{u"hotel_id"_s, u"1"_s}}));
}

void DataControlPageTest::failuresAreShownAndReleaseTheButtons_data()
{
    QTest::addColumn<bool>("serverFails");
    QTest::addColumn<QString>("noticeStart");
    // Here the notice is the server's own message. In the other row just the beginning is
    // compared, because the rest describes the local error.
    QTest::newRow("server refuses") << true << u"Xuất thất bại"_s;
    QTest::newRow("Downloads cannot be made") << false << u"Không lưu được file: "_s;
}

void DataControlPageTest::failuresAreShownAndReleaseTheButtons()
{
    QFETCH(bool, serverFails);
    QFETCH(QString, noticeStart);
    Fixture f;
    if (serverFails) {
        f.server.on("GET", exportPath(u"rates"_s), Reply::fail(u"Xuất thất bại"_s, 500));
    } else {
        f.server.on("GET", exportPath(u"rates"_s), Reply::ok(fileReply("g.csv", "a\n1\n", 1)));
        // Opening for writing creates the file, and it stays on disk after the block ends. With a
        // plain file at that path the Downloads folder can't be created, so the export fails after
        // the server has already answered well.
        QFile blocker(f.downloads()); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    f.open();
    QTRY_VERIFY(f.loaded());
    f.click(u"exportButton_rates"_s);
    QTRY_VERIFY(noticeText().startsWith(noticeStart));
    QVERIFY(noticeIsError());
    QTRY_VERIFY(f.button(u"exportButton_rates"_s)->isEnabled());
    // The label must return from its running text to the normal one, also after a failure.
    QCOMPARE(f.button(u"exportButton_rates"_s)->text(), u"Xuất CSV"_s);
    for (WebButton *b : f.actionButtons())
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
}

void DataControlPageTest::runningOperationDisablesEveryOtherAction_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("busyLabel");
    QTest::newRow("export") << u"exportButton_bookings"_s << "GET"_ba << exportPath(u"bookings"_s)
                            << u"Đang xuất..."_s;
    QTest::newRow("template") << u"templateButton_rates"_s << "GET"_ba << templatePath(u"rates"_s)
                              << u"Đang tải..."_s;
    QTest::newRow("check-in guests")
        << u"guestsButton"_s << "GET"_ba << kGuests << u"Đang xuất..."_s;
    QTest::newRow("API settings") << u"saveApiButton"_s << "PATCH"_ba << kApiSettings
                                  << u"Đang lưu..."_s;
}

void DataControlPageTest::runningOperationDisablesEveryOtherAction()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, busyLabel);
    Fixture f;
    const json::value answer =
        method == "PATCH" ? json::value(nullptr) : json::value(fileReply("f.csv", "a\n1\n", 1));
    // The answer is held back until release(), which keeps the operation running for as long as
    // the checks below need.
    f.server.on(method, path, Reply::ok(answer).held());
    f.open();
    QTRY_VERIFY(f.loaded());
    WebButton *running = f.button(button);
    const QString label = running->text();
    f.click(button);
    // Once the held answer is counted, the request has reached the server and the page is
    // certainly in its running state.
    QTRY_COMPARE(f.server.heldAnswers(), 1);

    QCOMPARE(running->text(), busyLabel);
    QVERIFY(!running->isEnabled());
    for (WebButton *b : f.actionButtons())
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    // The date controls and the hotel choice stay usable.
    QVERIFY(f.button(u"fromButton_rates"_s)->isEnabled());
    QVERIFY(f.find<QAbstractButton>(u"preset_this_month_bookings"_s)->isEnabled());
    QVERIFY(f.find<QComboBox>(u"hotelFilter"_s)->isEnabled());

    f.server.release();
    // Looked up anew instead of using running: saving the API settings reloads the page and
    // rebuilds its widgets, so the old pointer may be dead and the button may be missing for a
    // moment.
    QTRY_VERIFY(f.button(button) && f.button(button)->isEnabled());
    QCOMPARE(f.button(button)->text(), label);
    for (WebButton *b : f.actionButtons())
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
}

void DataControlPageTest::apiSettingsSaveTrimsAndReloads()
{
    Fixture f;
    // The first load has no API settings, the second has them. They are scripted here and open()
    // gets std::nullopt, so it doesn't add a reply of its own for the same path.
    f.server.on("GET", kData, Reply::ok(dataReply(std::nullopt)));
    f.server.on("GET", kData,
                Reply::ok(dataReply(json::object{{"allowed_origin", "https://khach-san.vn"},
                                                 {"embed_allowed_origins", "*"}})));
    f.server.on("PATCH", kApiSettings, Reply::ok());
    f.open(std::nullopt);
    QTRY_VERIFY(f.loaded());
    auto *allowed = f.find<QLineEdit>(u"allowedOriginField"_s);
    QCOMPARE(allowed->text(), QString());
    QCOMPARE(f.find<QLineEdit>(u"embedOriginsField"_s)->text(), QString());

    QTest::keyClicks(allowed, u"  https://khach-san.vn  "_s);
    QTest::keyClicks(f.find<QLineEdit>(u"embedOriginsField"_s), u" * "_s);
    f.click(u"saveApiButton"_s);
    // The second data request is the sign that the save succeeded and the page has started to
    // reload.
    QTRY_COMPARE(f.server.requestsTo("GET", kData).size(), 2);
    const RecordedRequest patch = f.server.requestsTo("PATCH", kApiSettings).value(0);
    // The exact text is compared, so the order of the keys counts. The blanks typed around both
    // values are gone, and hotel_id is the repository's 3.
    const QString expectedBody = u"{\"hotel_id\":3,\"allowed_origin\":\"https://khach-san.vn\","
                                 u"\"embed_allowed_origins\":\"*\"}"_s;
    QCOMPARE(patch.bodyText(), expectedBody);
    QTRY_VERIFY(f.button(u"saveApiButton"_s) && f.button(u"saveApiButton"_s)->isEnabled());
    QCOMPARE(noticeText(), u"Đã lưu cấu hình API."_s);
    QVERIFY(!noticeIsError());
    // The fields show what the server answers now, not what was typed.
    QTRY_COMPARE(f.page->findChildren<QLineEdit *>(u"allowedOriginField"_s).size(), 1);
    QCOMPARE(f.find<QLineEdit>(u"allowedOriginField"_s)->text(), u"https://khach-san.vn"_s);
    QCOMPARE(f.find<QLineEdit>(u"embedOriginsField"_s)->text(), u"*"_s);
}

void DataControlPageTest::apiSettingsSaveFailure()
{
    Fixture f;
    f.server.on("PATCH", kApiSettings, Reply::fail(u"Origin không hợp lệ"_s, 422));
    f.open();
    QTRY_VERIFY(f.loaded());
    auto *allowed = f.find<QLineEdit>(u"allowedOriginField"_s);
    allowed->clear();
    QTest::keyClicks(allowed, u"http://sai"_s);
    f.click(u"saveApiButton"_s);
    QTRY_COMPARE(noticeText(), u"Origin không hợp lệ"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(f.button(u"saveApiButton"_s)->isEnabled());
    // A failed save must not read the data again, since a reload would replace the fields. That is
    // also why the allowed pointer can still be used here.
    QCOMPARE(f.server.requestsTo("GET", kData).size(), 1);
    QCOMPARE(allowed->text(), u"http://sai"_s); // what was typed stays for correcting
}

void DataControlPageTest::importFromACardOffersOnlyItsKind()
{
    Fixture f;
    f.server.on("POST", u"/api/v1/pms/data/import/rooms"_s,
                Reply::ok(json::object{{"imported", 5}, {"message", "Đã nhập 5 phòng"}}));
    f.open();
    QTRY_VERIFY(f.loaded());
    f.choose(u"hotelFilter"_s, u"Biển Xanh"_s);
    f.click(u"importButton_rooms"_s);
    PmsCsvImportDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = f.page->findChild<PmsCsvImportDialog *>()) && dialog->isVisible());
    // The card already fixes the kind, so the dialog offers no type choice, and it takes over the
    // hotel chosen in the page's filter.
    QVERIFY(!dialog->findChild<QComboBox *>(u"importTypeField"_s));
    QCOMPARE(dialog->findChild<QComboBox *>(u"importHotelField"_s)->currentText(), u"Biển Xanh"_s);
    // The page counts an open import dialog as a running operation, even before a file has been
    // picked or anything sent.
    QCOMPARE(f.button(u"importButton_rooms"_s)->text(), u"Đang nhập..."_s);
    QVERIFY(!f.button(u"exportButton_rooms"_s)->isEnabled());

    // Cancelled: nothing sent, the buttons free again.
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"importCancelButton"_s), Qt::LeftButton);
    QTRY_VERIFY(f.button(u"importButton_rooms"_s)->isEnabled());
    QCOMPARE(f.button(u"importButton_rooms"_s)->text(), u"Nhập CSV"_s);

    f.picks << PickedFile{u"phong.csv"_s, "so_phong\n101\n"_ba};
    f.click(u"importButton_rooms"_s);
    QTRY_VERIFY((dialog = f.page->findChild<PmsCsvImportDialog *>()) && dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"pickCsvButton"_s), Qt::LeftButton);
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"importSubmitButton"_s));
    // The picked file is delivered asynchronously, so the submit button may appear or become
    // enabled later than the click on the pick button.
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"importSubmitButton"_s)->isEnabled());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"importSubmitButton"_s), Qt::LeftButton);
    QTRY_COMPARE(noticeText(), u"Đã nhập 5 phòng"_s);
    const RecordedRequest post =
        f.server.requestsTo("POST", u"/api/v1/pms/data/import/rooms"_s).value(0);
    // For an import the hotel travels as a part of the multipart body and not in the query. The
    // loop below looks for a part named hotel_id with the value 2, the id of the hotel chosen in
    // the filter.
    QCOMPARE(post.queryValue(u"hotel_id"_s), QString());
    bool sentToChosenHotel = false;
    for (const MultipartPart &part : post.parts)
        sentToChosenHotel |= part.name == u"hotel_id" && part.data == "2";
    QVERIFY(sentToChosenHotel);
    QTRY_VERIFY(f.button(u"importButton_rooms"_s)->isEnabled());
    // The page keeps its data: no reload after an import.
    QCOMPARE(f.server.requestsTo("GET", kData).size(), 1);
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after it because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(DataControlPageTest)
#include "data_control_page_test.moc"
