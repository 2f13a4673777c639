#include "modules/crm/crm_detail_page.h"

#include "core/app_bar.h"
#include "core/list_parts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CrmDetailPage::CrmDetailPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    _errorLabel = errorText({});
    _errorLabel->setAlignment(Qt::AlignCenter);
    _scroll = new QScrollArea;
    _scroll->setObjectName(u"detailScroll"_s);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);

    _stack = new QStackedWidget;
    _stack->addWidget(loadingSpinnerRow(24));
    _stack->addWidget(_errorLabel);
    _stack->addWidget(_scroll);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pushedPageBar(title, [this] { requestClose(); }));
    column->addWidget(_stack, 1);
}

void CrmDetailPage::requestClose()
{
    closePage(this, _changed);
}

void CrmDetailPage::closeChanged()
{
    _changed = true;
    closePage(this, true);
}

void CrmDetailPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CrmDetailPage::showBody(QWidget *content)
{
    const int at = _scroll->verticalScrollBar()->value();
    auto *padded = new QWidget;
    auto *column = new QVBoxLayout(padded);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(content);
    column->addStretch(1);
    // The old body may hold the button whose click got us here.
    if (QWidget *old = _scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(padded);
    _stack->setCurrentWidget(_scroll);
    _scroll->verticalScrollBar()->setValue(at);
}

void CrmDetailPage::showError(const QString &message)
{
    _errorLabel->setText(message);
    _stack->setCurrentWidget(_errorLabel);
}
