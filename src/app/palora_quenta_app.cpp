#include "app/palora_quenta_app.h"

#include "app/home_shell.h"
#include "app/login_screen.h"
#include "app/waiting_page.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/back_press.h"
#include "core/frames/unsaved_input.h"
#include "core/kit/app_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QTranslator>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

PaloraQuentaApp::PaloraQuentaApp(QString baseAddress, KeyValueStore *store, QWidget *parent)
    : QWidget(parent), _auth(std::make_shared<AuthRepository>(std::move(baseAddress), store)),
      _pages(new PageStack(this))
{
    setObjectName(u"paloraQuentaApp"_s);
    setWindowTitle(u"PALORA QUENTA"_s);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        applyAppTheme(*app, buildAppTheme());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_pages);
    _pages->setFirstPage(new WaitingPage);

    connect(_auth.get(), &AuthRepository::changed, this, &PaloraQuentaApp::_redraw);
    connect(&AppI18n::instance(), &AppI18n::changed, this, &PaloraQuentaApp::_retranslate);
    QCoreApplication::instance()->installEventFilter(this);
    _retranslate();
}

PaloraQuentaApp::~PaloraQuentaApp()
{
    _life.end();
    QCoreApplication::instance()->removeEventFilter(this);
    disconnect(&AppI18n::instance(), nullptr, this, nullptr);
    AppI18n::instance().stopAutoRefresh();
    // The pages use the session; they go before it.
    delete _pages;
    _pages = nullptr;
}

QCoro::Task<> PaloraQuentaApp::start()
{
    auto alive = _life.watch();
    const std::shared_ptr<AuthRepository> auth = _auth;
    // The translations are on their way while the stored session is read.
    QCoro::Task<> texts = AppI18n::instance().init(&auth->api());
    co_await auth->restoreSession();
    if (alive.expired())
        co_return;
    co_await std::move(texts);
    if (alive.expired())
        co_return;
    AppI18n::instance().startAutoRefresh();
    _loading = false;
    _redraw();
    Q_EMIT started();
}

void PaloraQuentaApp::_redraw()
{
    if (_loading || !_pages)
        return;
    QWidget *first = _pages->firstPage();
    QWidget *next = nullptr;
    if (!_auth->isSignedIn()) {
        if (!qobject_cast<LoginScreen *>(first)) {
            auto *login = new LoginScreen(*_auth);
            // Before the forms go with the home shell: the screen names what was not saved.
            if (auto *home = qobject_cast<HomeShell *>(first); home && _auth->sessionExpired()) {
                login->showSessionEnd(formsWithTypedText(*_pages));
                _keepTypedInput(*home);
            }
            next = login;
        }
    } else if (!qobject_cast<HomeShell *>(first)) {
        auto *home = new HomeShell(*_auth);
        connect(home, &HomeShell::opened, this, [this, home] { _offerTypedInput(home); });
        next = home;
    }
    if (!next)
        return;
    // A notice of the old session (a guest's name, say) does not stay over the new one.
    hideSnack();
    _pages->setFirstPage(next);
}

void PaloraQuentaApp::_retranslate()
{
    const QLocale locale = AppI18n::instance().toolkitLocale();
    QLocale::setDefault(locale);
    if (_toolkitTexts) {
        QCoreApplication::removeTranslator(_toolkitTexts);
        delete _toolkitTexts;
        _toolkitTexts = nullptr;
    }
    auto *texts = new QTranslator(this);
    if (texts->load(locale, u"qtbase"_s, u"_"_s,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(texts);
        _toolkitTexts = texts;
    } else {
        delete texts;
    }
}

bool PaloraQuentaApp::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        return _keepEscapeForPopup(event);
    case QEvent::KeyPress:
        return _popOnEscape(watched, event);
    case QEvent::MouseButtonPress:
        _popOnBackButton(watched, event);
        return false;
    case QEvent::Show:
        if (watched->isWidgetType())
            noteHandChanges(static_cast<QWidget *>(watched));
        _refillTypedInput(watched);
        return false;
    default:
        return false;
    }
}

