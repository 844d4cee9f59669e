// Database servers and the data type catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zdm {

// A DbServer is a code with one bit set.
enum DbServer : std::int32_t {
    DB_SQLBASE = 1,
    DB_MSSQL = 2,
    DB_ORACLE = 4,
    DB_SYBASE = 8,
    DB_MYSQL = 0x100,
    DB_POSTGRESQL = 0x200,
    DB_SQLITE = 0x400,
    DB_MARIADB = 0x800,
    DB_SPECIAL = 0x80000,
};

// The servers whose types were added after the built-in catalogue: a type offered by them
// alone is invisible to the other servers, so that their models and scripts read as before.
constexpr std::int32_t TODAYS_SERVERS = DB_POSTGRESQL | DB_SQLITE | DB_MARIADB;

struct ServerInfo {
    std::int32_t code;
    const char* name;
};
// The selectable servers in the order they are offered.
extern const ServerInfo SERVERS[9];

// Display name of a server code; an unknown code gives "Centura SQLBase".
const char* serverName(std::int32_t code);
// Whether a code is one of the selectable servers.
bool isKnownServer(std::int32_t code);

struct DataType {
    std::int16_t id = 0;
    std::string name;         // bare name written into scripts ("VARCHAR")
    std::int16_t form = 0;    // 0 no parameter, 1 length, 2 length and decimal places
    std::string display_name; // "VARCHAR(n)", "DECIMAL(n,p)", "DATE"
    std::int32_t server_mask = 0;
};

constexpr int MAX_DATA_TYPES = 200;
constexpr int BUILT_IN_DATA_TYPES = 95; // the types of the six servers, identifiers 1 to 95
constexpr int TODAYS_DATA_TYPES = 12;   // after them: those of today's servers alone

class DataTypeCatalogue {
public:
    DataTypeCatalogue(); // empty; call buildDataTypeCatalogue()
    ~DataTypeCatalogue();
    DataTypeCatalogue(const DataTypeCatalogue&) = delete;
    DataTypeCatalogue& operator=(const DataTypeCatalogue&) = delete;

    // The 95 built-in types and after them the types of today's servers; next id 96.
    void buildDataTypeCatalogue();
    DataType* createDataType(std::int16_t id, std::string_view name, std::int16_t form,
                             std::int32_t server_mask);
    DataType* createDataTypeWithNextId(std::string_view name, std::int16_t form,
                                       std::int32_t server_mask);
    void destroyDataType(DataType* entry);

    // Const through a const catalogue, as the model's look-ups are.
    const DataType* findDataType(std::int16_t id) const;
    DataType* findDataType(std::int16_t id) {
        return const_cast<DataType*>(std::as_const(*this).findDataType(id));
    }
    int dataTypePosition(const DataType* entry) const;
    // The first entry of that name (any case) and form that the server may use: every entry
    // but those of today's servers alone, which only their own servers see. 0 when none.
    std::int16_t findDataTypeId(std::string_view name, std::int16_t form,
                                std::int32_t server = DB_SPECIAL) const;
    std::vector<const DataType*> typesOfServer(std::int32_t code) const;

    int count() const { return static_cast<int>(types_.size()); }
    // Null for a position outside the catalogue.
    const DataType* at(int position) const {
        return position >= 0 && position < count() ? types_[position].get() : nullptr;
    }
    std::int16_t next_data_type_id = 1;
    bool full = false;

private:
    std::vector<std::unique_ptr<DataType>> types_;
    std::vector<std::unique_ptr<DataType>> outside_; // entries refused by a full catalogue
    // Position + 1 of the entry with each identifier below MAX_LISTED_ID (0: none); others
    // are searched for.
    static constexpr int MAX_LISTED_ID = 1024;
    std::vector<std::int16_t> position_by_id_;
    void notePosition(std::int16_t id, int position);
};

} // namespace zdm
