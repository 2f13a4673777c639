// Every edit form of the console, opened on a record whose flags and amounts arrive in each
// form the server may send them, and saved without a change: the form sends every flag with
// the record's own truth and every amount as the record wrote it (a text amount as the same
// text or as its number), compared with what the record's answer held, not read back through
// the console's own readings. The pages are built by the route table over the demo's answers,
// with the record's answers changed; a new form joins with one row of editForms() in
// edit_form_rows.h.

#include "edit_form_rows.h"
#include "lost_answer.h"

#include "auth/token_storage.h"
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/desktop/navigation.h"
#include "core/kit/menu.h"
#include "modules/pms/hotel_selection.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/screen_table.h"
#include "shell/session_repositories.h"
#include "support/fixture_store.h"
#include "support/json_text.h"
#include "support/route_page_context.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

QStringList pointerSteps(const QString &pointer)
{
    return pointer.split(u'/', Qt::SkipEmptyParts);
}

// The value at `pointer`; null when there is none.
const json::value *valueAt(const json::value &root, const QString &pointer)
{
    const json::value *v = &root;
    for (const QString &step : pointerSteps(pointer)) {
        if (const json::object *o = v->if_object()) {
            const auto it = o->find(step.toStdString());
            if (it == o->end())
                return nullptr;
            v = &it->value();
        } else if (const json::array *a = v->if_array()) {
            bool ok = false;
            const qsizetype i = step.toLongLong(&ok);
            if (!ok || i < 0 || i >= qsizetype(a->size()))
                return nullptr;
            v = &(*a)[std::size_t(i)];
        } else {
            return nullptr;
        }
    }
    return v;
}

// Sets the value at `pointer`, which must lead through existing objects and list entries.
bool setAt(json::value &root, const QString &pointer, json::value value)
{
    const QStringList steps = pointerSteps(pointer);
    if (steps.isEmpty())
        return false;
    const json::value *parent = valueAt(root, steps.mid(0, steps.size() - 1).join(u'/'));
    auto *holder = const_cast<json::value *>(parent);
    if (!holder)
        return false;
    if (json::object *o = holder->if_object()) {
        (*o)[steps.last().toStdString()] = std::move(value);
        return true;
    }
    if (json::array *a = holder->if_array()) {
        bool ok = false;
        const qsizetype i = steps.last().toLongLong(&ok);
        if (!ok || i < 0 || i >= qsizetype(a->size()))
            return false;
        (*a)[std::size_t(i)] = std::move(value);
        return true;
    }
    return false;
}

QCoro::Task<> pushed(QWidget *from, QWidget *page)
{
    co_await pushPage(from, page);
}

QCoro::Task<bool> noTokenRefresh()
{
    co_return false;
}

// The main window's content area over the demo's answers.
struct Console {
    Console()
        : store(FixtureStore::demoFixturesDir()),
          api(
              server.baseUrl(), [] { return u"demo-token"_s; }, [] { return noTokenRefresh(); }),
          repos(api), hotel(repos.pms, TokenStorage(&keys)),
          ctx(json::object{{"id", 7}, {"name", "Nguyễn Thị Lan"}}, kAllRights)
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        window.resize(1366, 900);
        window.show();
        awaitTask(hotel.load());
    }
    ~Console()
    {
        for (int round = 0; round < 4; ++round) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    d->done(QDialog::Rejected);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The demo's data for GET `path`, its dates read from today as the demo serves them.
    json::value demoData(const QString &path) const
    {
        RecordedRequest request;
        request.method = "GET";
        request.path = path;
        QFile file(store.fileFor(request));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return parseJson(FixtureStore::withDates(file.readAll(), localToday())).value_or(nullptr);
    }

    // A route's page, or a screen of the screen table showing `record`, pushed over an empty
    // page as the pages push it.
    void open(const QString &route, qint64 record)
    {
        const RouteEntry *entry = RouteTable::standard().find(route);
        const ScreenEntry *screen = entry ? nullptr : ScreenTable::standard().find(route);
        QVERIFY2((entry && entry->build) || screen, qPrintable(route));
        node.key = route;
        node.route = route;
        const RouteContext context = routePageContext(ctx, node, route, repos, hotel, tick);
        if (screen) {
            window.setFirstPage(new QWidget);
            page = screen->build(context, record);
            runDetached(pushed(window.firstPage(), page));
            return;
        }
        // Form pages are pushed over the list, as in the main window.
        page = entry->build(context);
        window.setFirstPage(page);
    }

    TestServer server;
    FixtureStore store;
    MemoryKeyValueStore keys;
    ApiClient api;
    SessionRepositories repos;
    HotelSelection hotel;
    EventCounter tick;
    ModuleContext ctx;
    MenuNode node;
    PageStack window;
    QPointer<QWidget> page;
};

