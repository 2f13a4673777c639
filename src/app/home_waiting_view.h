#pragma once

// What the home shell shows until the module context and the menu have arrived: a top bar
// with the product name, the language menu and the logout button, and below it the progress
// indicator or the failure with "Thử lại".
//
// Controls: "homeLogout", "homeRetry"; the failure text is "homeError".

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QStackedLayout;
class QToolButton;
class WebButton;

class HomeWaitingView : public QWidget {
    Q_OBJECT
public:
    HomeWaitingView(std::function<void()> onLogout, std::function<void()> onRetry,
                    QWidget *parent = nullptr);

    // Empty: the progress indicator; otherwise the text in red with the retry button.
    void setError(const QString &error);

private:
    void _retranslate();

    QStackedLayout *_body;
    QLabel *_error;
    QToolButton *_logout;
    WebButton *_retry;
};
