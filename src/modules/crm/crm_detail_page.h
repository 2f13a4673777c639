#pragma once

// The frame of the CRM's pushed detail pages: the title bar with its back arrow, then a
// progress indicator, the load failure in red or the scrolling body. Every request to close it
// (back arrow, Escape, the mouse's back button through the page stack) closes it with the
// changed flag.
//
//   class CompanyDetailPage : public CrmDetailPage {
//       ... showBody(content); ... showError(e.message()); ... markChanged();
//   };

#include "core/async.h"
#include "core/navigation.h"

#include <QString>
#include <QWidget>

class QScrollArea;
class QStackedWidget;
class QLabel;

class CrmDetailPage : public QWidget, public ClosablePage {
    Q_OBJECT
public:
    explicit CrmDetailPage(const QString &title, QWidget *parent = nullptr);

    void requestClose() override;
    bool changed() const { return _changed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

    void markChanged() { _changed = true; }
    // Closes the page with true whatever the flag said (after a delete).
    void closeChanged();
    // The body's content, inside the 16 margin; the reading position is kept over a reload.
    void showBody(QWidget *content);
    void showError(const QString &message);

    // Reset first thing in the subclass's destructor.
    PageLifetime _life;

private:
    bool _changed = false;
    QStackedWidget *_stack = nullptr;
    QLabel *_errorLabel = nullptr;
    QScrollArea *_scroll = nullptr;
};