// The widgets named `name` shown on screen, in every window; "outer>name" only those inside
// a shown widget named `outer`; "name#i" the i-th of them.
template<typename W>
QList<W *> shownWidgets(const QString &step)
{
    QString path = step;
    qsizetype index = 0;
    if (const qsizetype hash = path.lastIndexOf(u'#'); hash > 0) {
        index = path.mid(hash + 1).toLongLong();
        path = path.left(hash);
    }
    const QString outer = path.contains(u'>') ? path.section(u'>', 0, 0) : QString();
    const QString name = path.section(u'>', -1);
    QList<W *> found;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget *> scopes{top};
        if (!outer.isEmpty())
            scopes = top->findChildren<QWidget *>(outer);
        for (QWidget *scope : std::as_const(scopes)) {
            if (!scope->isVisible())
                continue;
            for (W *w : scope->template findChildren<W *>(name))
                if (w->isVisible() && !found.contains(w))
                    found << w;
        }
    }
    return found.mid(index, 1);
}

QString sentText(const json::value *v)
{
    return v ? testjson::text(*v) : u"nothing"_s;
}

// The truth of a flag as the record's answer wrote it (one of kFlagForms).
bool truthWritten(const QByteArray &form)
{
    return form == "true" || form == "1" || form == "\"1\"";
}

// The truth of a flag a save sent, in the forms a flag is sent in: true or false, the number 1
// or 0, the text "1" or "0". None for anything else.
std::optional<bool> truthSent(const json::value &v)
{
    if (v.is_bool())
        return v.as_bool();
    if ((v.is_int64() || v.is_uint64()) && (v == 0 || v == 1))
        return v == 1;
    if (v.is_string() && (v.as_string() == "0" || v.as_string() == "1"))
        return v.as_string() == "1";
    return std::nullopt;
}

// Whether a save sent the amount as the record's answer wrote it: the same text, or as a
// number, the number that text writes.
bool sameAmount(const QByteArray &form, const json::value &v)
{
    const QByteArray digits = form.startsWith('"') ? form.mid(1, form.size() - 2) : form;
    if (v.is_string())
        return QByteArrayView(v.as_string().data(), qsizetype(v.as_string().size())) == digits;
    bool ok = false;
    const double number = digits.toDouble(&ok);
    if (v.is_double())
        return ok && v.as_double() == number;
    if (v.is_int64())
        return ok && double(v.as_int64()) == number;
    return false;
}

// Presses, in turn, what opens a form (EditForm::open).
void openBySteps(const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step.startsWith(u"enter:"_s)) {
            QTRY_VERIFY2(!shownWidgets<QWidget>(step.mid(6)).isEmpty(), qPrintable(step));
            QWidget *target = shownWidgets<QWidget>(step.mid(6)).first();
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            continue;
        }
        QTRY_VERIFY2(!shownWidgets<QAbstractButton>(step).isEmpty(), qPrintable(step));
        pressButton(shownWidgets<QAbstractButton>(step).first(), step);
    }
}

