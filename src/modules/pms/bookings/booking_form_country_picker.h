#pragma once

// A country field: free text completed from the hotel's country list. Its value is what it
// shows; every keystroke and every picked option is reported.

#include <QLineEdit>
#include <QStringList>
#include <functional>

class QCompleter;
class QStringListModel;

// The countries offered for `typed`: all when it is empty, else those containing it (any case).
QStringList countryOptions(const QStringList &countries, const QString &typed);

class BookingFormCountryPicker : public QLineEdit {
    Q_OBJECT
public:
    BookingFormCountryPicker(const QString &value, QStringList countries,
                             std::function<void(const QString &)> onChanged,
                             QWidget *parent = nullptr);
    // Opens the options for the current text.
    void showOptions();
    QStringList shownOptions() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _pick(const QString &country);

    QStringList _countries;
    std::function<void(const QString &)> _onChanged;
    QStringListModel *_model;
    QCompleter *_completer;
};
