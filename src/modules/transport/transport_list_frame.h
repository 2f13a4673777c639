#pragma once

// The column every transport list page shows, in a vertical scroll with a margin of 16: the
// header row (title and actions), then the error card when a load failed, the progress
// indicator while there is neither an answer nor an error, and the table card once an answer
// is in. A reload keeps the old table under the error card.
//
//   auto *frame = new transport::ListFrame(title, {filter, addButton}, this);
//   frame->setError(e.message());          // "transportErrorCard"
//   frame->setTable(new WebTable(...));    // "transportTableCard"; the old one goes

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;
class WebCard;

namespace transport {

class ListFrame : public QWidget {
    Q_OBJECT
public:
    ListFrame(const QString &title, QList<QWidget *> actions, QWidget *parent = nullptr);

    // None removes the error card.
    void setError(const std::optional<QString> &message);
    // The frame takes `table` over; the previous table is deleted later (one of its buttons
    // may be the one whose click got here).
    void setTable(QWidget *table);
    bool hasTable() const { return _tableCard != nullptr; }

private:
    void _showSpinner();

    QVBoxLayout *_column;
    WebCard *_errorCard = nullptr;
    QLabel *_errorLabel = nullptr;
    QWidget *_spinner = nullptr;
    WebCard *_tableCard = nullptr;
};

} // namespace transport