// One change a person made to a page form (PageForm::before and ::during): the text typed into
// an input, or the state a choice was switched to.
struct Change {
    QString name;
    std::optional<QString> text;
    bool checked = false;
};

QWidget *shownInput(const QString &name)
{
    const QList<QWidget *> shown = shownWidgets<QWidget>(name);
    return shown.isEmpty() ? nullptr : shown.first();
}

// The choice `name` is or holds.
QAbstractButton *choiceOf(QWidget *w)
{
    if (!w)
        return nullptr;
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button;
    return w->findChild<QAbstractButton *>();
}

std::optional<QString> textOf(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *box = qobject_cast<QPlainTextEdit *>(w))
        return box->toPlainText();
    return std::nullopt;
}

// What the input of `c` shows now is what the change left.
bool shows(const Change &c)
{
    QWidget *w = shownInput(c.name);
    if (c.text)
        return w && textOf(w) == c.text;
    const QAbstractButton *choice = choiceOf(w);
    return choice && choice->isChecked() == c.checked;
}

// Makes the change `step` names, as a person does.
Change change(const QString &step)
{
    Change c;
    const qsizetype eq = step.indexOf(u'=');
    c.name = eq < 0 ? step : step.left(eq);
    QWidget *w = nullptr;
    [&] { QTRY_VERIFY2((w = shownInput(c.name)) && w->isEnabled(), qPrintable(c.name)); }();
    if (!w)
        return c;
    if (eq >= 0) {
        c.text = step.mid(eq + 1);
        w->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->selectAll();
        else if (auto *box = qobject_cast<QPlainTextEdit *>(w))
            box->selectAll();
        typeKeys(w, *c.text);
    } else {
        QAbstractButton *choice = choiceOf(w);
        [&] { QVERIFY2(choice, qPrintable(c.name)); }();
        if (!choice)
            return c;
        c.checked = !choice->isChecked();
        // A check box takes a click on its box or its text, not beside them.
        const bool boxed =
            qobject_cast<QCheckBox *>(choice) || qobject_cast<QRadioButton *>(choice);
        [&] {
            QTRY_VERIFY2(choice->isEnabled() && !choice->rect().isEmpty(), qPrintable(c.name));
        }();
        QTest::mouseClick(choice, Qt::LeftButton, {},
                          boxed ? QPoint(8, choice->height() / 2) : choice->rect().center());
    }
    [&] { QTRY_VERIFY2(shows(c), qPrintable(step)); }();
    return c;
}

} // namespace

class EditFormRoundTripTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unchangedSaveSendsTheRecord_data();
    void unchangedSaveSendsTheRecord();
    void typedInputOutlivesALostAnswer_data();
    void typedInputOutlivesALostAnswer();
};

void EditFormRoundTripTest::unchangedSaveSendsTheRecord_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("variant");
    const QList<EditForm> &forms = editForms();
    for (int f = 0; f < forms.size(); ++f)
        for (int v = 0; v < kVariants; ++v)
            QTest::addRow("%s, values %d", forms[f].name, v + 1) << f << v;
}

