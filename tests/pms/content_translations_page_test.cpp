/*
 * Drives the translations page against a scripted test server and checks what the person sees as
 * well as what is sent. A desk object owns server, client, repository and page; a test queues
 * replies, opens the page, types or clicks by object name, then waits on recorded requests,
 * notices or widgets. One shared answer supplies the languages, texts and coverage, and its
 * numbers decide which AI jobs a run contains. Replies can be held back, so that a test can act
 * while a call is under way. Two tests skip the page and call the repository directly, for path
 * encoding and time limits.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/translations_page.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/url_sink.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The page loads by GET here; saving and AI translation add the language code below it.
const QString kTrPath = u"/api/v1/pms/translations"_s;
const QStringList kTrManager{u"pms.booking_engine.manage"_s};

// `percent` is passed in, not worked out, so a test can send figures that disagree, such as 1 of 1
// at 130.
json::object trCoverage(qint64 total, qint64 translated, qint64 percent)
{
    return json::object{{"total", total}, {"translated", translated}, {"percent", percent}};
}

// The shared fixture: English has a room name and a facility, Korean has nothing stored. Coverage
// is chosen for the edges: 130 percent must be capped, a total of 0 has no share to show, and 99
// still counts as unfinished. Job counts in the AI tests follow from these numbers, so changing
// one here changes them there.
json::object trAnswer()
{
    // One letter more than the 80 the page shows of a source text, so the cut has to happen.
    const QString longText = QString(81, u'a');
    return json::object{
        {"languages", json::array{json::object{{"code", "en"}, {"name", "English"}},
                                  json::object{{"code", "ko"}, {"name", "한국어"}}}},
        {"room_types", json::array{json::object{
                           {"id", 3}, {"name", "Deluxe Biển"}, {"description", toJson(longText)}}}},
        {"facilities", json::array{json::object{{"key", "pool"}, {"label", "Hồ bơi"}}}},
        {"addons",
         json::array{json::object{{"id", 7}, {"name", "Bữa sáng buffet"}, {"description", ""}}}},
        {"translations",
         json::object{
             {"en", json::object{{"room_types",
                                  json::object{{"3", json::object{{"name", "Sea Deluxe"}}}}},
                                 {"facilities", json::object{{"pool", "Pool"}}}}}}},
        {"coverage", json::object{{"en", json::object{{"room_types", trCoverage(2, 1, 50)},
                                                      {"facilities", trCoverage(1, 1, 130)},
                                                      {"addon_services", trCoverage(0, 0, 0)}}},
                                  {"ko", json::object{{"room_types", trCoverage(2, 0, 0)},
                                                      {"facilities", trCoverage(1, 0, 99)},
                                                      {"addon_services", trCoverage(2, 0, 0)}}}}}};
}

// Looks at the active modal widget alone, so a confirmation that is open but not the active one is
// not found.
ConfirmDialog *trQuestion()
{
    auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QString trQuestionText()
{
    // With no question open the result is empty, and a `contains` check on it fails instead of
    // crashing.
    QStringList texts;
    if (trQuestion())
        for (QLabel *l : trQuestion()->findChildren<QLabel *>())
            texts << l->text();
    return texts.join(u'|');
}

void trAnswerQuestion(bool yes)
{
    // On timeout this leaves the helper, not the test. The wait also lets callers answer straight
    // after the click that raises the question.
    QTRY_VERIFY(trQuestion());
    QTest::mouseClick(
        trQuestion()->findChild<QPushButton *>(yes ? u"confirmYes"_s : u"confirmNo"_s),
        Qt::LeftButton);
    QTRY_VERIFY(!trQuestion());
}

// One page with its own server. The order of the members matters: `api` takes its address from
// `server`, and `repo` is built from `api`, so each must be declared after the one it needs.
// Destruction runs the other way, with the page gone before the three.
struct TrDesk {
    explicit TrDesk(QStringList permissions = kTrManager)
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), permissions(std::move(permissions))
    {
        repo.setHotelId(5);
        // A notice left on screen by earlier work could satisfy a wait for this desk's own notice.
        hideSnack();
    }
    ~TrDesk()
    {
        // Dialogs still open end their waits while the page stands.
        if (page)
            for (QDialog *d : page->findChildren<QDialog *>())
                d->done(QDialog::Rejected);
        // Delivers what closing the dialogs has posted while the page still exists; after the
        // reset those events would find no page.
        QCoreApplication::sendPostedEvents();
        page.reset();
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Returns once the first load has ended in one of three ways: languages shown, an error, or no
    // languages at all. The desk keeps ownership of the page. With `scripted` set, `answer` is
    // ignored and the test must have queued its GET replies beforehand.
    TranslationsPage *
    open(json::object answer = trAnswer(),
         std::optional<QString> url = u"https://pq.vn/admin/pms/booking-engine/translations"_s,
         bool scripted = false)
    {
        if (!scripted)
            server.on("GET", kTrPath, Reply::ok(std::move(answer)));
        page.reset(new TranslationsPage(ModuleContext({}, permissions),
                                        u"admin/pms/booking-engine/translations"_s, repo,
                                        std::move(url)));
        page->resize(1200, 900);
        page->show();
        // The void lambda gives QTRY_VERIFY a place to return from. If the wait times out, the
        // page is still returned, so later checks fail on their own.
        [&] {
            QTRY_VERIFY(find(u"localePicker"_s) || find(u"errorText"_s) ||
                        find(u"noLanguagesBox"_s));
        }();
        return page.get();
    }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // Hidden widgets are found as well, so a hit shows that a widget exists, not that it is
        // visible. After the page is reset the answer is null.
        return page ? page->findChild<T *>(name) : nullptr;
    }
    // Replaces the whole text of an editor. Keys have the form kind|id|field, as in "rt|3|name",
    // or kind|key for a facility, as in "fac|pool".
    void type(const QString &key, const QString &text)
    {
        QWidget *w = find(u"ed_"_s + key);
        QVERIFY2(w, qPrintable(key));
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            // Selecting everything and pressing Backspace empties the field first, so an empty
            // `text` leaves it cleared.
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            line->insert(text); // as typed, letters beyond ASCII included
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            plain->setPlainText(text);
        }
    }
    QString editorText(const QString &key) const
    {
        QWidget *w = find(u"ed_"_s + key);
        if (auto *line = qobject_cast<QLineEdit *>(w))
            return line->text();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            return plain->toPlainText();
        // Differs from an empty string, so a missing editor can't pass for one without a
        // translation.
        return u"<none>"_s;
    }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    // The cell's name joins language and type, as in "coverage_en_room_types". A missing cell or
    // label gives an empty text.
    QString coverageText(const QString &code, const QString &type) const
    {
        QWidget *cell = find(u"coverage_"_s + code + u'_' + type);
        auto *label = cell ? cell->findChild<QLabel *>(u"coverageText"_s) : nullptr;
        return label ? label->text() : QString();
    }

    TestServer server;
    ApiClient api;
    PmsRepository repo;
    QStringList permissions;
    std::unique_ptr<TranslationsPage> page;
};

// For "en" this gives "/api/v1/pms/translations/en/translate". The code is inserted as it stands;
// encoding is the client side's task and has its own test.
QString aiPath(const QString &lang)
{
    return kTrPath + u'/' + lang + u"/translate"_s;
}

// An answer with `errors` above 0 is still a successful reply; the page has to tell the two apart
// in its log.
json::object aiAnswer(qint64 translated, qint64 total, qint64 errors)
{
    return json::object{{"translated", translated}, {"total", total}, {"errors", errors}};
}

} // namespace

class ContentTranslationsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function, also after a failed one, so no notice carries
    // over into the next.
    void cleanup() { hideSnack(); }

    void showsCoverageAndEditors()
    {
        TrDesk desk;
        desk.open();
        // Nothing was chosen, so the first language of the answer is the one being edited.
        QCOMPARE(desk.page->locale(), std::optional<QString>(u"en"_s));
        QCOMPARE(desk.coverageText(u"en"_s, u"room_types"_s), u"1/2 · 50%"_s);
        // The server said 130 percent; both the text and the bar stop at 100.
        QCOMPARE(desk.coverageText(u"en"_s, u"facilities"_s), u"1/1 · 100%"_s);
        // A total of 0 shows a dash instead of "0/0 · 0%".
        QCOMPARE(desk.coverageText(u"en"_s, u"addon_services"_s), u"—"_s);
        QCOMPARE(desk.find(u"coverage_en_facilities"_s)->findChild<QProgressBar *>()->value(), 100);
        QCOMPARE(desk.editorText(u"rt|3|name"_s), u"Sea Deluxe"_s);
        // The fixture has an English name for room 3 but no description, so the editor is there
        // and empty.
        QCOMPARE(desk.editorText(u"rt|3|description"_s), QString());
        auto *source = desk.find<QLabel>(u"sourceDescription"_s);
        QCOMPARE(source->text(), QString(80, u'a') + u"..."_s);
        QCOMPARE(desk.find<WebButton>(u"saveTranslationsButton"_s)->label(),
                 u"Lưu bản dịch English (en)"_s);

        // Without the manage permission the page still loads and shows its texts, but offers
        // neither saving nor AI runs, and its editors are read-only.
        TrDesk reader(QStringList{});
        reader.open();
        QVERIFY(!reader.find(u"saveTranslationsButton"_s));
        QVERIFY(!reader.find(u"aiRun_all"_s));
        QVERIFY(reader.find<QLineEdit>(u"ed_rt|3|name"_s)->isReadOnly());
    }

    void noLanguagesShowsTheHint()
    {
        TrDesk desk;
        json::object answer = trAnswer();
        // Coverage stays in the answer, so the missing table follows from the empty language list
        // and not from missing figures.
        answer["languages"] = json::array{};
        desk.open(answer);
        QVERIFY(desk.find(u"noLanguagesBox"_s));
        QVERIFY(!desk.find(u"coverageTable"_s));
    }

    void saveSendsOnlyChangedFields()
    {
        TrDesk desk;
        desk.open();
        // Saving with no edits gives a notice and sends nothing: the count of one PATCH further
        // down would otherwise be two.
        desk.click(u"saveTranslationsButton"_s);
        QTRY_COMPARE(noticeText(), u"Chưa có gì thay đổi."_s);
        // Blanks around the stored text are no change.
        desk.type(u"rt|3|name"_s, u" Sea Deluxe  "_s);
        desk.type(u"rt|3|description"_s, u"Ocean view"_s);
        desk.click(u"typeTab_facilities"_s);
        QTRY_VERIFY(desk.find(u"ed_fac|pool"_s));
        // Clearing a stored text is a change and must be sent as an empty string, not left out.
        desk.type(u"fac|pool"_s, QString());
        desk.click(u"typeTab_room_types"_s);
        // The editors of the other tab were away in between; the unsaved description must be back
        // after the switch.
        QTRY_COMPARE(desk.editorText(u"rt|3|description"_s), u"Ocean view"_s);
        desk.server.on("PATCH", kTrPath + u"/en"_s, Reply::ok());
        desk.click(u"saveTranslationsButton"_s);
        QTRY_COMPARE(desk.server.requestsTo("PATCH", kTrPath + u"/en"_s).size(), 1);
        const RecordedRequest sent = desk.server.requestsTo("PATCH", kTrPath + u"/en"_s).first();
        // The name is absent because its only change was surrounding blanks. A group without
        // changes is still sent, as an empty object.
        QCOMPARE(
            sent.bodyText(),
            uR"({"hotel_id":5,"room_types":{"3":{"description":"Ocean view"}},"facilities":{"pool":""},"addons":{}})"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu bản dịch."_s);
        // The first GET was the opening load, the second is the reload after the save. It brings
        // the fixture again, which has no description, so the editor empties: the page shows what
        // the server holds, not what was typed.
        QTRY_COMPARE(desk.server.requestsTo("GET", kTrPath).size(), 2);
        QTRY_COMPARE(desk.editorText(u"rt|3|description"_s), QString());
    }

    void refusedSaveKeepsEdits()
    {
        TrDesk desk;
        desk.open();
        desk.type(u"rt|3|name"_s, u"Deluxe"_s);
        // The server's own message is expected as the notice, word for word.
        desk.server.on("PATCH", kTrPath + u"/en"_s, Reply::fail(u"Quá dài"_s));
        desk.click(u"saveTranslationsButton"_s);
        QTRY_COMPARE(noticeText(), u"Quá dài"_s);
        QCOMPARE(desk.editorText(u"rt|3|name"_s), u"Deluxe"_s);
        // The button has to become usable again, or the kept edits could not be sent a second
        // time.
        QTRY_VERIFY(desk.find<WebButton>(u"saveTranslationsButton"_s)->isEnabled());
    }

    void anotherLanguageAsksFirst()
    {
        TrDesk desk;
        desk.open();
        desk.type(u"rt|3|name"_s, u"Deluxe"_s);
        chooseText(desk.find<QComboBox>(u"localePicker"_s), u"localePicker"_s, u"한국어 (ko)"_s);
        QTRY_VERIFY(trQuestion());
        QVERIFY(trQuestionText().contains(u"Có bản dịch đã sửa nhưng chưa lưu."_s));
        // Saying no must undo the choice in the picker as well. Otherwise it would show Korean
        // over English editors.
        trAnswerQuestion(false);
        QCOMPARE(desk.page->locale(), std::optional<QString>(u"en"_s));
        QTRY_COMPARE(desk.editorText(u"rt|3|name"_s), u"Deluxe"_s);
        QTRY_COMPARE(desk.find<QComboBox>(u"localePicker"_s)->currentText(), u"English (en)"_s);
        // The edit survived the first refusal, so the same choice asks again. Saying yes drops the
        // edit and moves to Korean, which has no stored name.
        chooseText(desk.find<QComboBox>(u"localePicker"_s), u"localePicker"_s, u"한국어 (ko)"_s);
        trAnswerQuestion(true);
        QTRY_COMPARE(desk.page->locale(), std::optional<QString>(u"ko"_s));
        QTRY_COMPARE(desk.editorText(u"rt|3|name"_s), QString());
        // The language code is one encoded path segment.
        desk.type(u"rt|3|name"_s, u"디럭스"_s);
        desk.server.on("PATCH", kTrPath + u"/ko"_s, Reply::ok());
        desk.click(u"saveTranslationsButton"_s);
        QTRY_COMPARE(desk.server.requestsTo("PATCH", kTrPath + u"/ko"_s).size(), 1);
    }

    // A code containing slashes and dots must not reach another path. The replies are registered
    // under the decoded path, while `rawTarget` shows the bytes sent: "zh/../x" has to travel as
    // "zh%2F..%2Fx", one segment, in both calls.
    void languageCodeIsOneSegment()
    {
        TestServer server;
        ApiClient api(
            server.baseUrl(), [] { return QString(); }, [] { return TrDesk::noRefresh(); });
        PmsRepository repo(api);
        server.on("PATCH", kTrPath + u"/zh/../x"_s, Reply::ok());
        server.on("POST", kTrPath + u"/zh/../x/translate"_s, Reply::ok(aiAnswer(1, 1, 0)));
        awaitTask(repo.saveTranslations(u"zh/../x"_s, json::object{}));
        QCOMPARE(server.last().rawTarget, QByteArray("/api/v1/pms/translations/zh%2F..%2Fx"));
        awaitTask(repo.translateAi(u"zh/../x"_s, u"facilities"_s, true));
        QCOMPARE(server.last().rawTarget,
                 QByteArray("/api/v1/pms/translations/zh%2F..%2Fx/translate"));
        QCOMPARE(server.last().bodyText(), uR"({"type":"facilities","force":true})"_s);
    }

    // The AI call has its own deadline, well past the usual one.
    void aiTranslationOutlivesTheNormalLimit()
    {
        TestServer server;
        ApiClient api(
            server.baseUrl(), [] { return QString(); }, [] { return TrDesk::noRefresh(); });
        // Both limits are 300 ms and both replies take 900 ms. The AI call must still return its
        // answer, while the ordinary load must throw, which proves that the short limits are in
        // force.
        api.setTimeLimits(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        PmsRepository repo(api);
        server.on("POST", aiPath(u"en"_s), Reply::ok(aiAnswer(2, 2, 0)).withDelay(900));
        server.on("GET", kTrPath, Reply::ok(json::object{}).withDelay(900));
        const json::object answer = awaitTask(repo.translateAi(u"en"_s, u"room_types"_s, false));
        QCOMPARE(answer.at("translated"), json::value(2));
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(repo.translations()));
    }

    // Each row pairs the page's own address with the one the web button should open; an empty
    // second value means that nothing may open. With or without a trailing slash the translations
    // address leads to the currency settings, an unrelated address passes unchanged, and a scheme
    // other than http or https is refused.
    void openWebRewritesTheAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        QTest::newRow("trailing slash") << u"https://pq.vn/admin/pms/booking-engine/translations/"_s
                                        << u"https://pq.vn/admin/settings/booking-currency"_s;
        QTest::newRow("plain") << u"https://pq.vn/admin/pms/booking-engine/translations"_s
                               << u"https://pq.vn/admin/settings/booking-currency"_s;
        QTest::newRow("other") << u"https://pq.vn/admin/other"_s << u"https://pq.vn/admin/other"_s;
        QTest::newRow("not web") << u"ftp://pq.vn/admin/pms/booking-engine/translations"_s
                                 << QString();
    }
    void openWebRewritesTheAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        // Declared before the desk, so it is destroyed after it and is in place for the whole life
        // of the page.
        UrlSink sink;
        TrDesk desk;
        desk.open(trAnswer(), url);
        desk.click(u"webButton"_s);
        if (opened.isEmpty()) {
            // Nothing may reach the sink, and the person has to be told.
            QCOMPARE(sink.opened.size(), 0);
            QTRY_COMPARE(noticeText(), u"Không mở được trình duyệt."_s);
        } else {
            QCOMPARE(sink.opened.size(), 1);
            QCOMPARE(sink.opened.first().toString(), opened);
        }
    }

    // Checks the order of the calls, the log and the count over one run that holds a full success,
    // a partial one and a refusal. A refused job must not stop the jobs after it.
    void aiJobsByLanguageThenType()
    {
        TrDesk desk;
        desk.open();
        // "en": room types at 50 queued, facilities at 130 and add-ons with total 0 skipped;
        // "ko": all three.
        desk.server.on("POST", aiPath(u"en"_s), Reply::ok(aiAnswer(2, 2, 0)));
        // These three replies are used in the order they were queued, one for each Korean job:
        // partial, refused, complete.
        desk.server.on("POST", aiPath(u"ko"_s), Reply::ok(aiAnswer(1, 2, 3)));
        desk.server.on("POST", aiPath(u"ko"_s), Reply::fail(u"Hết hạn mức AI"_s));
        desk.server.on("POST", aiPath(u"ko"_s), Reply::ok(aiAnswer(2, 2, 0)));
        desk.click(u"aiRun_all"_s);
        QTRY_VERIFY(trQuestion());
        QVERIFY(trQuestionText().contains(u"Dịch AI 4 mục"_s));
        trAnswerQuestion(true);
        // The second GET is the reload that follows the run, so by now the POST calls are complete
        // and can be collected.
        QTRY_COMPARE(desk.server.requestsTo("GET", kTrPath).size(), 2);
        QStringList calls;
        // The path splits at slashes into "", "api", "v1", "pms", "translations", "en",
        // "translate", so section 5 is the language. An entry reads language:type:force, as in
        // "en:room_types:0".
        for (const RecordedRequest &r : desk.server.requests())
            if (r.method == "POST")
                calls << r.path.section(u'/', 5, 5) + u':' + asStr(r.json->at("type")) + u':' +
                             (r.json->at("force").as_bool() ? u"1"_s : u"0"_s);
        QCOMPARE(calls, (QStringList{u"en:room_types:0"_s, u"ko:room_types:0"_s,
                                     u"ko:facilities:0"_s, u"ko:addon_services:0"_s}));
        QTRY_COMPARE(desk.find<QLabel>(u"aiStatus"_s)->text(), u"Hoàn tất."_s);
        // Counts finished jobs, not successes: the refused one is included.
        QCOMPARE(desk.find<QLabel>(u"aiCount"_s)->text(), u"4 / 4"_s);
        const QStringList log = desk.find<QPlainTextEdit>(u"aiLog"_s)->toPlainText().split(u'\n');
        // The mark depends on the result: a tick for no errors, an exclamation mark for an answer
        // with errors, a cross for a call that failed.
        QCOMPARE(log, (QStringList{u"✓ Loại phòng → EN: 2/2"_s, u"! Loại phòng → KO: 1/2 (3 lỗi)"_s,
                                   u"✗ Tiện nghi → KO: Hết hạn mức AI"_s,
                                   u"✓ Dịch vụ bổ sung → KO: 2/2"_s}));
        // Back once the reload after the run answered.
        QTRY_VERIFY(desk.find<WebButton>(u"aiRun_all"_s)->isEnabled());
    }

    // A job whose answer was lost may have translated its texts: its line and a notice after
    // the reload say so, and the other jobs still run.
    void aiJobWithALostAnswerMayHaveTranslated()
    {
        TrDesk desk;
        desk.open();
        // The connection drops with no reply, so the page can't know whether the server did the
        // work. That differs from a refusal, where the server has answered.
        desk.server.on("POST", aiPath(u"en"_s), Reply::ok().dropBeforeAnswer());
        desk.server.on("POST", aiPath(u"ko"_s), Reply::ok(aiAnswer(2, 2, 0)));
        desk.click(u"aiRun_all"_s);
        QTRY_VERIFY(trQuestion());
        trAnswerQuestion(true);
        QTRY_COMPARE(desk.server.requestsTo("GET", kTrPath).size(), 2);
        // The warning has to be standing after the reload, since the reloaded texts alone don't
        // tell the person that a job was in doubt.
        QTRY_VERIFY(noticeText().endsWith(u"Thay đổi có thể đã được lưu."_s));
        QVERIFY(noticeIsError());
        const QStringList log = desk.find<QPlainTextEdit>(u"aiLog"_s)->toPlainText().split(u'\n');
        QCOMPARE(log.size(), 4);
        QVERIFY(log.first().startsWith(u"✗ Loại phòng → EN: "_s));
        QVERIFY(log.first().endsWith(u"Thay đổi có thể đã được lưu."_s));
        // The loss hit the first job; the three Korean jobs still had to be sent.
        QCOMPARE(desk.server.requestsTo("POST", aiPath(u"ko"_s)).size(), 3);
    }

    void aiForceAndNothingToDo()
    {
        TrDesk desk;
        json::object answer = trAnswer();
        // With room types at 100, facilities at 130 and add-ons with a total of 0, English has
        // nothing left for a normal run.
        answer["coverage"].as_object()["en"].as_object()["room_types"] = trCoverage(2, 2, 100);
        desk.open(answer);
        desk.click(u"aiRun_lang_en"_s);
        QTRY_COMPARE(noticeText(), u"Không có nội dung nào cần dịch."_s);
        QVERIFY(!trQuestion());
        // Forcing ignores the percentage but not the total: room types and facilities make 2,
        // add-ons stay out as there is nothing to translate.
        desk.click(u"aiForce_lang_en"_s);
        QTRY_VERIFY(trQuestion());
        QVERIFY(trQuestionText().contains(u"Dịch lại 2 mục"_s));
        trAnswerQuestion(false);
        QCOMPARE(desk.server.requestsTo("POST", aiPath(u"en"_s)).size(), 0);
    }

    void cancelStopsBetweenCalls()
    {
        TrDesk desk;
        desk.open();
        desk.server.on("POST", aiPath(u"ko"_s), Reply::ok(aiAnswer(1, 1, 0)).held());
        desk.click(u"aiRun_lang_ko"_s);
        trAnswerQuestion(true);
        // A held answer shows that the first call has reached the server and is still open, so the
        // cancel below falls in the middle of a job.
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QVERIFY(desk.page->aiRunning());
        QTRY_VERIFY(desk.find(u"aiCancel"_s));
        QVERIFY(!desk.find<WebButton>(u"aiRun_all"_s)->isEnabled());
        desk.click(u"aiCancel"_s);
        QTRY_COMPARE(desk.find<WebButton>(u"aiCancel"_s)->label(), u"Đang hủy..."_s);
        // The part under way ends the run when it answers.
        desk.server.release();
        QTRY_VERIFY(!desk.page->aiRunning());
        QCOMPARE(desk.find<QLabel>(u"aiStatus"_s)->text(), u"Đã hủy."_s);
        // The job under way was allowed to finish and is counted; the other two of the three
        // Korean jobs were never sent.
        QCOMPARE(desk.find<QLabel>(u"aiCount"_s)->text(), u"1 / 3"_s);
        QCOMPARE(desk.server.requestsTo("POST", aiPath(u"ko"_s)).size(), 1);
        // A cancelled run reloads too, because the finished job may have changed texts.
        QTRY_COMPARE(desk.server.requestsTo("GET", kTrPath).size(), 2);
    }

    // Edits typed during a run are kept when the person says no at the end.
    void editsDuringARunAreNotReplacedUnasked()
    {
        TrDesk desk;
        json::object after = trAnswer();
        after["coverage"].as_object()["en"].as_object()["room_types"] = trCoverage(2, 2, 100);
        // The first reply serves the opening, the second the reload after the run. They differ in
        // one coverage figure, so the test can see that the reload arrived.
        desk.server.on("GET", kTrPath, Reply::ok(trAnswer()));
        desk.server.on("GET", kTrPath, Reply::ok(after));
        desk.open({}, u"https://pq.vn"_s, true);
        desk.server.on("POST", aiPath(u"en"_s), Reply::ok(aiAnswer(1, 1, 0)).held());
        desk.click(u"aiRun_editor"_s);
        trAnswerQuestion(true);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QVERIFY(desk.page->aiRunning());
        // Typed while the call is held, hence after the run's own question was answered. The edit
        // is what raises the second question, answered below.
        desk.type(u"rt|3|name"_s, u"My Deluxe"_s);
        desk.server.release();
        trAnswerQuestion(false);
        QTRY_COMPARE(desk.server.requestsTo("GET", kTrPath).size(), 2);
        // Saying no protects the editors alone: coverage moves from 50% to 100% while the typed
        // name stays.
        QTRY_COMPARE(desk.coverageText(u"en"_s, u"room_types"_s), u"2/2 · 100%"_s);
        QCOMPARE(desk.editorText(u"rt|3|name"_s), u"My Deluxe"_s);
    }

    void closingThePageStopsTheRun()
    {
        TrDesk desk;
        desk.open();
        desk.server.on("POST", aiPath(u"ko"_s), Reply::ok(aiAnswer(1, 1, 0)).held());
        desk.click(u"aiRun_lang_ko"_s);
        trAnswerQuestion(true);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        // Destroys the page with a call still open. The desk's server, client and repository stay,
        // so the late answer has somewhere to arrive.
        desk.page.reset();
        // The answer of the part under way comes after the page went, and starts nothing.
        desk.server.release();
        // Once the client has no answer outstanding, the counts below are no longer waiting on the
        // held call. One POST out of three jobs and the opening GET alone mean that neither the
        // next job nor a reload was started.
        QTRY_VERIFY(noAnswerOut(desk.api));
        QCOMPARE(desk.server.requestsTo("POST", aiPath(u"ko"_s)).size(), 1);
        QCOMPARE(desk.server.requestsTo("GET", kTrPath).size(), 1);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here for the
// Q_OBJECT code to be built.
QTEST_MAIN(ContentTranslationsPageTest)
#include "content_translations_page_test.moc"
