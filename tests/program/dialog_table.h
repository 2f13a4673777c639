#pragma once

// The dialog table: the rows of every area (dialog_rows_<area>.h), or of the one area that
// PALORA_TEST_SHARD names.

#include "dialog_rows_admin.h"
#include "dialog_rows_crm.h"
#include "dialog_rows_pms.h"
#include "dialog_rows_restaurant.h"
#include "dialog_rows_travel.h"

#include <vector>

namespace programtest {

inline const std::vector<DialogRow> &dialogRows()
{
    static const std::vector<DialogRow> rows =
        rowsOfShard<DialogRow>({{"crm", crmDialogRows},
                                {"pms", pmsDialogRows},
                                {"restaurant", restaurantDialogRows},
                                {"travel", travelDialogRows},
                                {"admin", adminDialogRows}});
    return rows;
}

} // namespace programtest
