#pragma once

// The first tab of an operation: guide and vehicle, lodging and meals, and the ordered service
// lines. Every field writes into the sheet as it changes, so edits outlive the tab.

#include <functional>

class QWidget;
struct OperationSheet;

struct OperationInfoActions {
    std::function<void()> addLine;
    std::function<void(int index)> deleteLine;
    std::function<void()> save;
};

// The tab "operationInfoTab": fields "op_<key>", per line "line<i>_<key>" and
// "line<i>_delete", the buttons "addServiceButton" and "saveOperationButton".
QWidget *operationInfoTab(OperationSheet &sheet, const OperationInfoActions &actions);
