#pragma once

// The one-click writes of the assistant and e-invoice pages in the one-write table.

#include "write_rows.h"

namespace programtest {

inline std::vector<WriteRow> officeWriteRows()
{
    return {};
}

} // namespace programtest
