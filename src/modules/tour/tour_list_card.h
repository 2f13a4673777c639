#pragma once

// The list part of a tour list page: a card holding the table (and its pager), with the error
// card standing just above the card while the page has an error.
//
//   _listCard.addTo(_column, title);   // once, where the card goes
//   _listCard.show(_error, tourTableWithPager(_table(), _page, _total, _perPage, onPage));

#include <QString>
#include <optional>

class QVBoxLayout;
class QWidget;

class TourListCard {
public:
    // Adds the card titled `title` to `column`.
    void addTo(QVBoxLayout *column, const QString &title);
    // The card itself, for pages that put more cards above it.
    QWidget *card() const { return _card; }
    // Replaces the card's content with `content`, and shows `error` (when set) above the card.
    void show(const std::optional<QString> &error, QWidget *content);
    // Replaces the card's content with the progress indicator until the next show(); the error
    // card, if any, stays.
    void showWaiting();

private:
    QVBoxLayout *_column = nullptr;
    QWidget *_card = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QWidget *_list = nullptr;
    QWidget *_errorCard = nullptr;
};