void EditFormRoundTripTest::unchangedSaveSendsTheRecord()
{
    QFETCH(int, form);
    QFETCH(int, variant);
    const EditForm &f = editForms().at(form);
    Console console;

    // The record's values of this variant, as the server sends them.
    QList<QByteArray> loaded; // each value as the record's answer writes it
    QList<json::value> values;
    QHash<int, int> seen;
    for (const Field &field : f.fields) {
        const QList<QByteArray> &forms = formsOf(field.kind);
        const int k = seen[int(field.kind)]++;
        loaded << forms.at((variant + k) % forms.size());
        values << testjson::parsed(loaded.last().constData());
    }
    for (const Source &source : f.sources) {
        json::value data = console.demoData(source.path);
        QVERIFY2(valueAt(data, source.record), qPrintable(source.path + source.record));
        for (qsizetype i = 0; i < f.fields.size(); ++i)
            QVERIFY2(setAt(data, source.record + QString::fromLatin1(f.fields[i].read), values[i]),
                     f.fields[i].read);
        console.server.on("GET", source.path, Reply::ok(data));
    }

    console.open(f.route, f.record);
    openBySteps(f.open);
    QTRY_VERIFY2(!shownWidgets<QAbstractButton>(f.save).isEmpty(), qPrintable(f.save));
    QTRY_VERIFY2(shownWidgets<QAbstractButton>(f.save).first()->isEnabled(), qPrintable(f.save));
    pressButton(shownWidgets<QAbstractButton>(f.save).first(), f.save);

    const auto written = [&]() -> const RecordedRequest * {
        for (const RecordedRequest &r : console.server.requests())
            if (r.method == f.method && r.path == f.write)
                return &r;
        return nullptr;
    };
    QTRY_VERIFY2(written(), qPrintable(f.write));
    const RecordedRequest sent = *written();
    QVERIFY2(sent.json, qPrintable(sent.bodyText()));
    for (qsizetype i = 0; i < f.fields.size(); ++i) {
        const Field &field = f.fields[i];
        const json::value *got = valueAt(*sent.json, QString::fromLatin1(field.sent));
        const QString what = QString::fromLatin1(field.sent) + u": the record holds "_s +
                             testjson::text(values[i]) + u", the save sent "_s + sentText(got);
        QVERIFY2(got, qPrintable(what));
        if (field.kind == Kind::Flag) {
            const std::optional<bool> sentTruth = truthSent(*got);
            QVERIFY2(sentTruth && *sentTruth == truthWritten(loaded[i]), qPrintable(what));
        } else {
            QVERIFY2(sameAmount(loaded[i], *got), qPrintable(what));
        }
    }
}

void EditFormRoundTripTest::typedInputOutlivesALostAnswer_data()
{
    QTest::addColumn<int>("form");
    for (int f = 0; f < pageForms().size(); ++f)
        QTest::addRow("%s", pageForms()[f].name) << f;
}

void EditFormRoundTripTest::typedInputOutlivesALostAnswer()
{
    QFETCH(int, form);
    const PageForm &f = pageForms().at(form);
    Console console;
    // The server acts on the write; its answer is lost on the way back. The reload answers what
    // the demo held before.
    console.server.on(f.method, f.write, Reply::ok().held().dropBeforeAnswer());
    console.open(f.route, 0);
    openBySteps(f.open);
    QList<Change> changes;
    for (const QString &step : f.before)
        changes << change(step);
    QTRY_VERIFY2(!shownWidgets<QAbstractButton>(f.save).isEmpty(), qPrintable(f.save));
    QTRY_VERIFY2(shownWidgets<QAbstractButton>(f.save).first()->isEnabled(), qPrintable(f.save));
    pressButton(shownWidgets<QAbstractButton>(f.save).first(), f.save);
    QTRY_COMPARE(console.server.heldAnswers(), 1);
    for (const QString &step : f.during)
        changes << change(step);
    const auto reloads = [&] { return console.server.requestsTo("GET", f.reload).size(); };
    const qsizetype before = reloads();
    console.server.release();
    QTRY_VERIFY(saysMaybeSaved());
    // The page loaded again and drew it: its save is offered again only then.
    QTRY_VERIFY(reloads() > before);
    QTRY_VERIFY(!shownWidgets<QAbstractButton>(f.save).isEmpty() &&
                shownWidgets<QAbstractButton>(f.save).first()->isEnabled());
    QCOMPARE(console.server.requestsTo(f.method, f.write).size(), 1);
    for (const Change &c : std::as_const(changes))
        QTRY_VERIFY2(shows(c), qPrintable(c.name + u": what was changed is gone"_s));
}

QTEST_MAIN(EditFormRoundTripTest)
#include "edit_form_roundtrip_test.moc"
