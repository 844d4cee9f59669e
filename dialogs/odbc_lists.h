// The lists of a connection (data sources, owners) as the items of a combo box, shared by the
// dialogs that reach a data source.
#pragma once

#include <cstddef>

class QComboBox;

namespace zdm {

class Zdbc;

// Longest data source name the lists keep.
inline constexpr std::size_t kDataSourceNameMax = 49;

// Adds the meta column of every row of the connection's current list, each cut to `longest`
// bytes, and selects the first.
void addListed(Zdbc& connection, QComboBox* list, int meta_column, std::size_t longest);

// The data sources of the driver manager; false when they cannot be listed (the
// connection's error text says why).
bool listDataSources(Zdbc& connection, QComboBox* list);

} // namespace zdm
