#pragma once

namespace fin080 {

// Style of a lookup dialog: the list only, or the list with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

}  // namespace fin080
