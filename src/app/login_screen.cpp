/*
 * Builds the sign-in form and runs one sign-in at a time. Return in a field or a press of the
 * button reaches _submit, which starts _signIn as a detached task; that task awaits
 * AuthRepository::login and leaves the outcome in _busy and _error. _showState carries these two
 * and _sessionEnd into the widgets, so it has to be called after a change to one of them. Success
 * brings no navigation here: the repository's changed signal makes the root replace the page,
 * which can happen before the task resumes.
 */
#include "app/login_screen.h"

#include "auth/auth_repository.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/language_menu.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumnWidth = 400;

QString titleText()
{
    return t(u"admin.app.login.title"_s, u"Đăng nhập quản trị"_s);
}

QString passwordText()
{
    return t(u"admin.app.login.password"_s, u"Mật khẩu"_s);
}

QString submitText()
{
    return t(u"admin.app.login.submit"_s, u"Đăng nhập"_s);
}

QString signingInText()
{
    return t(u"admin.app.login.signing_in"_s, u"Đang đăng nhập…"_s);
}

// An empty list gives the first sentence alone. Forms "A" and "B" add the second one, with "A, B"
// passed as the value for {forms}.
QString sessionEndText(const QStringList &unsavedForms)
{
    const QString ended = t(u"admin.app.login.session_ended"_s,
                            u"Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại."_s);
    if (unsavedForms.isEmpty())
        return ended;
    return ended + u' ' +
           t(u"admin.app.login.unsaved_forms"_s, u"Nội dung chưa lưu đã bị đóng: {forms}."_s,
             {{u"forms"_s, toJson(unsavedForms.join(u", "_s))}});
}

QLineEdit *makeField(const QString &name, char32_t glyph, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMinimumHeight(40);
    field->setFont(kitFont(15));
    field->addAction(faIcon(glyph, AppColor::secondary), QLineEdit::LeadingPosition);
    return field;
}

} // namespace

LoginScreen::LoginScreen(AuthRepository &auth, QWidget *parent) : QWidget(parent), _auth(&auth)
{
    setObjectName(u"loginScreen"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColor::page);
    setPalette(pal);

    auto *column = new QWidget;
    column->setObjectName(u"loginColumn"_s);
    column->setMaximumWidth(kColumnWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(16);
    auto *language = new LanguageDropdown;
    items->addWidget(language, 0, Qt::AlignRight);

    auto *product = new QLabel(u"PALORA QUENTA"_s);
    product->setObjectName(u"loginProduct"_s);
    product->setTextFormat(Qt::PlainText);
    product->setAlignment(Qt::AlignCenter);
    product->setFont(kitFont(32, QFont::Light));
    items->addWidget(product);
    // Creates the fields, labels and button that the tab order, _retranslate and _showState
    // dereference, so it has to run before them.
    items->addWidget(_buildCard());

    // The column takes the width up to its limit; the sides share what is left.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // In a row 700 wide, stretch 1000 against 1 and 1 would give the column about 698; its maximum
    // of 400 holds it back and leaves about 150 on each side.
    row->addWidget(column, 1000);
    row->addStretch(1);

    auto *content = new QWidget;
    content->setObjectName(u"loginContent"_s);
    auto *centred = new QVBoxLayout(content);
    centred->setContentsMargins(24, 24, 24, 24);
    centred->addStretch(1);
    centred->addLayout(row);
    centred->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"loginScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows with the viewport, which gives the stretches room to centre the column; a
    // window too low for the form scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget switches background filling on for its widget, so this has to follow
    // it; otherwise the content would cover the page colour set on the screen.
    content->setAutoFillBackground(false);

    // The fields first, the language last: the screen opens to be typed into. No focus proxy on
    // the screen: as a window with one it would be a Tab stop of its own, taking Tab from the
    // button back to "Email" before the language.
    setTabOrder(_email, _password);
    // Each call puts its second widget directly behind the first, so the pairs are given from
    // front to back.
    setTabOrder(_password, _submitButton);
    if (auto *box = language->findChild<QComboBox *>())
        setTabOrder(_submitButton, box);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(&AppI18n::instance(), &AppI18n::changed, this, &LoginScreen::_retranslate);
    _retranslate();
    _showState();
}

// Ends the lifetime that _signIn watches, so a sign-in still waiting for its answer stops before
// it touches a member of the destroyed screen.
LoginScreen::~LoginScreen()
{
    _life.end();
}

// Focus already in one of the two fields stays there, so a repeated show does not pull the cursor
// out of the password.
void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time it comes back (after a sign-out too) the first keys go into "Email".
    if (!_email->hasFocus() && !_password->hasFocus())
        _email->setFocus(Qt::OtherFocusReason);
}

