#pragma once

// The title bar of a full-window form, and of every other page pushed over the window: the back
// arrow ("appBarBack", named "Quay lại"), the title ("appBarTitle", one line, cut with an
// ellipsis) and the page's actions at the right. Escape, Alt+Left and the Back key press the
// back arrow while the page shows.
//
//   column->addWidget(new FormHeader(title, [this] { requestClose(); }, {saveButton}));

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QLabel;
class QToolButton;

class FormHeader : public QWidget {
    Q_OBJECT
public:
    FormHeader(const QString &title, std::function<void()> onBack, QList<QWidget *> actions = {},
               QWidget *parent = nullptr);

    QLabel *titleLabel() const { return _title; }
    QToolButton *backButton() const { return _back; }
    void setTitle(const QString &title);
    // Joins the actions at the right end.
    void addAction(QWidget *action);
    // A white icon button on the bar, named by its tooltip.
    QToolButton *addIconAction(char32_t glyph, const QString &tip, std::function<void()> onPress);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *barButton(char32_t glyph, const QString &tip, std::function<void()> onPress);

    QLabel *_title;
    QToolButton *_back;
    QBoxLayout *_row;
};
