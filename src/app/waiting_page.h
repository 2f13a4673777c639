#pragma once

// The blank page with a progress indicator in its centre, shown while the program starts.
//
//   stack->setFirstPage(new WaitingPage);
//   column->addWidget(makeProgressIndicator(), 0, Qt::AlignCenter);

#include <QWidget>

// An indeterminate progress bar, named "progressIndicator".
QWidget *makeProgressIndicator(QWidget *parent = nullptr);

class WaitingPage : public QWidget {
    Q_OBJECT
public:
    explicit WaitingPage(QWidget *parent = nullptr);
};