// Sets all the widget members. The returned card has no parent until the constructor adds it to
// the column's layout.
QWidget *LoginScreen::_buildCard()
{
    auto *body = new QWidget;
    auto *fields = new QVBoxLayout(body);
    fields->setContentsMargins(8, 8, 8, 8);
    fields->setSpacing(14);

    _title = new QLabel(body);
    _title->setObjectName(u"loginTitle"_s);
    _title->setTextFormat(Qt::PlainText);
    _title->setFont(kitFont(20, QFont::Medium));
    fields->addWidget(_title);

    _sessionNote = new QLabel(body);
    _sessionNote->setObjectName(u"loginSessionNote"_s);
    _sessionNote->setTextFormat(Qt::PlainText);
    _sessionNote->setWordWrap(true);
    _sessionNote->setFont(kitFont(14));
    QPalette warning = _sessionNote->palette();
    warning.setColor(QPalette::WindowText, AppColor::text);
    _sessionNote->setPalette(warning);
    fields->addWidget(_sessionNote);

    _email = makeField(u"loginEmail"_s, Glyph::envelope, body);
    _email->setPlaceholderText(u"Email"_s);
    _email->setAccessibleName(u"Email"_s);
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    fields->addWidget(_email);

    _password = makeField(u"loginPassword"_s, Glyph::lock, body);
    _password->setEchoMode(QLineEdit::Password);
    _password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                   Qt::ImhNoPredictiveText);
    for (QLineEdit *field : {_email, _password})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (!_busy)
                _submit();
        });
    fields->addWidget(_password);

    _errorLabel = new QLabel(body);
    _errorLabel->setObjectName(u"loginError"_s);
    // The text can come from the server, so markup in it is shown literally and not interpreted.
    _errorLabel->setTextFormat(Qt::PlainText);
    _errorLabel->setWordWrap(true);
    _errorLabel->setFont(kitFont(14));
    QPalette red = _errorLabel->palette();
    red.setColor(QPalette::WindowText, AppColor::danger);
    _errorLabel->setPalette(red);
    fields->addWidget(_errorLabel);

    _submitButton = new WebButton(submitText(), [this] { _submit(); });
    _submitButton->setObjectName(u"loginSubmit"_s);
    _submitButton->setMinimumHeight(42);
    _submitButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fields->addWidget(_submitButton);

    auto *card = new WebCard(body, {.accent = AppColor::primary});
    card->setObjectName(u"loginCard"_s);
    return card;
}

// Ends in _showState because the session note and the busy label are translated only when they are
// set there.
void LoginScreen::_retranslate()
{
    _title->setText(titleText());
    _password->setPlaceholderText(passwordText());
    _password->setAccessibleName(passwordText());
    _submitButton->setLabel(submitText());
    _showState();
}

// An empty list still means an ended session and shows the note; only an unset _sessionEnd hides
// it.
void LoginScreen::showSessionEnd(const QStringList &unsavedForms)
{
    _sessionEnd = unsavedForms;
    _showState();
}

// Works from the members alone, so it can be repeated at will once the card is built. Labels with
// nothing to say are hidden and take no room in the card.
void LoginScreen::_showState()
{
    _sessionNote->setText(_sessionEnd ? sessionEndText(*_sessionEnd) : QString());
    _sessionNote->setVisible(_sessionEnd.has_value());
    _errorLabel->setText(_error);
    _errorLabel->setVisible(!_error.isEmpty());
    _submitButton->setBusy(_busy, signingInText());
}

void LoginScreen::_submit()
{
    // A QCoro task runs at once up to its first suspension, so _signIn has set _busy by the time
    // _submit returns, and a second press ends here.
    if (_busy)
        return;
    // The fields are read now: what was typed when the person asked is what is sent.
    runDetached(_signIn(_email->text().trimmed(), _password->text()), {}, &_life);
}

// The strings are taken by value because the coroutine outlives the call that started it;
// references to the caller's temporaries would dangle after the first suspension.
QCoro::Task<> LoginScreen::_signIn(QString email, QString password)
{
    auto alive = _life.watch();
    _busy = true;
    _error.clear();
    _showState();

    // Kept in a local, since the screen may be gone when the await ends, whether by return or by
    // exception.
    QString failure;
    try {
        co_await _auth->login(std::move(email), std::move(password));
    } catch (const ApiException &e) {
        failure = e.message();
    } catch (...) {
        failure = noConnectionText();
    }
    // login emits changed before it returns, and the root may have replaced this screen by then;
    // members may be used only after this test.
    if (alive.expired())
        co_return;
    _busy = false;
    _error = failure;
    _showState();
}
