#pragma once

// The one open editor of a numeric day cell of the rates grid. It opens on a text, selected,
// takes the keyboard focus after the next redraw, and commits on Enter or when the focus
// leaves it; its identity tells the grid when its cell has become another one.

#include <QLineEdit>
#include <QString>
#include <functional>

class EditCell : public QLineEdit {
    Q_OBJECT
public:
    EditCell(QString identity, const QString &initial, std::function<void(QString)> commit,
             QWidget *parent);

    const QString &identity() const { return _identity; }
    bool editing() const { return _editing; }
    // Closes without committing (its cell changed under it).
    void drop() { _editing = false; }

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _commit();

    QString _identity;
    std::function<void(QString)> _onCommit;
    bool _editing = true;
};
