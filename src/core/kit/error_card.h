#pragma once

// A page's failure shown above its content: a card holding the message in red, and for pages
// with no control of their own to try again, a "Thử lại" button.
//
//   column->insertWidget(1, errorCard(e.message()));

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

// The card "errorCard" with the red plain-text label "errorText", and with `retry` the button
// "retryButton" that calls it.
QWidget *errorCard(const QString &message, std::function<void()> retry = {});

// The place of a page's error card in a page that keeps its own widgets under it: the card of
// the message stands there, made again only when the message or the offer of "Thử lại" changes;
// no message takes it away (and the place takes no room). It is put in its page before its
// first message.
class ErrorCardSlot : public QWidget {
public:
    explicit ErrorCardSlot(QWidget *parent = nullptr);

    void setMessage(const std::optional<QString> &message, std::function<void()> retry = {});
    // The card on screen; none without a message.
    QWidget *card() const { return _card; }

private:
    QWidget *_card = nullptr;
    QString _message;
    bool _retry = false;
};
