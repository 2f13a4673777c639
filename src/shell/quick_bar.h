#pragma once

// The band under the header with the entries of the selected module as buttons; the selected
// entry is filled blue, the others outlined grey. Buttons are named "quickNav:" and their path.
//
//   new QuickBar(items, selectedPath, [this](const MenuNode &node, const QString &path) { ... });

#include "shell/menu_hit.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QuickBar : public QWidget {
    Q_OBJECT
public:
    using PickHandler = std::function<void(const MenuNode &node, const QString &path)>;

    QuickBar(const QList<MenuHit> &items, const QString &selectedPath, PickHandler onPick,
             QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PickHandler _onPick;
};
