/*
 * Stacks a transport list page in one scrolled column and decides which of its parts show. The
 * constructor builds header, error card and spinner once, and setTable adds the table card later.
 * setError and setTable both end in _showSpinner, which derives the spinner's state from the two
 * cards, so neither has to know what the other did.
 */
#include "modules/transport/transport_list_frame.h"

#include "core/list_parts.h"
#include "core/page_header.h"
#include "core/web_card.h"
#include "modules/transport/transport_ui.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

ListFrame::ListFrame(const QString &title, QList<QWidget *> actions, QWidget *parent)
    : QWidget(parent)
{
    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->setSpacing(12);
    auto *header = new PageHeader(title, std::move(actions));
    header->setObjectName(u"transportHeader"_s);
    _column->addWidget(header);

    _errorLabel = redText({});
    _errorLabel->setObjectName(u"transportErrorText"_s);
    _errorCard = new WebCard(_errorLabel);
    _errorCard->setObjectName(u"transportErrorCard"_s);
    _errorCard->hide();
    _column->addWidget(_errorCard);

    _spinner = loadingSpinnerRow(32);
    _column->addWidget(_spinner);
    _column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
}

void ListFrame::setError(const std::optional<QString> &message)
{
    _errorLabel->setText(message.value_or(QString()));
    _errorCard->setVisible(message.has_value());
    _showSpinner();
}

// An error card already showing stays until setError gets std::nullopt.
void ListFrame::setTable(QWidget *table)
{
    // deleteLater leaves the old card in the column until the event loop runs; hidden, it does not
    // show beside the new one.
    if (_tableCard) {
        _tableCard->hide();
        _tableCard->deleteLater();
    }
    _tableCard = new WebCard(table);
    _tableCard->setObjectName(u"transportTableCard"_s);
    // After the error card and the spinner, before the stretch.
    _column->insertWidget(_column->count() - 1, _tableCard);
    _showSpinner();
}

void ListFrame::_showSpinner()
{
    // isHidden() reads the card's own flag; isVisible() would also be false while the page itself
    // is not yet shown.
    _spinner->setVisible(!_tableCard && _errorCard->isHidden());
}

} // namespace transport
