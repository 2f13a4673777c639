#include "modules/restaurant/setup/setup_form_dialog.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/async.h"
#include "core/form_guards.h"
#include "core/i18n.h"
#include "core/web_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

using namespace Qt::StringLiterals;

SetupFormDialog::SetupFormDialog(const QString &name, const QString &title, QWidget *context,
                                 int width, bool holdWhileSaving)
    : ScrimDialog(name + u"Panel"_s, width, context ? context->window() : nullptr),
      _panelWidth(width), _holdWhileSaving(holdWhileSaving)
{
    setObjectName(name);
    setWindowTitle(title);
    setAccessibleName(title);
    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"formTitle"_s);
    column->addWidget(heading);
    _error = plainLabel({}, kitFont(14), card);
    _error->setObjectName(u"formError"_s);
    QPalette palette = _error->palette();
    palette.setColor(QPalette::WindowText, AppColor::danger);
    _error->setPalette(palette);
    _error->hide();
    column->addWidget(_error);

    // Long forms scroll inside the card instead of growing past the window.
    auto *fieldsHost = new QWidget;
    _fields = new QVBoxLayout(fieldsHost);
    _fields->setContentsMargins(0, 0, 0, 0);
    _fields->setSpacing(12);
    auto *scroll = new QScrollArea(card);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(fieldsHost);
    scroll->viewport()->setAutoFillBackground(false);
    fieldsHost->setAutoFillBackground(false);
    // The card keeps clear of the window's edges; what does not fit scrolls.
    QWidget *window = context ? context->window() : nullptr;
    _fieldsMaxHeight = window ? qMax(240, window->height() - 220) : 560;
    scroll->setMaximumHeight(_fieldsMaxHeight);
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    column->addWidget(scroll);
    _scroll = scroll;

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    _no = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), card);
    _no->setObjectName(u"formNo"_s);
    connect(_no, &QPushButton::clicked, this, &SetupFormDialog::reject);
    row->addWidget(_no);
    const QString saveLabel = t(u"admin.app.common.luu"_s, u"Lưu"_s);
    _yes = new WebButton(saveLabel,
                         [this] {
                             if (!_saving)
                                 runDetached(_run());
                         },
                         {.color = AppColor::success});
    _yes->setObjectName(u"formYes"_s);
    _yes->setAccessibleName(saveLabel);
    row->addWidget(_yes);
    column->addLayout(row);
    setPrimaryButton(this, _yes);
}

SetupFormDialog::~SetupFormDialog()
{
    _alive.reset();
}

void SetupFormDialog::addField(QWidget *field)
{
    _fields->addWidget(field);
    _fitFields();
}

void SetupFormDialog::showEvent(QShowEvent *event)
{
    _fitFields();
    ScrimDialog::showEvent(event);
    // Rows that stack below a width know their height only once laid out.
    QTimer::singleShot(0, this, [this] { _fitFields(); });
}

void SetupFormDialog::_fitFields()
{
    // The card shows the fields whole until they pass the scroll's height.
    QWidget *host = _fields->parentWidget();
    const int width = _panelWidth - 48;
    const int wanted =
        host->hasHeightForWidth() ? host->heightForWidth(width) : host->sizeHint().height();
    // A little slack: the laid-out fields come out a few points taller than their hint.
    _scroll->setMinimumHeight(qMin(wanted + 24, _fieldsMaxHeight));
}

void SetupFormDialog::reject()
{
    if (!(_saving && _holdWhileSaving))
        ScrimDialog::reject();
}

void SetupFormDialog::_setSaving(bool saving)
{
    _saving = saving;
    if (_holdWhileSaving) {
        setProperty("refusesClose", saving);
        _no->setEnabled(!saving);
    }
    _yes->setEnabled(!saving);
}

QCoro::Task<> SetupFormDialog::_run()
{
    if (!_save)
        co_return;
    const std::weak_ptr<void> alive = _alive;
    _setSaving(true);
    boost::json::object answer;
    try {
        answer = co_await _save();
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _setSaving(false);
        _error->setText(e.message());
        _error->setVisible(!e.message().isEmpty());
        co_return;
    } catch (...) {
        if (!alive.expired())
            _setSaving(false);
        throw;
    }
    if (alive.expired())
        co_return;
    _setSaving(false);
    // Closed while the save ran: the answer changes nothing.
    if (!isVisible())
        co_return;
    _answer = std::move(answer);
    accept();
}

QCoro::Task<std::optional<boost::json::object>> askSetupForm(QPointer<SetupFormDialog> dialog)
{
    if (!dialog)
        co_return std::nullopt;
    // The first field takes the keyboard once the dialog shows.
    QTimer::singleShot(0, dialog, [dialog] {
        for (QWidget *w : dialog->panel()->findChildren<QWidget *>()) {
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) &&
                w->objectName() != u"formNo") {
                w->setFocus();
                return;
            }
        }
    });
    const int code = co_await openAndWait(dialog);
    if (!dialog)
        co_return std::nullopt;
    dialog->deleteLater();
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->answer();
}
