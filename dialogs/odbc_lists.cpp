// Lists of a connection in combo boxes.
#include "odbc_lists.h"

#include "zdm/ui/model_text.h"
#include "zdm/zdbc.h"

#include <QComboBox>

#include <string>

namespace zdm {

void addListed(Zdbc& connection, QComboBox* list, int meta_column, std::size_t longest) {
    std::string name;
    while (connection.fetch()) {
        // A fresh zeroed buffer for each row, so no rest of a longer name remains. It is one byte
        // longer than the limit for the terminating zero: 49 gives 50.
        name.assign(longest + 1, '\0');
        connection.getMeta(meta_column, name.data(), ZDBC_TEXT, static_cast<int>(name.size()));
        list->addItem(fromModelText(name.c_str()));
    }
    if (list->count() > 0) list->setCurrentIndex(0);
}

bool listDataSources(Zdbc& connection, QComboBox* list) {
    // Cleared first, so a failure leaves an empty list, not an old one.
    list->clear();
    if (!connection.listDataSources()) return false;
    addListed(connection, list, ZDBC_META_DATA_SOURCE, kDataSourceNameMax);
    return true;
}

} // namespace zdm
