#pragma once

// The dialogs of the assistant and e-invoice pages in the dialog table.

#include "dialog_rows.h"

namespace programtest {

inline std::vector<DialogRow> officeDialogRows()
{
    return {};
}

} // namespace programtest
