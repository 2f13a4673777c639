#include "app/home_waiting_view.h"

#include "app/waiting_page.h"
#include "core/base/i18n.h"
#include "core/desktop/language_menu.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QString logoutText()
{
    return t(u"admin.app.common.logout"_s, u"Đăng xuất"_s);
}

QString retryText()
{
    return t(u"admin.app.common.thu_lai"_s, u"Thử lại"_s);
}

QWidget *buildTopBar(QToolButton *logout)
{
    auto *bar = new QWidget;
    bar->setObjectName(u"homeTopBar"_s);
    bar->setFixedHeight(56);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, AppColor::brand);
    pal.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(pal);

    auto *title = new QLabel(u"PALORA QUENTA"_s, bar);
    title->setObjectName(u"homeTitle"_s);
    title->setTextFormat(Qt::PlainText);
    title->setFont(kitFont(20));

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(new LanguageMenu(Qt::white, bar));
    row->addWidget(logout);
    return bar;
}

} // namespace

HomeWaitingView::HomeWaitingView(std::function<void()> onLogout, std::function<void()> onRetry,
                                 QWidget *parent)
    : QWidget(parent), _body(new QStackedLayout), _error(new QLabel), _logout(new QToolButton),
      _retry(new WebButton(retryText(), std::move(onRetry)))
{
    setObjectName(u"homeWaitingView"_s);

    _logout->setObjectName(u"homeLogout"_s);
    _logout->setIcon(faIcon(Glyph::signOut, Qt::white));
    _logout->setIconSize(QSize(18, 18));
    _logout->setAutoRaise(true);
    _logout->setCursor(Qt::PointingHandCursor);
    connect(_logout, &QToolButton::clicked, this, std::move(onLogout));

    auto *progress = new QWidget;
    auto *progressColumn = new QVBoxLayout(progress);
    progressColumn->addWidget(makeProgressIndicator(progress), 0, Qt::AlignCenter);

    auto *failure = new QWidget;
    auto *failureColumn = new QVBoxLayout(failure);
    failureColumn->setSpacing(12);
    failureColumn->addStretch(1);
    _error->setObjectName(u"homeError"_s);
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    _error->setAlignment(Qt::AlignCenter);
    _error->setFont(kitFont(15));
    QPalette red = _error->palette();
    red.setColor(QPalette::WindowText, AppColor::danger);
    _error->setPalette(red);
    failureColumn->addWidget(_error);
    _retry->setObjectName(u"homeRetry"_s);
    failureColumn->addWidget(_retry, 0, Qt::AlignHCenter);
    failureColumn->addStretch(1);

    _body->addWidget(progress);
    _body->addWidget(failure);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar(_logout));
    column->addLayout(_body, 1);

    connect(&AppI18n::instance(), &AppI18n::changed, this, &HomeWaitingView::_retranslate);
    _retranslate();
}

void HomeWaitingView::setError(const QString &error)
{
    _error->setText(error);
    _body->setCurrentIndex(error.isEmpty() ? 0 : 1);
}

void HomeWaitingView::_retranslate()
{
    _logout->setToolTip(logoutText());
    _logout->setAccessibleName(logoutText());
    _retry->setLabel(retryText());
}
