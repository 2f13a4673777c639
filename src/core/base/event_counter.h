#pragma once

// A counter of events that goes up by one with each, for pages that reload when it moves. The
// main window keeps one for the session that counts the hotel module's feed events; the hotel
// pages that show live data listen to it.
//
//   connect(&tick, &EventCounter::changed, this, [this] { reload(); });   // filters and page kept

#include <QObject>

class EventCounter : public QObject {
    Q_OBJECT
public:
    explicit EventCounter(QObject *parent = nullptr);

    int value() const { return _value; }
    void advance();

Q_SIGNALS:
    void changed(int value);

private:
    int _value = 0;
};
