#pragma once

// The fill-from-text card body of a new booking: a hint, the free-text description and the
// button that asks the server to read it. The page copies the answer into its form.

#include <QString>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class WebButton;

class BookingFormAssistant : public QWidget {
    Q_OBJECT
public:
    explicit BookingFormAssistant(std::function<void()> onFill, QWidget *parent = nullptr);
    QString description() const;
    // While busy the button is disabled and reads "Đang phân tích…".
    void setBusy(bool busy);

private:
    QPlainTextEdit *_description;
    WebButton *_button;
};
