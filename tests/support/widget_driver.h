#pragma once

// What a person does with a control a fixture has found by its object name. Each fails the
// running test, naming the control, when it is missing or cannot be used.
//
//   void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
//   void choose(const QString &box, const QString &label)
//   {
//       chooseText(find<QComboBox>(box), box, label);
//   }

#include <QString>

class QAbstractButton;
class QComboBox;

// A left click on an enabled button.
void pressButton(QAbstractButton *button, const QString &name);

// Picks the entry shown as `label`, the way a choice by hand tells the drop-down (activated).
void chooseText(QComboBox *box, const QString &name, const QString &label);
