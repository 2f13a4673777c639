#pragma once

// A node of the menu tree found by a walk, with its key path ("pms/calendar").

#include <QString>

struct MenuNode;

struct MenuHit {
    const MenuNode *node = nullptr; // points into the tree that was walked
    QString path;
};
