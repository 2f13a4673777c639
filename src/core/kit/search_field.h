#pragma once

// A list's search box: its hint is its accessible name, and Enter or the magnifier at its end
// call `onSearch`.
//
//   _search = searchField(t(u"admin.app.tour_tours.tim_kiem"_s, u"Tìm tour..."_s), 320,
//                         [this] { _doSearch(); });

#include <QString>
#include <functional>

class QLineEdit;

// The magnifier is the field's action named "<objectName>Icon" once the field is named.
QLineEdit *searchField(const QString &hint, int width, std::function<void()> onSearch);