bool PaloraQuentaApp::_keepEscapeForPopup(QEvent *event)
{
    // Escape while a list, calendar or menu is open belongs to it alone. Taken here, its first
    // event reaches no window-wide shortcut (the title bar's back arrow) nor closes the list
    // early; the key press then comes to the list, which closes, and goes no further. Early, the
    // list would be gone by the time the press came: at once, or, while a screen reader listens
    // to keys, when the accessibility bridge hands the press on, later and without its time.
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Escape || !QApplication::activePopupWidget())
        return false;
    key->accept();
    return true;
}

bool PaloraQuentaApp::_popOnEscape(QObject *watched, QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Escape || key->isAutoRepeat())
        return false;
    // An open list or menu closes first, on its own.
    if (QApplication::activePopupWidget())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!_pages || !_pages->holds(widget) || !_pages->hasOverlay())
        return false;
    return _pages->closeTopmost();
}

void PaloraQuentaApp::_popOnBackButton(QObject *watched, QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!(mouse->buttons() & Qt::BackButton))
        return;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!_pages || !_pages->holds(widget))
        return;
    // A press the widget does not take travels on to its parents: act on it once.
    if (!claimBackPress(*mouse))
        return;
    _pages->closeTopmost();
}

namespace {

QString signedInUser(const HomeShell &home)
{
    if (!home.moduleContext())
        return {};
    const std::optional<qint64> id = asInt(member(home.moduleContext()->user(), "id"));
    return id ? QString::number(*id) : QString();
}

} // namespace

void PaloraQuentaApp::_keepTypedInput(const HomeShell &home)
{
    _kept.reset();
    const QString user = signedInUser(home);
    QList<TypedForm> forms = typedInputOf(*_pages);
    if (!user.isEmpty() && !forms.isEmpty())
        _kept = KeptInput{user, std::move(forms)};
}

void PaloraQuentaApp::_offerTypedInput(HomeShell *home)
{
    if (!_kept)
        return;
    if (signedInUser(*home) != _kept->user) {
        _kept.reset();
        return;
    }
    _kept->offered = true;
    QStringList titles;
    for (const TypedForm &form : std::as_const(_kept->forms))
        if (!form.title.isEmpty() && !titles.contains(form.title))
            titles.append(form.title);
    showSnack(home, t(u"admin.app.login.kept_forms"_s,
                      u"Nội dung chưa lưu được giữ lại: {forms}. Mở lại biểu mẫu để điền tiếp."_s,
                      {{u"forms"_s, toJson(titles.join(u", "_s))}}));
}

void PaloraQuentaApp::_refillTypedInput(QObject *watched)
{
    // An input goes back as it is shown, so that a form that builds its fields after a load
    // gets them too, after that load filled them.
    if (!_kept || !_kept->offered || !watched->isWidgetType() || watched->objectName().isEmpty())
        return;
    auto *field = static_cast<QWidget *>(watched);
    if (!_pages || !_pages->holds(field))
        return;
    for (qsizetype f = 0; f < _kept->forms.size(); ++f) {
        TypedForm &form = _kept->forms[f];
        const auto typed = std::find_if(form.fields.begin(), form.fields.end(), [&](const auto &t) {
            return t.first == watched->objectName();
        });
        if (typed == form.fields.end())
            continue;
        // The input is in its form, or is the form itself (a page that keeps its own).
        QWidget *in = field;
        while (in && in->objectName() != form.name)
            in = in->parentWidget();
        if (!in || !putBackTyped(field, typed->second))
            continue;
        form.fields.erase(typed);
        if (form.fields.isEmpty())
            _kept->forms.removeAt(f);
        break;
    }
    if (_kept->forms.isEmpty())
        _kept.reset();
}
