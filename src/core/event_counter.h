#pragma once

// The hotel event counter: goes up by one for every feed event of the hotel module. The main
// window owns it for the session; the hotel pages that show live data reload when it moves.
//
//   connect(&tick, &PmsTick::changed, this, [this] { reload(); });   // filters and page kept

#include <QObject>

class PmsTick : public QObject {
    Q_OBJECT
public:
    explicit PmsTick(QObject *parent = nullptr);

    int value() const { return _value; }
    void advance();

Q_SIGNALS:
    void changed(int value);

private:
    int _value = 0;
};
