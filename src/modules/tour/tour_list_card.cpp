/*
 * Keeps one card in a page's column and swaps the widget inside it; addTo has to run first,
 * because show and showWaiting put their widgets in the layout it creates.
 */
#include "modules/tour/tour_list_card.h"

#include "core/error_card.h"
#include "core/list_parts.h"
#include "core/web_card.h"
#include "modules/tour/tour_ui.h"

#include <QVBoxLayout>

void TourListCard::addTo(QVBoxLayout *column, const QString &title)
{
    _column = column;
    auto *listContent = new QWidget;
    _listLayout = new QVBoxLayout(listContent);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _card = new WebCard(listContent, {.title = title});
    _column->addWidget(_card);
}

void TourListCard::show(const std::optional<QString> &error, QWidget *content)
{
    dropTourWidgets({&_list, &_errorCard});
    if (error) {
        _errorCard = errorCard(*error);
        // Inserting at the card's own index pushes the card down one place, so the error lands
        // directly above it.
        _column->insertWidget(_column->indexOf(_card), _errorCard);
    }
    _list = content;
    _listLayout->addWidget(_list);
}

void TourListCard::showWaiting()
{
    dropTourWidgets({&_list});
    _list = loadingSpinnerRow(12);
    _listLayout->addWidget(_list);
}
