#pragma once

// The red title bar of a page pushed over another: the back arrow ("appBarBack", named
// "Quay lại") and the title ("appBarTitle").
//
//   column->addWidget(pushedPageBar(title, [this] { closePage(this); }));

#include <QString>
#include <functional>

class QWidget;

QWidget *pushedPageBar(const QString &title, std::function<void()> onBack);
